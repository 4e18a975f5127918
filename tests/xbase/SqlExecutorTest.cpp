// The xBase rules of the SQL executor, each pinned on the tables of SqlFixture.h.

#include <gtest/gtest.h>

#include <algorithm>

#include "SqlFixture.h"
#include "xbase/CdxIndex.h"
#include "xbase/Dataset.h"
#include "xbase/sql/RecordFilter.h"
#include "xbase/sql/SqlCommand.h"
#include "xbase/sql/SqlError.h"

using namespace xbase;
using namespace xbase::sql;
using xbase::testing::kAssetLayout;
using xbase::testing::RunCommand;
using xbase::testing::SqlTables;
using xbase::testing::TempDir;
using xbase::testing::WithName;

namespace {

std::string Col(const Result& r, const std::string& column) {
    return SqlTables::Column(r, column);
}

// A one-field table with the given texts.
void TextTable(Connection& db, const std::string& name, const std::vector<std::string>& texts) {
    db.Execute("CREATE TABLE \"" + name + "\" (FIRMA char(20))");
    for (const auto& t : texts)
        db.Execute("INSERT INTO \"" + name + "\" (firma) VALUES (" + Literal(t) + ")");
}

}  // namespace

TEST(SqlExecutorTest, DeletedRecordsAreInvisibleAndUntouched) {
    SqlTables t;
    const auto before = DbfTable::Open(t.dir / "F900Y24U.DBF")->Read(6).Bytes();
    EXPECT_EQ(
        t.db.Execute("SELECT * FROM \"F900Y24U.DBF\" WHERE bezeichnun = 'Gelöscht'").RowCount(),
        0u);
    EXPECT_EQ(
        Col(t.db.Execute("SELECT COUNT(*) AS n, MAX(ansch_wert) AS m FROM \"F900Y24U.DBF\""), "*"),
        "5|30000");
    EXPECT_EQ(t.db.Execute("UPDATE \"F900Y24U.DBF\" SET bezeichnun = 'neu'").rowsAffected, 5);
    EXPECT_EQ(t.db.Execute("DELETE FROM \"F900Y24U.DBF\" WHERE merker = 'Z'").rowsAffected, 2);
    auto table = DbfTable::Open(t.dir / "F900Y24U.DBF");
    EXPECT_EQ(table->Read(6).Bytes(), before);  // still deleted, not rewritten
    EXPECT_EQ(table->RecordCount(), 6u);
    EXPECT_TRUE(table->IsDeleted(1));
    EXPECT_FALSE(table->IsDeleted(2));
    EXPECT_EQ(t.db.CountRows("SELECT * FROM \"F900Y24U.DBF\""), 3u);
}

TEST(SqlExecutorTest, TextOrderIsGermanAndCaseBlindWithUpper) {
    TempDir dir;
    Connection db(dir.Path());
    TextTable(db, "F.DBF",
              {"Zöllner", "bäckerei", "Ärzte", "Apfel", "Bach", "apfel", "Öl", "Ofen"});
    EXPECT_EQ(Col(db.Execute("SELECT firma FROM \"F.DBF\" ORDER BY firma"), "FIRMA"),
              "apfel|Apfel|Ärzte|Bach|bäckerei|Ofen|Öl|Zöllner");
    EXPECT_EQ(Col(db.Execute("SELECT firma FROM \"F.DBF\" ORDER BY firma DESC"), "FIRMA"),
              "Zöllner|Öl|Ofen|bäckerei|Bach|Ärzte|Apfel|apfel");
    // Equal upper-case keys keep the physical order.
    EXPECT_EQ(Col(db.Execute("SELECT firma FROM \"F.DBF\" ORDER BY UPPER(firma)"), "FIRMA"),
              "Apfel|apfel|Ärzte|Bach|bäckerei|Ofen|Öl|Zöllner");
    // Keys of an index tag on the field stay in byte order of the code page.
    {
        auto table = DbfTable::Open(dir / "F.DBF", {OpenMode::Exclusive, true, nullptr});
        table->CreateTag("FIRMA", "FIRMA");
    }
    auto table = DbfTable::Open(dir / "F.DBF", {OpenMode::ReadOnly, true, nullptr});
    std::vector<std::string> keys;
    for (const auto& e : table->Index()->FindTag("FIRMA")->Entries()) {
        keys.push_back(table->Codec().ToUtf8(e.key.substr(0, e.key.find_last_not_of(' ') + 1)));
    }
    // CP850: upper case < lower case < Ä (0x8E) < Ö (0x99)
    EXPECT_EQ(keys, (std::vector<std::string>{"Apfel", "Bach", "Ofen", "Zöllner", "apfel",
                                              "bäckerei", "Ärzte", "Öl"}));
}

