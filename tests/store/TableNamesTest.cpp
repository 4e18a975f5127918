#include <gtest/gtest.h>

#include <QDate>

#include "store/FileUtil.h"
#include "store/TableNames.h"
#include "store/UserError.h"

namespace {

using tavo::UserError;

// The message of the UserError a call throws, or "(none)".
template <typename F>
QString ErrorOf(F&& call) {
    try {
        call();
    } catch (const UserError& e) {
        return e.Message();
    }
    return QStringLiteral("(none)");
}

TEST(TableNamesTest, NamesOfYearTables) {
    struct Case {
        const char* client;
        int year;
        char letter;
        const char* name;
    };
    const Case cases[] = {
        {"900", 2009, 'U', "F900Y09U.DBF"}, {"001", 1999, 'P', "F001X99P.DBF"},
        {"001", 2000, 'U', "F001Y00U.DBF"}, {"999", 1980, 'P', "F999X80P.DBF"},
        {"123", 2010, 'P', "F123Y10P.DBF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tavo::TableFileName(c.client, c.year, c.letter), QLatin1String(c.name))
            << c.client << " " << c.year;
    }
    EXPECT_EQ(tavo::GroupTableName("900", 2009), "F900Y09P.DBF");
    EXPECT_EQ(tavo::AssetTableName("900", 2009), "F900Y09U.DBF");
    EXPECT_EQ(tavo::TableFileName("900", 2009, 'O', QLatin1Char('A')), "A900Y09O.DBF");
    EXPECT_EQ(tavo::CenturyLetter(1999), QLatin1Char('X'));
    EXPECT_EQ(tavo::CenturyLetter(2000), QLatin1Char('Y'));
}

TEST(TableNamesTest, ClientNumberIsComparedAsText) {
    // "7" lies between "001" and "999" as text, so it passes, but the name it gives is not a
    // year-table name: client numbers are kept with three digits.
    const QString name = tavo::TableFileName("7", 2009, 'U');
    EXPECT_EQ(name, "F7Y09U.DBF");
    EXPECT_FALSE(tavo::IsYearTableName(name));
    EXPECT_EQ(tavo::YearOfTableName(name), 0);
}

TEST(TableNamesTest, ErrorsWhileBuildingNames) {
    const int systemYear = QDate::currentDate().year();
    const QString badClient = QStringLiteral("Ungültige Mandantennummer");
    EXPECT_EQ(ErrorOf([] { tavo::TableFileName("000", 2009, 'U'); }), badClient);
    EXPECT_EQ(ErrorOf([] { tavo::TableFileName("1000", 2009, 'U'); }), badClient);
    EXPECT_EQ(ErrorOf([] { tavo::TableFileName("", 2009, 'U'); }), badClient);
    EXPECT_EQ(ErrorOf([] { tavo::TableFileName("abc", 2009, 'U'); }), badClient);
    EXPECT_EQ(ErrorOf([] { tavo::TableFileName("900", 1979, 'U'); }),
              QStringLiteral("Ungültige Jahr '1979'"));
    EXPECT_EQ(ErrorOf([&] { tavo::TableFileName("900", systemYear + 2, 'U'); }),
              QStringLiteral("Ungültige Jahr '%1'").arg(systemYear + 2));
    EXPECT_EQ(ErrorOf([&] { tavo::TableFileName("900", systemYear + 1, 'U'); }), "(none)");
    // The client number is checked before the year.
    EXPECT_EQ(ErrorOf([] { tavo::TableFileName("000", 1979, 'U'); }), badClient);
    EXPECT_EQ(ErrorOf([] { tavo::CheckYear(2000, 1979); }),
              QStringLiteral("Ungültige System-Jahr '1979'"));
    EXPECT_EQ(ErrorOf([] { tavo::CheckYear(1985, 1984); }), "(none)");
    EXPECT_EQ(ErrorOf([] { tavo::CheckYear(1986, 1984); }),
              QStringLiteral("Ungültige Jahr '1986'"));
}

TEST(TableNamesTest, StrictYearCheckAllowsNoYearAhead) {
    EXPECT_EQ(ErrorOf([] { tavo::CheckYearStrict(2020, 2020); }), "(none)");
    EXPECT_EQ(ErrorOf([] { tavo::CheckYearStrict(2021, 2020); }),
              QStringLiteral("Ungültige Jahr '2021'"));
    EXPECT_EQ(ErrorOf([] { tavo::CheckYearStrict(1979, 2020); }),
              QStringLiteral("Ungültige Jahr '1979'"));
    EXPECT_EQ(ErrorOf([] { tavo::CheckYearStrict(1980, 1980); }),
              QStringLiteral("Ungültige System-Jahr '1980'"));
}

TEST(TableNamesTest, YearOfATableName) {
    struct Case {
        const char* name;
        int year;
    };
    const Case cases[] = {
        {"F900Y09U.DBF", 2009}, {"f900x99p.dbf", 1999},
        {"A123Y20O.DBF", 2020}, {"/daten/afa/900/F900Y00P.DBF", 2000},
        {"F900X80U.DBF", 1980}, {"F900TAVO.DBF", 0},
        {"F900Y09U.CDX", 0},    {"F900Z09U.DBF", 0},
        {"EAFSTAXY.DBF", 0},    {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(tavo::YearOfTableName(c.name), c.year) << c.name;
}

TEST(TableNamesTest, YearTablePatternPerKind) {
    EXPECT_TRUE(tavo::IsYearTableName("F900Y09U.DBF"));
    EXPECT_TRUE(tavo::IsYearTableName("f900y09u.dbf"));
    EXPECT_FALSE(tavo::IsYearTableName("A900Y09U.DBF"));
    EXPECT_TRUE(tavo::IsYearTableName("A900Y09U.DBF", QLatin1Char('A')));
    EXPECT_FALSE(tavo::IsYearTableName("F90AY09U.DBF"));
    EXPECT_FALSE(tavo::IsYearTableName("F900Y0AU.DBF"));
    EXPECT_FALSE(tavo::IsYearTableName("F900TAVO.DBF"));
    EXPECT_FALSE(tavo::IsYearTableName("F900Y09UU.DBF"));

    const QString mask = tavo::YearTablesMask("900");
    EXPECT_EQ(mask, "F900????.DBF");
    // The all-files mask of a client takes its year tables and its export record.
    EXPECT_TRUE(tavo::MatchesMask("F900Y09U.DBF", mask));
    EXPECT_TRUE(tavo::MatchesMask("f900y09p.dbf", mask));
    EXPECT_TRUE(tavo::MatchesMask(tavo::ExportRecordFileName("900"), mask));
    EXPECT_FALSE(tavo::MatchesMask("F901Y09U.DBF", mask));
    EXPECT_FALSE(tavo::MatchesMask("F900Y09U.CDX", mask));
    EXPECT_EQ(tavo::ExportRecordFileName("900"), "F900TAVO.DBF");
    EXPECT_EQ(tavo::ExportRecordFileName("900", QLatin1Char('A')), "A900TAVO.DBF");
}

TEST(TableNamesTest, CurrencyOfAYear) {
    EXPECT_EQ(tavo::CurrencyOfYear(1980), "ATS");
    EXPECT_EQ(tavo::CurrencyOfYear(2001), "ATS");
    EXPECT_EQ(tavo::CurrencyOfYear(2002), "EUR");
    EXPECT_EQ(tavo::CurrencyOfYear(2026), "EUR");
}

TEST(TableNamesTest, IndexKeyFromFirstAndEighthCharacter) {
    struct Case {
        const char* name;
        const char* key;
    };
    const Case cases[] = {
        {"F900Y09P.DBF", "GRUPPEN_NR"},
        {"F900Y09U.DBF", "INVENT_NR"},
        {"f900y09u.dbf", "INVENT_NR"},
        {"/x/900/F900X99P.DBF", "GRUPPEN_NR"},
        {"A900Y09O.DBF", "KNR"},
        {"A900Y09P.DBF", "GNR"},
        {"A900Y09R.DBF", "BBA"},
        {"A900Y09U.DBF", "CHRON"},
        {"F900Y09R.DBF", ""},
        {"F900Y09O.DBF", ""},
        {"A900Y09X.DBF", ""},
        {"B900Y09U.DBF", ""},
        {"EAFSTAXY.DBF", ""},
        {"F900Y09", ""},
        {"F9", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(tavo::IndexKey(c.name), QLatin1String(c.key)) << c.name;
}

TEST(TableNamesTest, ClientNumberFromAText) {
    EXPECT_EQ(tavo::ParseClientNumber("900 - Muster GmbH"), "900");
    EXPECT_EQ(tavo::ParseClientNumber("9 0 0 Firma"), "900");
    EXPECT_EQ(tavo::ParseClientNumber("001"), "001");
    const QString bad = QStringLiteral("Ungültige Mandantennummer");
    EXPECT_EQ(ErrorOf([] { tavo::ParseClientNumber("000 Firma"); }), bad);
    EXPECT_EQ(ErrorOf([] { tavo::ParseClientNumber("Firma"); }), bad);
    // Compared as text "1234" would lie below "999"; four digits are no client number.
    EXPECT_EQ(ErrorOf([] { tavo::ParseClientNumber("1234 Firma"); }), bad);
}

}  // namespace
