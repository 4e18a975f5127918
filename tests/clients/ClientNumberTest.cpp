/*
 * Checks the rules behind a client's number, directory and field values, mostly with tables of
 * input and expected result. The tests of pure functions need no files; those of the directory and
 * of the master lookup use a data root on disk. The two halves meet in the number: the lookup
 * always yields three digits, the only form that the directory check accepts.
 */
#include <QDir>
#include <QFile>

#include "ClientsTestSupport.h"
#include "clients/ClientFields.h"
#include "clients/ClientNumber.h"
#include "store/UserError.h"

using namespace tavo;
using clientstest::DataRootTest;

namespace {

// Both ends are included and each number is padded to three digits, so Numbers(1, 998) runs from
// "001" to "998" and leaves exactly one number free.
QStringList Numbers(int from, int to) {
    QStringList out;
    for (int n = from; n <= to; ++n) out << QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
    return out;
}

TEST(NextFreeClientNumber, TakesTheFirstGap) {
    // The search starts at 001, not at the lowest number taken: with 002 and 003 in use the answer
    // is 001. The lists are passed directly, so no table is involved.
    const struct {
        QStringList taken;
        const char* next;
    } cases[] = {
        {{}, "001"},
        {{"001", "002", "004"}, "003"},
        {{"002", "003"}, "001"},
        {{"  1", "01", "abc", ""}, "001"},  // odd numbers do not count as "001"
        {Numbers(1, 998), "999"},
        {Numbers(1, 999), "999"},  // none free: the check then refuses "999" as given
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextFreeClientNumber(c.taken), QLatin1String(c.next))
            << c.taken.join(',').toStdString();
}

class CheckedClientDirectoryTest : public DataRootTest {};

TEST_F(CheckedClientDirectoryTest, OnlyThreeDigitsDirectlyBelowTheDataRoot) {
    // The directory need not exist yet; a new client asks for its path before creating it. An
    // existing one, as 008 below, gives the same form with a closing slash.
    EXPECT_EQ(CheckedClientDirectory(root, QStringLiteral("007")), root + QStringLiteral("007/"));
    QDir().mkpath(root + QStringLiteral("008"));
    EXPECT_EQ(CheckedClientDirectory(root, QStringLiteral("008")), root + QStringLiteral("008/"));

    // Wrong lengths, blanks, signs and path parts must all fail, and so must the full-width digits
    // at the end, which Unicode counts as digits too. A check built on QChar::isDigit would let
    // those through.
    for (const char* odd : {"", "000", "1", "01", "0001", "1000", " 01", "01 ", "..", "../", "0/1",
                            "a01", "-01", "+01", "１２３"}) {
        EXPECT_THROW(CheckedClientDirectory(root, QString::fromUtf8(odd)), UserError) << odd;
    }
    // The number is fine here; the missing data root alone is enough to throw.
    EXPECT_THROW(CheckedClientDirectory(Tmp() + QStringLiteral("fehlt/"), QStringLiteral("001")),
                 UserError);

    // A link that leads elsewhere, and a file in place of the directory.
    const QString elsewhere = Tmp() + QStringLiteral("anderswo/");
    // The target exists, so the link is not merely a broken one: it has to be refused for where it
    // leads.
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, root + QStringLiteral("009")));
    EXPECT_THROW(CheckedClientDirectory(root, QStringLiteral("009")), UserError);
    // This link does not leave the data root, yet it is refused as well, because it ends at the
    // root itself and not at a directory 010 below it.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("010")));
    EXPECT_THROW(CheckedClientDirectory(root, QStringLiteral("010")), UserError);
    clientstest::WriteAll(root + QStringLiteral("011"), "x");
    EXPECT_THROW(CheckedClientDirectory(root, QStringLiteral("011")), UserError);
}

TEST_F(CheckedClientDirectoryTest, NextFreeNumberReadsTheMaster) {
    EXPECT_EQ(NextFreeClientNumber(master), QStringLiteral("001"));
    for (const char* n : {"001", "002", "004"}) AddClient(QLatin1String(n), QStringLiteral("X"));
    EXPECT_EQ(NextFreeClientNumber(master), QStringLiteral("003"));
    // A missing master counts like an empty one and gives 001 instead of an error.
    EXPECT_EQ(NextFreeClientNumber(Tmp() + QStringLiteral("fehlt/EAFSTAXY.DBF")),
              QStringLiteral("001"));
}