TEST(SqlExecutorTest, BlanksEmptyValuesAndNulls) {
    SqlTables t;
    const std::string a = "SELECT invent_nr FROM \"F900Y24U.DBF\" WHERE ";
    struct Case {
        const char* condition;
        const char* values;
    };
    const Case cases[] = {
        {"invent_nr = '10'", ""},  // leading blanks count
        {"invent_nr = '   10'", "   10"},
        {"invent_nr = '   10   '", "   10"},  // trailing ones do not
        {"firma = ''", "    3"},              // an empty text equals ''
        {"firma IS NULL", "    3"},           // and is NULL
        {"firma <> ''", "    1|    2|    4|   10"},
        {"abg_datum = ''", "    1|    2|    4|   10"},
        {"abg_datum IS NULL", "    1|    2|    4|   10"},
        {"abg_datum IS NOT NULL", "    3"},
        {"abg_datum <> ''", "    3"},
        {"abg_datum < '01.01.2030'", "    3"},  // an empty date is in no range
        {"zug_datum < '1.1.2020'", "   10"},
        {"zug_datum >= '01.01.2024'", "    1|    4"},
        {"zug_datum BETWEEN '01.01.2023' AND '31.12.2023'", "    2"},
        {"EXTRACT(MONTH FROM zug_datum) = 3", "    1"},
        {"fbig", "    1|    4"},
        {"NOT fbig", "    2|    3|   10"},
        {"ansch_wert / 2 >= 500 AND merker IN ('Z', 'U')", "    1|   10"},
        {"UPPER(firma) LIKE 'APFEL%'", "    1|   10"},
        {"firma LIKE '%Müller'", "    4"},
        {"LOWER(bezeichnun) = 'pc'", "    1"},
        {"TRIM(gruppen_nr) = '5'", "    3"},
        {"gruppen_nr = '5'", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Col(t.db.Execute(a + c.condition), "INVENT_NR"), c.values) << c.condition;
    }
}

TEST(SqlExecutorTest, AggregatesOverNoRowsAndGroups) {
    SqlTables t;
    EXPECT_EQ(Col(t.db.Execute("SELECT SUM(ansch_wert) AS s, MAX(ansch_wert) AS mx, MIN(zug_datum) "
                               "AS mn, COUNT(*) AS n, AVG(afa_betrag) AS av FROM \"F900Y24U.DBF\" "
                               "WHERE merker = 'Q'"),
                  "*"),
              "0|||0|");
    const Result none =
        t.db.Execute("SELECT MAX(ansch_wert) AS mx FROM \"F900Y24U.DBF\" WHERE 1 = 0");
    ASSERT_EQ(none.RowCount(), 1u);
    EXPECT_TRUE(none.At(0, 0).IsNull());
    EXPECT_EQ(t.db.Execute("SELECT gruppen_nr, COUNT(*) FROM \"F900Y24U.DBF\" WHERE merker = 'Q' "
                           "GROUP BY gruppen_nr")
                  .RowCount(),
              0u);
    const Result g = t.db.Execute(
        "SELECT gruppen_nr, COUNT(*) AS n, SUM(ansch_wert) AS s, MIN(zug_datum) AS erst, "
        "MAX(bezeichnun) FROM \"F900Y24U.DBF\" GROUP BY gruppen_nr ORDER BY gruppen_nr");
    EXPECT_EQ(Col(g, "GRUPPEN_NR"), "  5| 12| 40|999");
    EXPECT_EQ(Col(g, "N"), "1|2|1|1");
    EXPECT_EQ(Col(g, "S"), "30000|1700|1000|800");
    EXPECT_EQ(Col(g, "ERST"), "10.10.2020|01.06.2023|05.05.2019|02.01.2024");
    EXPECT_EQ(Col(g, "MAX"), "Auto|PC|Tisch|Regal");
    EXPECT_EQ(Col(t.db.Execute("SELECT gruppen_nr, SUM(ansch_wert) AS s FROM \"F900Y24U.DBF\" "
                               "GROUP BY gruppen_nr HAVING SUM(ansch_wert) > 900 ORDER BY 2 DESC"),
                  "GRUPPEN_NR"),
              "  5| 12| 40");
    // Aggregates inside expressions.
    EXPECT_EQ(Col(t.db.Execute("SELECT SUM(ansch_wert) - SUM(afa_betrag) AS d, COUNT(*) * 2 AS c "
                               "FROM \"F900Y24U.DBF\" WHERE merker <> 'A'"),
                  "*"),
              "3020|8");
    EXPECT_THROW(t.db.Execute("SELECT * FROM \"F900Y24U.DBF\" WHERE SUM(ansch_wert) > 0"),
                 SqlError);
}

