// Every statement the program sends, word for word as its templates make it, run against the
// small tables of SqlFixture.h with the rows or counts it must give.

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <typeinfo>

#include "SqlFixture.h"
#include "xbase/sql/SqlError.h"

using namespace xbase;
using namespace xbase::sql;
using xbase::testing::kAssetLayout;
using xbase::testing::SqlTables;
using xbase::testing::WithName;

namespace {

struct StatementCase {
    const char* label;
    std::string setup;      // run first when not empty
    std::string statement;  // "{DIR}" stands for the table directory
    int64_t count;          // rows returned by a SELECT, rows touched by the others
    std::string check;      // SELECT run afterwards; empty: look at the statement's own rows
    std::string column;     // column whose values are compared ("*": the first row)
    std::string values;     // expected values joined by "|"
    Params params = {};
};

std::string Expand(std::string s, const std::string& dir) {
    for (size_t p; (p = s.find("{DIR}")) != std::string::npos;) s.replace(p, 5, dir);
    return s;
}

const std::string kSums =
    "SELECT SUM(ansch_wert) AS ANSCH_W, SUM(buchw_alt) AS BUCHW_A, SUM(afa_betrag) AS AFA_BETR, "
    "SUM(buchw_neu) AS BUCHW_N FROM \"F900Y24U.DBF\"";

std::vector<StatementCase> Cases() {
    const std::string assets = "\"F900Y24U.DBF\"";
    const std::string groups = "\"F900Y24P.DBF\"";
    const std::string master = "\"EAFSTAXY.DBF\"";
    Params zugang;
    zugang["zug_dat_min"] = Value(Date{2024, 1, 1});
    zugang["zug_dat_max"] = Value(Date{2024, 12, 31});
    Params client;
    client["sFnr"] = Value("002");
    return {
        // Main window: counts of the year.
        {"asset count", "", "SELECT * FROM \"{DIR}/F900Y24U.DBF\" ;", 5, "", "INVENT_NR",
         "    1|    2|    3|    4|   10"},
        {"asset count without blank", "", "SELECT * FROM " + assets + ";", 5, "", "", ""},
        {"acquisitions", "", "SELECT * FROM \"{DIR}/F900Y24U.DBF\" WHERE (merker = 'Z');", 2, "",
         "INVENT_NR", "    1|    4"},
        {"groups present", "", "SELECT * FROM \"{DIR}/F900Y24P.DBF\" WHERE (gruppen_nr <> '999');",
         3, "", "GRUPPEN_NR", "  5| 12| 30"},
        {"acquired in year", "",
         "SELECT * FROM \"{DIR}/F900Y24U.DBF\" WHERE (EXTRACT(YEAR FROM zug_datum) = 2024);", 2, "",
         "INVENT_NR", "    1|    4"},
        // Client and year selection.
        {"client record", "", "SELECT * FROM " + master + " WHERE (fnr = '900')", 1, "", "FIRMA",
         "Zöllner GmbH"},
        {"client list by number", "",
         "SELECT fnr, '['+fnr+'] '+firma AS firm FROM " + master + " ORDER BY fnr", 4, "", "FIRM",
         "[001] Apfel KG|[002] bäckerei Huber|[003] Ärzte Zentrum|[900] Zöllner GmbH"},
        {"client list by name", "",
         "SELECT fnr, '['+fnr+'] '+firma AS firm FROM " + master + " ORDER BY UPPER(firma)", 4, "",
         "FNR", "001|003|002|900"},
        {"year information", "", "SELECT * FROM " + assets, 5, "", "", ""},
        // Table layouts and utilities.
        {"interim group", "",
         "INSERT INTO " + groups +
             " (gruppen_nr,g_be,g_z,g_curr,srec) VALUES ('999','Interim','4','EUR',0)",
         1, "SELECT g_be, g_curr FROM " + groups + " WHERE (gruppen_nr = '999')", "G_CURR",
         "ATS|EUR"},
        {"upgrade removes empty client numbers",
         "INSERT INTO " + master + " (fnr,firma) VALUES ('','ohne Nummer')",
         "DELETE FROM \"{DIR}/EAFSTAXY.DBF\" WHERE (fnr = '');", 1, "SELECT fnr FROM " + master,
         "FNR", "900|001|002|003"},
        {"recount groups", "", "UPDATE " + groups + " SET SREC = 0 ", 4,
         "SELECT srec FROM " + groups, "SREC", "0|0|0|0"},
        {"value exists", "",
         "SELECT INVENT_NR FROM \"{DIR}/F900Y24U.DBF\" WHERE INVENT_NR = '    4';", 1, "", "", ""},
        {"value exists not", "",
         "SELECT INVENT_NR FROM \"{DIR}/F900Y24U.DBF\" WHERE INVENT_NR = '4';", 0, "", "", ""},
        {"move client", "", "UPDATE " + master + " SET fnr = '901' WHERE (fnr = '900')", 1,
         "SELECT fnr FROM " + master + " ORDER BY fnr", "FNR", "001|002|003|901"},
        {"delete client", "", "DELETE FROM \"{DIR}/EAFSTAXY.DBF\" WHERE (fnr = '002');", 1,
         "SELECT fnr FROM " + master, "FNR", "900|001|003"},
        {"renumber count", "", "SELECT * FROM \"{DIR}/F900Y24U.DBF\" WHERE (GRUPPEN_NR = ' 12');",
         2, "", "INVENT_NR", "    1|    2"},
        {"renumber", "", "UPDATE " + assets + " SET GRUPPEN_NR = ' 13' WHERE (GRUPPEN_NR = ' 12')",
         2, "SELECT invent_nr FROM " + assets + " WHERE (gruppen_nr = ' 13')", "INVENT_NR",
         "    1|    2"},
        // Asset entry windows.
        {"group list", "",
         "SELECT gruppen_nr,g_be,g_z FROM " + groups +
             " WHERE (gruppen_nr <> '999') ORDER BY gruppen_nr",
         3, "", "G_BE", "Fahrzeuge|EDV|Leer"},
        {"footer sums", "", kSums + " WHERE (merker <> 'A');", 1, "", "*", "3500|1000|480|2520"},
        {"footer sums of a table", "", kSums + ";", 1, "", "*", "33500|11000|2480|2520"},
        {"residual values", "",
         "SELECT SUM(REST_ABSCH) AS REST_AB FROM " + assets + " WHERE (merker = 'A');", 1, "",
         "REST_AB", "8000"},
        {"next inventory number", "",
         "SELECT MAX(invent_nr) AS max_value FROM " + assets + " WHERE (gruppen_nr = ' 12');", 1,
         "", "MAX_VALUE", "    2"},
        {"next inventory number of an empty group", "",
         "SELECT MAX(invent_nr) AS max_value FROM " + assets + " WHERE (gruppen_nr = ' 30');", 1,
         "", "MAX_VALUE", ""},
        {"assets of a group", "", "SELECT * FROM " + assets + " WHERE (gruppen_nr = '  5')", 1, "",
         "BEZEICHNUN", "Auto"},
        // Year transfer.
        {"save additions", WithName(kAssetLayout, "ZUG_2025.DBF"),
         "INSERT INTO \"ZUG_2025.DBF\" SELECT * FROM " + assets + " WHERE (merker = 'Z')", 2,
         "SELECT * FROM \"ZUG_2025.DBF\"", "BEZEICHNUN", "PC|Regal"},
        {"fill next year", WithName(kAssetLayout, "F900Y25U.DBF"),
         "INSERT INTO \"{DIR}/F900Y25U.DBF\" SELECT * FROM \"{DIR}/F900Y24U.DBF\" WHERE (merker <> "
         "'A')",
         4, "SELECT invent_nr FROM \"F900Y25U.DBF\"", "INVENT_NR", "    1|    2|    4|   10"},
        {"newest year", "", "UPDATE " + master + " SET LAST_YEAR = '2025' WHERE (fnr = '900')", 1,
         "SELECT last_year FROM " + master + " WHERE (fnr = '900')", "LAST_YEAR", "2025"},
        {"closing month", "",
         "UPDATE " + master + " SET BILAN_MON = ' 6',CHANGE_Y = 2025 WHERE (fnr = '900')", 1,
         "SELECT bilan_mon, change_y FROM " + master + " WHERE (fnr = '900')", "*", " 6|2025"},
        {"euro groups", "", "UPDATE " + groups + " SET G_CURR = 'EUR' ", 4,
         "SELECT DISTINCT g_curr FROM " + groups, "G_CURR", "EUR"},
        // Deleting years and bookings.
        {"closing month back", "",
         "UPDATE " + master + " SET BILAN_MON = '12',CHANGE_Y = 0 WHERE (fnr = '002')", 1,
         "SELECT bilan_mon, change_y FROM " + master + " WHERE (fnr = '002')", "*", "12|0"},
        {"delete bookings", "", "DELETE FROM \"{DIR}/F900Y24U.DBF\" ;", 5,
         "SELECT * FROM " + assets, "", ""},
        // Reports.
        {"register with group names", "",
         "SELECT DISTINCT u.invent_nr, u.bezeichnun, u.gruppen_nr, u.ansch_wert, u.merker, p.g_be "
         "FROM " +
             assets + " u LEFT OUTER JOIN " + groups +
             " p ON u.gruppen_nr = p.gruppen_nr ORDER BY u.gruppen_nr, u.invent_nr",
         5, "", "G_BE", "Fahrzeuge|EDV|EDV||Interim"},
        {"acquisitions list", "",
         "SELECT u.invent_nr, u.bezeichnun, u.zug_datum FROM " + assets +
             " u WHERE (u.zug_datum >= :zug_dat_min) AND (u.zug_datum <= :zug_dat_max) AND "
             "u.gruppen_ze <> '5' ORDER BY u.zug_datum",
         2, "", "INVENT_NR", "    4|    1", zugang},
        {"all assets since the beginning", WithName(kAssetLayout, "_TMP.DBF"),
         "INSERT INTO \"_TMP.DBF\" SELECT * FROM " + assets + " WHERE (merker = 'A')", 1,
         "SELECT invent_nr FROM \"_TMP.DBF\"", "INVENT_NR", "    3"},
        {"asset list", "", "SELECT * FROM " + assets + " ORDER BY gruppen_nr, invent_nr", 5, "",
         "INVENT_NR", "    3|    1|    2|   10|    4"},
        {"export count", "", "SELECT * FROM \"{DIR}/F900Y24U.DBF\"", 5, "", "", ""},
        // Client master editor.
        {"navigation list", "", "SELECT fnr,firma FROM \"EAFSTAXY.DBF\" ORDER BY FIRMA", 4, "",
         "FNR", "001|003|002|900"},
        {"client choice", "",
         "SELECT fnr,firma FROM \"EAFSTAXY.DBF\" WHERE (fnr <> '900') ORDER BY fnr;", 3, "",
         "FIRMA", "Apfel KG|bäckerei Huber|Ärzte Zentrum"},
        {"client lookup", "", "SELECT FNR,FIRMA FROM \"EAFSTAXY.DBF\"  ORDER BY FNR", 4, "", "FNR",
         "001|002|003|900"},
        {"supplier lookup by letter", "",
         "SELECT FIRMA FROM " + assets +
             " WHERE (FIRMA <> '') AND (UPPER(FIRMA) LIKE 'A%') GROUP BY FIRMA ORDER BY FIRMA",
         3, "", "FIRMA", "Anton|apfel kg|Apfel KG"},
        {"supplier lookup", "",
         "SELECT FIRMA FROM " + assets + " WHERE (FIRMA <> '') GROUP BY FIRMA ORDER BY FIRMA", 4,
         "", "FIRMA", "Anton|apfel kg|Apfel KG|Möbel Müller"},
        // Client password.
        {"stored password", "", "SELECT fnr,firma,passw FROM \"EAFSTAXY.DBF\" WHERE (fnr = '001')",
         1, "", "PASSW", "geheim"},
        // Cash-accounting information library.
        {"sibling client", "", "SELECT fnr,firma,bru_net FROM 'EAFSTAXY.DBF' WHERE fnr = :sFnr", 1,
         "", "*", "002|bäckerei Huber|B", client},
        {"sibling table count", "", "SELECT * FROM \"{DIR}/A900Y24U.DBF\" ;", 4, "", "", ""},
        {"sibling journal", "", "SELECT * FROM \"A900Y24U.DBF\" WHERE bm1 <> 21", 2, "", "BTE",
         "Büro|Porto"},
    };
}

}  // namespace

