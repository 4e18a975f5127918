/*
 * Checks how a lookup list is prepared without opening a window: column layout, statement text,
 * cell formatting, screen position and the condition for text values. The first four are tested as
 * plain functions with fixed input. The condition for text values needs real data, so its fixture
 * fills an asset table, builds the condition from the typed text and runs the lookup with it.
 * Refused field names are expected as std::invalid_argument.
 */
#include <stdexcept>

#include "ClientsTestSupport.h"
#include "clients/LookupQuery.h"
#include "store/FileUtil.h"
#include "store/SqlTemplate.h"
#include "store/TableNames.h"

using namespace tavo;
using clientstest::DataRootTest;

namespace {

// The lower-case "firma" shows that the case of a field name does not matter. ORT stands for a
// field without settings of its own: it gets its name as heading, width 0 and left alignment.
TEST(LookupColumns, HeadingsWidthsAndAlignments) {
    const struct {
        const char* field;
        const char* heading;
        int width;
        Qt::Alignment alignment;
    } cases[] = {
        {"BTE", "Buchungstext 1.Zeile", 280, Qt::AlignLeft},
        {"BTE_2", "Buchungstext 2.Zeile", 280, Qt::AlignLeft},
        {"KNR", "Kto", 35, Qt::AlignRight},
        {"KBE", "Kontobezeichnung", 216, Qt::AlignLeft},
        {"KART", "Art", 30, Qt::AlignHCenter},
        {"FNR", "MNr", 35, Qt::AlignHCenter},
        {"firma", "Lieferfirma", 216, Qt::AlignLeft},
        {"UID", "UId-Nummer", 216, Qt::AlignLeft},
        {"GNR", "GnrNr", 35, Qt::AlignRight},
        {"GBE", "Gliederung", 216, Qt::AlignLeft},
        {"ANSCHRIFT", "Lieferantenanschrift", 216, Qt::AlignLeft},
        {"KBR", "Saldo-brutto", 80, Qt::AlignRight},
        {"KNE", "Saldo-netto", 80, Qt::AlignRight},
        {"ORT", "ORT", 0, Qt::AlignLeft},
    };
    for (const auto& c : cases) {
        const LookupColumn column = LookupColumnOf(QLatin1String(c.field));
        EXPECT_EQ(column.heading, QString::fromUtf8(c.heading)) << c.field;
        EXPECT_EQ(column.width, c.width) << c.field;
        EXPECT_EQ(column.alignment, c.alignment) << c.field;
    }
}

TEST(LookupStatement, FollowsTheTemplate) {
    // The list is sorted by its first field. With an empty condition its place in the template
    // stays empty, which explains the two blanks before ORDER BY.
    EXPECT_EQ(
        LookupStatement(QStringLiteral("EAFSTAXY.DBF"), QStringLiteral("FNR,FIRMA"), QString()),
        QStringLiteral("SELECT FNR,FIRMA FROM \"EAFSTAXY.DBF\"  ORDER BY FNR"));
    EXPECT_EQ(LookupStatement(QStringLiteral("F001Y26U.DBF"), QStringLiteral("firma"),
                              QStringLiteral("(FIRMA <> '') GROUP BY FIRMA")),
              QStringLiteral("SELECT FIRMA FROM \"F001Y26U.DBF\" WHERE (FIRMA <> '') GROUP BY "
                             "FIRMA ORDER BY FIRMA"));
    // Field names become part of the statement text, so only a plain comma-separated list is
    // accepted. Empty text, a trailing comma, a semicolon, a blank between names and a leading
    // digit must all throw.
    for (const char* bad : {"", "FNR,", "FNR;DROP", "FNR FIRMA", "1A"})
        EXPECT_THROW(LookupStatement(QStringLiteral("X.DBF"), QLatin1String(bad), QString()),
                     std::invalid_argument)
            << bad;
}

TEST(LookupCellText, AmountsAndTexts) {
    EXPECT_EQ(LookupCellText(xbase::Value(1234.5)), QStringLiteral("1.234,50"));
    EXPECT_EQ(LookupCellText(xbase::Value(-0.5)), QStringLiteral("-0,50"));
    EXPECT_EQ(LookupCellText(xbase::Value(12345678.9)), QStringLiteral("12.345.678,90"));
    // Zero is shown as "-,--" and not as "0,00", while a missing value gives an empty cell.
    EXPECT_EQ(LookupCellText(xbase::Value(0.0)), QStringLiteral("-,--"));
    EXPECT_EQ(LookupCellText(xbase::Value("Müller")), QStringLiteral("Müller"));
    EXPECT_EQ(LookupCellText(xbase::Value()), QString());
}

TEST(LookupListPosition, BelowAboveAndAtTheRightEdge) {
    // The expected values follow from these sizes: a list 300 wide starting at 1100 would end at
    // 1400, so it moves left to 1280 - 300 = 980. When it goes above, its top is the edit's top
    // less 200, as in 780 - 200 = 580.
    const QRect screen(0, 0, 1280, 1024);
    const QSize list(300, 200);
    const struct {
        QRect edit;
        QPoint pos;
    } cases[] = {
        {QRect(100, 100, 120, 22), QPoint(100, 122)},   // below
        {QRect(100, 780, 120, 22), QPoint(100, 580)},   // 802 + 200 > 996: above
        {QRect(100, 774, 120, 22), QPoint(100, 796)},   // 796 + 200 = 996 still fits
        {QRect(1100, 100, 120, 22), QPoint(980, 122)},  // aligned to the right edge
        {QRect(1100, 900, 120, 22), QPoint(980, 700)},  // both
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupListPosition(c.edit, list, screen), c.pos)
            << c.edit.y() << "/" << c.edit.x();
}

class TextValueLookupTest : public DataRootTest {
protected:
    void SetUp() override {
        DataRootTest::SetUp();
        AddYear(QStringLiteral("001"), 2024);
        dir = root + QStringLiteral("001/");
        table = dir + AssetTableName(QStringLiteral("001"), 2024);
        int n = 0;
        // Each name serves a case: two spellings of one word, a duplicate, names starting with the
        // LIKE wildcards, an apostrophe inside a name, and an empty one that must never be listed.
        for (const char* firma : {"Alpha", "alpha", "Anker", "Bau", "Bau", "%Rabatt", "_Unter",
                                  "O'Brien", "Xaver", ""}) {
            Sql(SqlFormat("INSERT INTO \"%s\" (invent_nr, firma) VALUES ('%s', '%s')",
                          {FileNameOf(table), QString::number(++n), QString::fromUtf8(firma)}),
                dir);
        }
    }
    // Goes the same two steps for every typed text: first the condition, then the lookup that runs
    // it on the table.
    QStringList Values(const QString& typed) {
        const QString condition = TextValueCondition(table, QStringLiteral("FIRMA"), typed);
        const xbase::sql::Result r = RunLookup(table, QStringLiteral("FIRMA"), condition);
        QStringList out;
        for (size_t i = 0; i < r.RowCount(); ++i) out << QString::fromStdString(r.At(i, 0).Text());
        return out;
    }
    QString dir;
    QString table;
};

TEST_F(TextValueLookupTest, TheTypedCharacterIsALiteral) {
    const QStringList all = {"%Rabatt", "Alpha", "Anker",  "Bau",
                             "O'Brien", "Xaver", "_Unter", "alpha"};
    const struct {
        const char* typed;
        QStringList values;
    } cases[] = {
        {"a", {"Alpha", "Anker", "alpha"}},  // in capitals: "a" finds "A..." and "a..."
        {"B", {"Bau"}},                      // each value once
        {"%", {"%Rabatt"}},                  // not a wildcard
        {"_", {"_Unter"}},
        {"'", all},  // no value starts with it: all values
        {"q", all},
        {"ab", all},  // more than one character: all values
        {"", all},
    };
    for (const auto& c : cases) {
        QStringList got = Values(QString::fromUtf8(c.typed));
        QStringList want = c.values;
        // Both sides are sorted because only the set of values matters here, not the order in
        // which the database puts capitals and signs.
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << c.typed;
    }
    EXPECT_EQ(
        TextValueCondition(table, QStringLiteral("firma"), QStringLiteral("x")),
        QStringLiteral("(FIRMA <> '') AND (UPPER(FIRMA) LIKE 'X%' ESCAPE '\\') GROUP BY FIRMA"));
    // The typed "%" is escaped and the second one is the wildcard, so the pattern finds names that
    // begin with a percent sign.
    EXPECT_EQ(
        TextValueCondition(table, QStringLiteral("FIRMA"), QStringLiteral("%")),
        QStringLiteral("(FIRMA <> '') AND (UPPER(FIRMA) LIKE '\\%%' ESCAPE '\\') GROUP BY FIRMA"));
    // The field name goes into the condition as text, so one carrying more SQL must be refused and
    // not quoted.
    EXPECT_THROW(TextValueCondition(table, QStringLiteral("FIRMA) OR (1=1"), QStringLiteral("x")),
                 std::invalid_argument);
}

}  // namespace