TEST(SqlExecutorTest, ColumnsAreTypedAndNamedInCapitals) {
    SqlTables t;
    const Result r = t.db.Execute(
        "SELECT invent_nr, ansch_wert AS Wert, zug_datum, fbig, ansch_wert * 2, u.merker, "
        "a_jahr FROM \"F900Y24U.DBF\" u WHERE invent_nr = '    1'");
    ASSERT_EQ(r.ColumnCount(), 7u);
    const std::vector<std::string> names = {"INVENT_NR", "WERT",   "ZUG_DATUM", "FBIG",
                                            "EXPR_5",    "MERKER", "A_JAHR"};
    const std::vector<Value::Type> types = {
        Value::Type::Text,   Value::Type::Number, Value::Type::Date,  Value::Type::Bool,
        Value::Type::Number, Value::Type::Text,   Value::Type::Number};
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(r.columns[i].name, names[i]);
        EXPECT_EQ(r.columns[i].type, types[i]) << names[i];
    }
    EXPECT_EQ(r.columns[0].length, 5);
    EXPECT_EQ(r.columns[1].length, 12);
    EXPECT_EQ(r.columns[1].decimals, 2);
    EXPECT_EQ(r.columns[4].length, 0);
    EXPECT_EQ(r.At(0, "wert"), Value(1200.0));
    EXPECT_EQ(r.At(0, 2), Value(Date{2024, 3, 15}));
    EXPECT_EQ(r.At(0, 3), Value(true));
    EXPECT_TRUE(r.At(0, "A_JAHR").IsNull());  // a blank number is NULL
    // SELECT * over a join names every field once; repeated names get a suffix.
    const Result j = t.db.Execute(
        "SELECT * FROM \"F900Y24U.DBF\" u LEFT OUTER JOIN \"F900Y24P.DBF\" p ON "
        "u.gruppen_nr = p.gruppen_nr");
    EXPECT_EQ(j.ColumnCount(), 33u + 27u);
    EXPECT_GE(j.ColumnIndex("GRUPPEN_NR_1"), 33);
    const Result p = t.db.Execute(
        "SELECT p.*, u.invent_nr FROM \"F900Y24U.DBF\" u INNER JOIN \"F900Y24P.DBF\" p ON "
        "p.gruppen_nr = u.gruppen_nr ORDER BY u.invent_nr");
    EXPECT_EQ(p.ColumnCount(), 28u);
    EXPECT_EQ(Col(p, "INVENT_NR"), "    1|    2|    3|    4");  // 10 has no group
}

