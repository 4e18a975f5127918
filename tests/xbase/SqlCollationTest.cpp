// One order of text in every SQL comparison: the German collation, ties broken by the bytes.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "xbase/sql/Collation.h"
#include "xbase/sql/Connection.h"
#include "xbase/sql/Literal.h"
#include "xbase/sql/RecordFilter.h"

using namespace xbase;
using namespace xbase::sql;
using xbase::testing::TempDir;

namespace {

// Texts in physical order, each with a right-aligned number as the program writes them.
const char* const kNames[] = {"Zebra", "Birne",   "Straße", "Äpfel",   "strasse", "apfel", "Müller",
                              "Öl",    "Mueller", "Apfel",  "Strasse", "Muller",  "Ofen",  "Äpfel"};

struct CollationTable {
    TempDir dir;
    Connection db{dir.Path()};

    CollationTable() {
        db.Execute("CREATE TABLE \"N.DBF\" (NAME char(20), NR char(5))");
        int nr = 1;
        for (const char* name : kNames) {
            char text[8];
            std::snprintf(text, sizeof text, "%5d", nr++);
            db.Execute("INSERT INTO \"N.DBF\" (name, nr) VALUES (" + Literal(name) + ", " +
                       Literal(text) + ")");
        }
    }

    // Every cell of the result, rows joined by "|", cells of a row by ",".
    std::string Run(const std::string& statement) {
        const Result r = db.Execute(statement);
        std::string s;
        for (size_t row = 0; row < r.RowCount(); ++row) {
            if (row) s += "|";
            for (size_t c = 0; c < r.ColumnCount(); ++c)
                s += (c ? "," : "") + r.At(row, c).ToString();
        }
        return s;
    }
};

int Sign(int r) {
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CompareKeys(std::string_view a, std::string_view b) {
    std::string x;
    std::string y;
    AppendGermanSortKey(a, x);
    AppendGermanSortKey(b, y);
    return Sign(x.compare(y));
}

}  // namespace

TEST(SqlCollationTest, EveryComparisonOfTextUsesTheGermanOrder) {
    CollationTable t;
    const std::string from = " FROM \"N.DBF\"";
    struct Case {
        std::string statement;
        const char* expected;
    };
    const Case cases[] = {
        // Umlauts with their base letter, lower case before upper case, ß with ss.
        {"SELECT name" + from + " ORDER BY name",
         "apfel|Apfel|Äpfel|Äpfel|Birne|Mueller|Muller|Müller|Ofen|Öl|strasse|Strasse|Straße|"
         "Zebra"},
        {"SELECT name" + from + " ORDER BY name DESC, nr",
         "Zebra|Straße|Strasse|strasse|Öl|Ofen|Müller|Muller|Mueller|Birne|Äpfel|Äpfel|Apfel|"
         "apfel"},
        {"SELECT MIN(name), MAX(name)" + from, "apfel,Zebra"},
        {"SELECT MIN(name), MAX(name)" + from + " WHERE name <> 'Zebra' AND name <> 'apfel'",
         "Apfel,Straße"},
        {"SELECT name" + from + " WHERE name < 'B'", "Äpfel|apfel|Apfel|Äpfel"},
        {"SELECT name" + from + " WHERE name <= 'Apfel'", "apfel|Apfel"},
        {"SELECT name" + from + " WHERE name > 'Öl' ORDER BY nr", "Zebra|Straße|strasse|Strasse"},
        {"SELECT name" + from + " WHERE name >= 'Äpfel' AND name < 'Birne'", "Äpfel|Äpfel"},
        {"SELECT name" + from + " WHERE name BETWEEN 'M' AND 'O'", "Müller|Mueller|Muller"},
        {"SELECT name" + from + " WHERE name BETWEEN 'Strasse' AND 'Straße'", "Straße|Strasse"},
        {"SELECT name" + from + " WHERE name NOT BETWEEN 'B' AND 'Z'",
         "Zebra|Äpfel|apfel|Apfel|Äpfel"},
        {"SELECT name" + from + " WHERE UPPER(name) < 'B'", "Äpfel|apfel|Apfel|Äpfel"},
        // Equal means the same text: no umlaut or case is folded.
        {"SELECT name" + from + " WHERE name IN ('Straße', 'apfel', 'Ol')", "Straße|apfel"},
        {"SELECT name" + from + " WHERE name = 'Strasse'", "Strasse"},
        {"SELECT name" + from + " WHERE name NOT IN ('Äpfel', 'Apfel', 'apfel') AND name < 'C'",
         "Birne"},
        {"SELECT COUNT(*)" + from + " WHERE name = 'Äpfel'", "2"},
        // Groups come out in the same order, one per distinct text.
        {"SELECT name, COUNT(*)" + from + " WHERE name < 'C' GROUP BY name",
         "apfel,1|Apfel,1|Äpfel,2|Birne,1"},
        {"SELECT DISTINCT name" + from + " WHERE name < 'B' ORDER BY name", "apfel|Apfel|Äpfel"},
        // Right-aligned numbers in text fields: the blank sorts before every digit.
        {"SELECT MAX(nr), MIN(nr)" + from, "   14,    1"},
        {"SELECT nr" + from + " WHERE nr > '    9' ORDER BY nr DESC",
         "   14|   13|   12|   11|   10"},
    };
    for (const Case& c : cases) EXPECT_EQ(t.Run(c.statement), c.expected) << c.statement;
}

TEST(SqlCollationTest, FiltersOfDatasetsCompareTheSameWay) {
    CollationTable t;
    auto table = DbfTable::Open(t.dir / "N.DBF", {OpenMode::ReadOnly, false, nullptr});
    RecordFilter filter(*table, "name >= 'Äpfel' AND name < 'Birne'");
    int hits = 0;
    for (uint32_t recno = 1; recno <= table->RecordCount(); ++recno) {
        if (filter.Matches(table->Read(recno))) {
            EXPECT_EQ(table->Read(recno).Get("NAME"), Value("Äpfel"));
            ++hits;
        }
    }
    EXPECT_EQ(hits, 2);
}

// The comparison of plain ASCII texts goes without the collator; it must give the collator's
// order (with bytes for ties) on any texts, and texts with umlauts must agree with sort keys.
TEST(SqlCollationTest, DirectComparisonAgreesWithTheSortKeys) {
    const std::string alphabet = " !\"#$%&'()*+,-./0123456789:;<=>?@AaBbYyZz[\\]^_`{|}~";
    const std::vector<std::string> others = {"ä", "Ä", "ß", "ö", "é", "\xC3", "\t"};
    std::mt19937 rng(7);
    auto randomText = [&](bool withOthers) {
        std::string s;
        const size_t length = rng() % 6;
        for (size_t i = 0; i < length; ++i) {
            if (withOthers && rng() % 5 == 0) {
                s += others[rng() % others.size()];
            } else {
                s += alphabet[rng() % alphabet.size()];
            }
        }
        return s;
    };
    for (int i = 0; i < 40000; ++i) {
        const bool withOthers = i % 4 == 0;
        std::string a = randomText(withOthers);
        std::string b = rng() % 3 == 0 ? a + randomText(withOthers) : randomText(withOthers);
        if (rng() % 2) std::swap(a, b);
        const int direct = CompareGerman(a, b);
        ASSERT_EQ(direct, CompareKeys(a, b)) << "'" << a << "' vs '" << b << "'";
        ASSERT_EQ(direct, -CompareGerman(b, a)) << "'" << a << "' vs '" << b << "'";
        ASSERT_EQ(direct == 0, a == b) << "'" << a << "' vs '" << b << "'";
    }
}