TEST(ClientFields, NewClientValues) {
    const ClientFields c = ClientFields::NewClient(QStringLiteral("003"), 2026);
    const struct {
        const char* field;
        xbase::Value value;
    } cases[] = {
        {"FNR", "003"},      {"LAST_YEAR", "2026"}, {"FIRMA", ""},     {"FIRMA_2", ""},
        {"FIRMA_3", ""},     {"STRASSE", ""},       {"PLZ", ""},       {"ORT", ""},
        {"FI_NR", ""},       {"FI_AMT", ""},        {"STNR", ""},      {"REF", ""},
        {"BILAN_MON", "12"}, {"CURR", "EUR"},       {"UID_NR", ""},    {"FNR_H", ""},
        {"PASSW", ""},       {"CHANGE_Y", 0.0},     {"P_COUNT", 0.0},  {"BRU_NET", "N"},
        {"EIN_UEB", "E"},    {"SOLL_IST", "0"},     {"KUM_PROZ", 0.0}, {"BED_PROZ", 0.0},
        {"M_TEILW", false},  {"M_KONTO", false},    {"ERI_W", false},  {"M_GAST", false},
        {"FM0", false},      {"FM9", false},
    };
    // Values are compared with their type: text as "", numbers as 0.0 and switches as false. The
    // table names 30 of the 38 fields.
    for (const auto& k : cases) EXPECT_EQ(c.Get(k.field), k.value) << k.field;
    // The default currency depends on the year passed in: 2001 still gives ATS, 2002 the euro.
    EXPECT_EQ(ClientFields::NewClient(QStringLiteral("001"), 2001).Text("CURR"), "ATS");
    EXPECT_EQ(ClientFields::NewClient(QStringLiteral("001"), 2002).Text("CURR"), "EUR");
    EXPECT_EQ(ClientFields::Names().size(), 38u);
}

TEST(ClientFields, SaveRules) {
    // The rules fill in what is empty and leave other values alone, so " 6" stays while "" becomes
    // "12". UID_NR works the other way round: a value that is too short is emptied. "  ATU123  "
    // is ten characters with its blanks and six without, too short either way.
    const struct {
        const char* field;
        xbase::Value before;
        xbase::Value after;
    } cases[] = {
        {"BILAN_MON", "", "12"},
        {"BILAN_MON", " 6", " 6"},
        {"CURR", "", "EUR"},
        {"CURR", "ATS", "ATS"},
        {"BRU_NET", "", "N"},
        {"BRU_NET", "B", "B"},
        {"EIN_UEB", "", "E"},
        {"SOLL_IST", "", "0"},
        {"SOLL_IST", "1", "1"},
        {"UID_NR", "ATU1234567", ""},              // 10 characters: cleared
        {"UID_NR", "ATU12345678", "ATU12345678"},  // 11 stay
        {"UID_NR", "  ATU123  ", ""},
    };
    for (const auto& k : cases) {
        // A fresh client for each case keeps one case's changes out of the next. Set then
        // overwrites the default, without which the cases with an empty value would test nothing.
        ClientFields c = ClientFields::NewClient(QStringLiteral("001"), 2026);
        c.Set(k.field, k.before);
        c.ApplySaveRules();
        EXPECT_EQ(c.Get(k.field), k.after) << k.field << " '" << k.before.ToString() << "'";
    }
    // A surplus account resets the sibling's switches.
    ClientFields c = ClientFields::NewClient(QStringLiteral("001"), 2026);
    // With "U" the save rules reset M_GAST and both percentages, even though they were set just
    // before.
    c.SetText("EIN_UEB", QStringLiteral("U"));
    c.Set("M_GAST", true);
    c.Set("KUM_PROZ", 12.5);
    c.Set("BED_PROZ", 3.0);
    c.ApplySaveRules();
    EXPECT_EQ(c.Get("M_GAST"), xbase::Value(false));
    EXPECT_EQ(c.Get("KUM_PROZ"), xbase::Value(0.0));
    EXPECT_EQ(c.Get("BED_PROZ"), xbase::Value(0.0));
    // Same object, back to "E": M_GAST now survives, so the reset hangs on EIN_UEB and not on the
    // switch.
    c.SetText("EIN_UEB", QStringLiteral("E"));
    c.Set("M_GAST", true);
    c.ApplySaveRules();
    EXPECT_EQ(c.Get("M_GAST"), xbase::Value(true));
}

TEST(ClientFields, ListsOfTheEditor) {
    const auto months = ClosingMonthItems();
    ASSERT_EQ(months.size(), 12);
    // The first part is the stored form, two characters with a leading blank, as in BILAN_MON. The
    // list counts from zero, so index 8 is month " 9".
    EXPECT_EQ(months[0], std::make_pair(QStringLiteral(" 1"), QStringLiteral("Jänner")));
    EXPECT_EQ(months[2].second, QStringLiteral("März"));
    EXPECT_EQ(months[8].first, QStringLiteral(" 9"));
    EXPECT_EQ(months[11], std::make_pair(QStringLiteral("12"), QStringLiteral("Dezember")));
    // The given year and the three before it, newest first.
    EXPECT_EQ(FirstYearChoices(2026), (QList<int>{2026, 2025, 2024, 2023}));
}

}  // namespace