TEST(SqlExecutorTest, JoinKeepsUnmatchedRowsAndDistinctRemovesRepeats) {
    SqlTables t;
    // A damaged group table with a repeated group.
    t.db.Execute("INSERT INTO \"F900Y24P.DBF\" (gruppen_nr,g_be) VALUES (' 12','EDV')");
    const std::string join =
        " u.invent_nr, p.g_be FROM \"F900Y24U.DBF\" u LEFT OUTER JOIN \"F900Y24P.DBF\" p ON "
        "u.gruppen_nr = p.gruppen_nr ORDER BY u.invent_nr";
    EXPECT_EQ(Col(t.db.Execute("SELECT" + join), "INVENT_NR"),
              "    1|    1|    2|    2|    3|    4|   10");
    const Result d = t.db.Execute("SELECT DISTINCT" + join);
    EXPECT_EQ(Col(d, "INVENT_NR"), "    1|    2|    3|    4|   10");
    EXPECT_EQ(Col(d, "G_BE"), "EDV|EDV|Fahrzeuge|Interim|");
    EXPECT_EQ(t.db.CountRows("SELECT DISTINCT" + join), 5u);
    // A condition of an equality and more: the rows the equality finds must meet all of it.
    EXPECT_EQ(Col(t.db.Execute("SELECT u.invent_nr FROM \"F900Y24U.DBF\" u LEFT OUTER JOIN "
                               "\"F900Y24P.DBF\" p ON TRIM(u.gruppen_nr) = TRIM(p.gruppen_nr) "
                               "AND p.g_z = '1' WHERE p.g_be IS NULL ORDER BY u.invent_nr"),
                  "INVENT_NR"),
              "    4|   10");
}

TEST(SqlExecutorTest, UpdateComputesFromTheOldRecordAndFailsWithoutChanges) {
    SqlTables t;
    EXPECT_EQ(t.db.Execute("UPDATE \"F900Y24U.DBF\" SET buchw_alt = buchw_neu, buchw_neu = "
                           "buchw_neu - afa_betrag, abg_datum = '31.12.2024', firma = firma + '!' "
                           "WHERE merker <> 'A'")
                  .rowsAffected,
              4);
    const Result r = t.db.Execute(
        "SELECT buchw_alt, buchw_neu, abg_datum, firma FROM \"F900Y24U.DBF\" WHERE invent_nr = '   "
        " 1'");
    EXPECT_EQ(Col(r, "*"), "1000|800|31.12.2024|Apfel KG!");
    // Clearing a date with '' and a number with NULL.
    t.db.Execute(
        "UPDATE \"F900Y24U.DBF\" SET abg_datum = '', rest_absch = NULL WHERE invent_nr = '    3'");
    EXPECT_EQ(
        Col(t.db.Execute(
                "SELECT abg_datum, rest_absch FROM \"F900Y24U.DBF\" WHERE invent_nr = '    3'"),
            "*"),
        "|");

    const std::string before = xbase::testing::ReadFileBytes(t.dir / "F900Y24U.DBF");
    // 31 characters do not fit BEZEICHNUN; € has no place in code page 850.
    EXPECT_THROW(t.db.Execute("UPDATE \"F900Y24U.DBF\" SET bezeichnun = invent_nr + "
                              "'12345678901234567890123456'"),
                 ValueError);
    EXPECT_THROW(t.db.Execute("UPDATE \"F900Y24U.DBF\" SET firma = 'Euro €' WHERE merker = 'U'"),
                 ValueError);
    EXPECT_EQ(xbase::testing::ReadFileBytes(t.dir / "F900Y24U.DBF"), before);
    // Statement errors.
    EXPECT_THROW(t.db.Execute("UPDATE \"F900Y24U.DBF\" SET gibtsnicht = 1"), SqlError);
    EXPECT_THROW(t.db.Execute("UPDATE \"F900Y24U.DBF\" SET ansch_wert = 'x'"), SqlError);
    EXPECT_THROW(t.db.Execute("UPDATE \"F900Y24U.DBF\" SET zug_datum = '31.02.2024'"), SqlError);
    EXPECT_THROW(t.db.Execute("UPDATE \"F900Y24U.DBF\" SET merker = 'A', merker = 'B'"), SqlError);
    EXPECT_EQ(xbase::testing::ReadFileBytes(t.dir / "F900Y24U.DBF"), before);
}