TEST(SqlStatementsTest, EveryStatementOfTheProgramGivesItsRowsOrCounts) {
    for (const StatementCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        SqlTables t;
        const std::string dir = t.dir.Path().string();
        if (!c.setup.empty()) t.db.Execute(Expand(c.setup, dir));
        const std::string statement = Expand(c.statement, dir);
        Result r;
        ASSERT_NO_THROW(r = t.db.Execute(statement, c.params)) << statement;
        if (r.rowsAffected >= 0) {
            EXPECT_EQ(r.rowsAffected, c.count) << statement;
        } else {
            EXPECT_EQ(static_cast<int64_t>(r.RowCount()), c.count) << statement;
            EXPECT_EQ(t.db.CountRows(statement, c.params), static_cast<uint64_t>(c.count));
        }
        if (!c.check.empty()) {
            r = t.db.Execute(Expand(c.check, dir));
            if (c.column.empty()) {
                EXPECT_EQ(r.RowCount(), 0u);
            }
        }
        if (!c.column.empty()) {
            EXPECT_EQ(SqlTables::Column(r, c.column), c.values) << statement;
        }
    }
}

TEST(SqlStatementsTest, TheProgramsLayoutsCreateTablesOfTheirSignature) {
    struct Layout {
        const char* format;
        int fields;
        int recordLength;
    };
    using namespace xbase::testing;
    const Layout layouts[] = {{kClientMasterLayout, 47, 496}, {kAssetLayout, 33, 321},
                              {kGroupLayout, 27, 306},        {kDocumentTypeLayout, 13, 0},
                              {kAccountGroupLayout, 8, 0},    {kAccountLayout, 25, 0},
                              {kBookingLayout, 33, 0}};
    TempDir dir;
    Connection db(dir.Path());
    int n = 0;
    for (const Layout& l : layouts) {
        const std::string name = "T" + std::to_string(++n) + ".DBF";
        const Result r = db.Execute(WithName(l.format, name));
        EXPECT_EQ(r.rowsAffected, 0);
        auto table = DbfTable::Open(dir / name, {OpenMode::ReadOnly, false, nullptr});
        EXPECT_EQ(table->FieldCount(), l.fields) << l.format;
        if (l.recordLength) {
            EXPECT_EQ(table->RecordLength(), l.recordLength) << l.format;
        }
        EXPECT_EQ(table->RecordCount(), 0u);
        // The statement's spacing does not leak into names.
        for (const FieldDef& f : table->Fields()) EXPECT_EQ(f.name.find(' '), std::string::npos);
    }
    // A table is never replaced.
    EXPECT_THROW(db.Execute(WithName(kAssetLayout, "t1.dbf")), XbaseError);
}