TEST(SqlExecutorTest, InsertConvertsByPositionAndChecksColumns) {
    SqlTables t;
    t.db.Execute("CREATE TABLE \"K.DBF\" (NR char(5), WERT numeric(12,2), AM date, TXT char(40))");
    EXPECT_EQ(t.db.Execute("INSERT INTO \"K.DBF\" SELECT invent_nr, ansch_wert, zug_datum, '[' + "
                           "bezeichnun + ']' FROM \"F900Y24U.DBF\" WHERE merker = 'Z' ORDER BY "
                           "invent_nr DESC")
                  .rowsAffected,
              2);
    EXPECT_EQ(t.db.Execute("INSERT INTO \"K.DBF\" (am, nr) SELECT '24.12.2024', 'X' FROM "
                           "\"EAFSTAXY.DBF\" WHERE fnr = '001'")
                  .rowsAffected,
              1);
    EXPECT_EQ(
        t.db.Execute("INSERT INTO \"K.DBF\" (nr, wert) VALUES ('A', 1), ('B', -2.5)").rowsAffected,
        2);
    const Result k = t.db.Execute("SELECT * FROM \"K.DBF\"");
    EXPECT_EQ(Col(k, "NR"), "    4|    1|X|A|B");
    EXPECT_EQ(Col(k, "WERT"), "800|1200||1|-2.5");
    EXPECT_EQ(Col(k, "AM"), "02.01.2024|15.03.2024|24.12.2024||");
    EXPECT_EQ(Col(k, "TXT"), "[Regal]|[PC]|||");

    EXPECT_THROW(t.db.Execute("INSERT INTO \"K.DBF\" SELECT invent_nr FROM \"F900Y24U.DBF\""),
                 SqlError);
    EXPECT_THROW(t.db.Execute("INSERT INTO \"K.DBF\" (nr) VALUES ('A', 'B')"), SqlError);
    EXPECT_THROW(t.db.Execute("INSERT INTO \"K.DBF\" (nix) VALUES ('A')"), SqlError);
    EXPECT_THROW(t.db.Execute("INSERT INTO \"K.DBF\" (wert) VALUES ('A')"), SqlError);
    EXPECT_THROW(t.db.Execute("INSERT INTO \"K.DBF\" (nr) VALUES (nr)"), SqlError);
    // A layout of other widths is copied value by value, and a value that does not fit stops
    // the statement before the first record is added.
    EXPECT_THROW(t.db.Execute("INSERT INTO \"K.DBF\" (nr) SELECT bezeichnun FROM \"F900Y24U.DBF\""),
                 ValueError);
    EXPECT_EQ(t.db.Execute("SELECT * FROM \"K.DBF\"").RowCount(), 5u);
}

TEST(SqlExecutorTest, WritesKeepTheIndexCurrent) {
    SqlTables t;
    {
        auto table = DbfTable::Open(t.dir / "F900Y24U.DBF", {OpenMode::Exclusive, true, nullptr});
        table->CreateTag("INVENT_NR", "INVENT_NR");
    }
    t.db.Execute(WithName(kAssetLayout, "F900Y25U.DBF"));
    {
        auto table = DbfTable::Open(t.dir / "F900Y25U.DBF", {OpenMode::Exclusive, true, nullptr});
        table->CreateTag("INVENT_NR", "INVENT_NR");
    }
    t.db.Execute("UPDATE \"F900Y24U.DBF\" SET invent_nr = '   20' WHERE invent_nr = '    2'");
    t.db.Execute("INSERT INTO \"F900Y24U.DBF\" (invent_nr, merker) VALUES ('    7', 'Z')");
    t.db.Execute("DELETE FROM \"F900Y24U.DBF\" WHERE invent_nr = '    3'");
    t.db.Execute(
        "INSERT INTO \"F900Y25U.DBF\" SELECT * FROM \"F900Y24U.DBF\" WHERE (merker <> 'A')");
    for (const char* name : {"F900Y24U.DBF", "F900Y25U.DBF"}) {
        SCOPED_TRACE(name);
        auto table = DbfTable::Open(t.dir / name, {OpenMode::ReadOnly, true, nullptr});
        CdxTag* tag = table->Index()->FindTag("INVENT_NR");
        ASSERT_NE(tag, nullptr);
        EXPECT_NO_THROW(tag->Check());
        std::vector<CdxEntry> expected;
        for (uint32_t recno = 1; recno <= table->RecordCount(); ++recno)
            expected.push_back({table->Read(recno).Bytes().substr(1, 5), recno});
        std::sort(expected.begin(), expected.end(), [](const CdxEntry& a, const CdxEntry& b) {
            return a.key != b.key ? a.key < b.key : a.recno < b.recno;
        });
        const auto entries = tag->Entries();
        ASSERT_EQ(entries.size(), expected.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].key, expected[i].key);
            EXPECT_EQ(entries[i].recno, expected[i].recno);
        }
    }
    EXPECT_EQ(Col(t.db.Execute("SELECT invent_nr FROM \"F900Y25U.DBF\""), "INVENT_NR"),
              "    1|   20|    4|   10|    7");
}

TEST(SqlExecutorTest, TableNamesAreFoundWithoutRegardToCase) {
    SqlTables t;
    const std::string full = (t.dir / "f900y24u.dbf").string();
    for (const std::string& from :
         {std::string("\"f900y24u.dbf\""), std::string("'F900Y24U.DBF'"), std::string("F900Y24U"),
          std::string("\"F900y24U\""), "\"" + full + "\""}) {
        EXPECT_EQ(t.db.Execute("SELECT * FROM " + from).RowCount(), 5u) << from;
    }
    EXPECT_EQ(t.db.TablePath("eafstaxy.dbf"), t.dir / "EAFSTAXY.DBF");
    try {
        t.db.Execute("SELECT * FROM \"F900Y99U.DBF\"");
        FAIL();
    } catch (const SqlError&) {
        FAIL() << "a missing table is not a syntax error";
    } catch (const XbaseError& e) {
        EXPECT_NE(std::string(e.what()).find("F900Y99U.DBF"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("nicht vorhanden"), std::string::npos);
    }
}

TEST(SqlExecutorTest, ParametersNeverBecomeStatementText) {
    SqlTables t;
    Params p;
    p["n"] = Value("900' OR '1' = '1");
    EXPECT_EQ(t.db.Execute("SELECT * FROM \"EAFSTAXY.DBF\" WHERE fnr = :n", p).RowCount(), 0u);
    EXPECT_EQ(
        t.db.Execute("UPDATE \"EAFSTAXY.DBF\" SET firma = :n WHERE fnr = '001'", p).rowsAffected,
        1);
    EXPECT_EQ(Col(t.db.Execute("SELECT firma FROM \"EAFSTAXY.DBF\" WHERE fnr = '001'"), "FIRMA"),
              "900' OR '1' = '1");
    // The same with the literal helper.
    EXPECT_EQ(
        t.db.Execute("SELECT * FROM \"EAFSTAXY.DBF\" WHERE firma = " + Literal("900' OR '1' = '1"))
            .RowCount(),
        1u);
}

TEST(SqlExecutorTest, ScansAcrossManyBlocks) {
    TempDir dir;
    Connection db(dir.Path());
    db.Execute(WithName(kAssetLayout, "GROSS.DBF"));
    auto table = DbfTable::Open(dir / "GROSS.DBF");
    const uint32_t n = 3001;
    for (uint32_t i = 1; i <= n; ++i) {
        Record r = table->NewRecord();
        char nr[8];
        std::snprintf(nr, sizeof nr, "%5u", i);
        r.Set("INVENT_NR", std::string(nr));
        r.Set("MERKER", std::string(i % 10 == 0 ? "A" : "L"));
        r.Set("AFA_BETRAG", Value(i * 0.01));
        r.Set("ZUG_DATUM",
              Value(Date{2000 + static_cast<int>(i % 25), 1 + static_cast<int>(i % 12), 1}));
        table->Append(r);
    }
    for (uint32_t i = 7; i <= n; i += 97) table->Delete(i);
    table.reset();
    double sum = 0;
    uint64_t count2024 = 0;
    uint64_t live = 0;
    for (uint32_t i = 1; i <= n; ++i) {
        if (i >= 7 && (i - 7) % 97 == 0) continue;
        ++live;
        if (i % 10 != 0) sum += i * 0.01;
        if (i % 25 == 24) ++count2024;
    }
    const Result s =
        db.Execute("SELECT SUM(afa_betrag) AS s FROM \"GROSS.DBF\" WHERE (merker <> 'A')");
    EXPECT_NEAR(s.At(0, 0).Number(), sum, 1e-6);
    EXPECT_EQ(
        db.CountRows("SELECT * FROM \"GROSS.DBF\" WHERE (EXTRACT(YEAR FROM zug_datum) = 2024)"),
        count2024);
    EXPECT_EQ(db.Execute("SELECT * FROM \"GROSS.DBF\"").RowCount(), live);
    db.Execute(WithName(kAssetLayout, "KOPIE.DBF"));
    EXPECT_EQ(
        db.Execute("INSERT INTO \"KOPIE.DBF\" SELECT * FROM \"GROSS.DBF\" WHERE (merker <> 'A')")
            .rowsAffected,
        static_cast<int64_t>(live - (n / 10 - 3)));
}

TEST(SqlCommandTest, ConsolePrintsCsvOrTheCount) {
    SqlTables t;
    t.db.Execute("UPDATE \"EAFSTAXY.DBF\" SET firma = 'Huber, \"Bäcker\"' WHERE fnr = '002'");
    t.db.Execute("UPDATE \"F900Y24U.DBF\" SET ansch_wert = 123456789.12 WHERE invent_nr = '    1'");
    const std::string tool = TAVO_DB_TOOL;
    const std::string dir = t.dir.Path().string();
    std::string out;
    EXPECT_EQ(RunCommand(tool + " sql '" + dir +
                             "' \"SELECT fnr, firma FROM 'EAFSTAXY.DBF' WHERE fnr <> :n ORDER BY "
                             "fnr\" --param n=900",
                         &out),
              0);
    EXPECT_EQ(out, "FNR,FIRMA\n001,Apfel KG\n002,\"Huber, \"\"Bäcker\"\"\"\n003,Ärzte Zentrum\n");
    EXPECT_EQ(RunCommand(tool + " sql '" + dir +
                             "' \"SELECT invent_nr, ansch_wert, zug_datum, fbig, abg_datum FROM "
                             "F900Y24U WHERE zug_datum >= :d ORDER BY 1\" --param d:D=01.01.2024",
                         &out),
              0);
    EXPECT_EQ(out,
              "INVENT_NR,ANSCH_WERT,ZUG_DATUM,FBIG,ABG_DATUM\n"
              "    1,123456789.12,15.03.2024,T,\n"
              "    4,800,02.01.2024,T,\n");
    EXPECT_EQ(
        RunCommand(tool + " sql '" + dir +
                       "' \"UPDATE F900Y24U SET rest_nd = :r WHERE merker = 'Z'\" --param r:N=2.5",
                   &out),
        0);
    EXPECT_EQ(out, "2\n");
    EXPECT_EQ(RunCommand(tool + " sql '" + dir + "' \"SELECT * FORM F900Y24U\"", &out), 1);
    EXPECT_NE(out.find("Position 10"), std::string::npos) << out;
    EXPECT_NE(out.find("SELECT * FORM F900Y24U"), std::string::npos) << out;
    EXPECT_EQ(RunCommand(tool + " sql '" + dir + "' \"SELECT 1 FROM F900Y24U\" --param x", &out),
              2);
}

TEST(SqlRecordFilterTest, ConditionsOfTheProgramFilterDatasets) {
    SqlTables t;
    Dataset ds(t.dir / "F900Y24U.DBF", OpenMode::ReadOnly);
    ds.Open();
    ds.SetFilter(MakeRecordPredicate(ds.Table(), "(GRUPPEN_NR = ' 12')"));
    ds.Refresh();
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.RecordAt(0).Get("BEZEICHNUN"), Value("PC"));
    EXPECT_EQ(ds.RecordAt(1).Get("BEZEICHNUN"), Value("Drucker"));

    Params p;
    p["ab"] = Value(Date{2020, 1, 1});
    RecordFilter filter(ds.Table(), "WHERE zug_datum >= :ab AND ansch_wert <> 0", p);
    std::vector<std::string> hits;
    for (uint32_t recno = 1; recno <= ds.Table().RecordCount(); ++recno) {
        const Record r = ds.Table().Read(recno);
        if (filter.Matches(r)) hits.push_back(r.Get("INVENT_NR").Text());
    }
    // The deleted record 6 is for the caller to skip.
    EXPECT_EQ(hits, (std::vector<std::string>{"    1", "    2", "    3", "    4", "    5"}));
    EXPECT_THROW(RecordFilter(ds.Table(), "gibtsnicht = 1"), SqlError);
    EXPECT_THROW(RecordFilter(ds.Table(), "ansch_wert"), SqlError);
    EXPECT_THROW(RecordFilter(ds.Table(), "(merker = 'A'"), SqlError);
}