TEST(SqlStatementsTest, DamagedStatementsFailWithAnErrorNeverACrash) {
    SqlTables t;
    const std::string dir = t.dir.Path().string();
    std::mt19937 rng(4711);
    const std::string pieces[] = {"(",          ")",        "'",        "\"",
                                  ",",          " ",        "*",        "+",
                                  "-",          "/",        "=",        "<>",
                                  ":p",         "NULL",     " AND ",    " OR ",
                                  "NOT ",       " WHERE ",  " FROM ",   " ORDER BY ",
                                  " GROUP BY ", "SUM(",     "COUNT(*)", "1e308",
                                  ".",          "ä",        "\xff",     ";",
                                  "''",         " LIKE '%", " IS NULL", "EXTRACT(YEAR FROM "};
    Params params;
    params["p"] = Value("x");
    int failures = 0;
    for (const StatementCase& c : Cases()) {
        const std::string base = Expand(c.statement, dir);
        for (int round = 0; round < 60; ++round) {
            std::string s = base;
            const int edits = 1 + static_cast<int>(rng() % 3);
            for (int k = 0; k < edits && !s.empty(); ++k) {
                const size_t at = rng() % s.size();
                switch (rng() % 3) {
                    case 0:
                        s.erase(at, 1 + rng() % 4);
                        break;
                    case 1:
                        s.insert(at, pieces[rng() % std::size(pieces)]);
                        break;
                    default:
                        s.resize(at);
                }
            }
            try {
                t.db.Execute(s, params);
            } catch (const XbaseError&) {
                ++failures;
            } catch (const std::exception& e) {
                ADD_FAILURE() << "unexpected " << typeid(e).name() << ": " << e.what() << "\n" << s;
            }
        }
    }
    EXPECT_GT(failures, 0);
    // Deep nesting and long chains are refused before they could exhaust the stack.
    EXPECT_THROW(t.db.Execute("SELECT * FROM \"F900Y24U.DBF\" WHERE " + std::string(5000, '(') +
                              "1 = 1" + std::string(5000, ')')),
                 SqlError);
    std::string chain = "SELECT 1";
    for (int i = 0; i < 100000; ++i) chain += "+1";
    EXPECT_THROW(t.db.Execute(chain + " FROM \"F900Y24U.DBF\""), SqlError);
    EXPECT_THROW(
        t.db.Execute("SELECT * FROM \"F900Y24U.DBF\" WHERE " + std::string(5000, '-') + "1 = 1"),
        SqlError);
}
