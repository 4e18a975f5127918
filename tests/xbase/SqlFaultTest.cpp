// Faults while a statement runs: arithmetic that has no result, values that do not fit, and
// errors that name the statement and the table file.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "TestUtil.h"
#include "xbase/sql/Connection.h"
#include "xbase/sql/RecordFilter.h"
#include "xbase/sql/SqlError.h"

using namespace xbase;
using namespace xbase::sql;
using xbase::testing::ReadFileBytes;
using xbase::testing::TempDir;

namespace {

struct FaultTable {
    TempDir dir;
    Connection db{dir.Path()};
    std::string file = (dir / "W.DBF").string();

    FaultTable() {
        db.Execute(
            "CREATE TABLE \"W.DBF\" (NR char(3), WERT numeric(12,0), TEIL numeric(5,0), "
            "AM date)");
        db.Execute(
            "INSERT INTO \"W.DBF\" (nr, wert, teil, am) VALUES ('1', 90000000, 2, "
            "'01.01.2024'), ('2', 90000000, 0, '15.06.2024'), ('3', 10, 5, '31.12.2024')");
    }
    std::string Bytes() const { return ReadFileBytes(dir / "W.DBF"); }
};

}  // namespace

TEST(SqlFaultTest, ArithmeticWithoutResultStopsTheStatementAndChangesNothing) {
    FaultTable t;
    const std::string before = t.Bytes();
    struct Case {
        std::string statement;
        const char* message;
    };
    const std::string w = "\"W.DBF\"";
    const Case cases[] = {
        {"SELECT wert / teil FROM " + w, "Division durch Null"},
        {"SELECT nr FROM " + w + " WHERE wert / teil > 1", "Division durch Null"},
        {"SELECT nr FROM " + w + " WHERE 1 = 0 AND 1 / 0 = 1", "Division durch Null"},
        {"SELECT COUNT(*) FROM " + w + " GROUP BY nr HAVING SUM(wert) / SUM(teil) > 0",
         "Division durch Null"},
        {"UPDATE " + w + " SET wert = wert / teil", "Division durch Null"},
        {"UPDATE " + w + " SET wert = 0 WHERE wert / teil > 0", "Division durch Null"},
        {"DELETE FROM " + w + " WHERE wert / teil > 0", "Division durch Null"},
        {"INSERT INTO " + w + " (nr, wert) VALUES ('4', 100 / 0)", "Division durch Null"},
        {"INSERT INTO " + w + " (nr, wert) SELECT nr, wert / teil FROM " + w,
         "Division durch Null"},
        {"SELECT wert * 1e300 * 1e10 FROM " + w, "Rechenüberlauf"},
        {"SELECT 0 - wert * 1e300 - wert * 1e300 FROM " + w, "Rechenüberlauf"},
        {"SELECT SUM(wert * 1e300) FROM " + w, "Rechenüberlauf"},
        {"SELECT AVG(wert * 1e300) FROM " + w, "Rechenüberlauf"},
        {"SELECT am + 3000000 FROM " + w, "Datum außerhalb"},
        {"SELECT am - 1e300 FROM " + w, "Datum außerhalb"},
        {"UPDATE " + w + " SET am = am - 800000 WHERE nr = '3'", "Datum außerhalb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        try {
            t.db.Execute(c.statement);
            ADD_FAILURE() << "no error";
        } catch (const SqlError& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(e.Statement(), c.statement);
            EXPECT_EQ(e.Path(), t.file);
            EXPECT_NE(std::string(e.what()).find(c.statement), std::string::npos);
        }
        EXPECT_EQ(t.Bytes(), before);
    }
    // The position is that of the operation that failed.
    const std::string division = "SELECT nr FROM \"W.DBF\" WHERE wert / teil > 1";
    try {
        t.db.Execute(division);
        ADD_FAILURE() << "no error";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.Position(), division.find('/') + 1);
    }
    // A guarded division and NULL operands are no fault.
    EXPECT_EQ(
        t.db.Execute("SELECT nr FROM \"W.DBF\" WHERE teil <> 0 AND wert / teil > 1").RowCount(),
        2u);
    EXPECT_EQ(t.db.Execute("SELECT nr FROM \"W.DBF\" WHERE wert / NULL > 1").RowCount(), 0u);
}

TEST(SqlFaultTest, ValuesThatDoNotFitNameTheStatementAndTheFile) {
    FaultTable t;
    const std::string before = t.Bytes();
    const std::string statement = "UPDATE \"W.DBF\" SET teil = wert WHERE nr <> '3'";
    try {
        t.db.Execute(statement);
        ADD_FAILURE() << "no error";
    } catch (const ValueError& e) {
        const std::string what = e.what();
        EXPECT_EQ(e.Path(), t.file);
        EXPECT_EQ(what.find(t.file), 0u) << what;
        EXPECT_NE(what.find("TEIL"), std::string::npos) << what;
        EXPECT_NE(what.find(statement), std::string::npos) << what;
    }
    EXPECT_EQ(t.Bytes(), before);
    // A parameter is a value like any other: one that is no finite number is refused.
    Params p;
    p["x"] = Value(std::numeric_limits<double>::infinity());
    EXPECT_THROW(t.db.Execute("UPDATE \"W.DBF\" SET wert = :x", p), SqlError);
    p["x"] = Value(std::nan(""));
    EXPECT_THROW(t.db.Execute("SELECT nr FROM \"W.DBF\" WHERE wert > :x", p), SqlError);
    EXPECT_EQ(t.Bytes(), before);
}

TEST(SqlFaultTest, SqlErrorsNameTheTableFile) {
    FaultTable t;
    struct Case {
        std::string statement;
        std::string path;
    };
    const Case cases[] = {
        // A statement that does not parse names the directory it was to run in.
        {"SELECT * FORM \"W.DBF\"", t.dir.Path().string()},
        {"SELECT gibtsnicht FROM \"W.DBF\"", t.file},
        {"SELECT nr FROM \"w.dbf\" WHERE am = 'kein Datum'", t.file},
        {"UPDATE W SET nix = 1", t.file},
        {"INSERT INTO \"W.DBF\" (nr) VALUES (1)", t.file},
        {"CREATE TABLE \"X.DBF\" (A char(1e40))", t.dir.Path().string()},
        {"CREATE TABLE \"X.DBF\" (A char(-3))", t.dir.Path().string()},
        {"CREATE TABLE \"X.DBF\" (A numeric(12, 2.5))", t.dir.Path().string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        try {
            t.db.Execute(c.statement);
            ADD_FAILURE() << "no error";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.Path(), c.path);
            EXPECT_EQ(std::string(e.what()).find(c.path + ": SQL-Fehler an Position "), 0u)
                << e.what();
        }
    }
    try {
        t.db.CountRows("SELECT * FROM \"W.DBF\" WHERE wert / teil > 1");
        ADD_FAILURE() << "no error";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.Path(), t.file);
    }
    // Filters of datasets name their table the same way, also when a record fails.
    auto table = DbfTable::Open(t.dir / "W.DBF", {OpenMode::ReadOnly, false, nullptr});
    try {
        RecordFilter bad(*table, "gibtsnicht = 1");
        ADD_FAILURE() << "no error";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.Path(), t.file);
    }
    RecordFilter filter(*table, "wert / teil > 1");
    EXPECT_TRUE(filter.Matches(table->Read(1)));
    try {
        filter.Matches(table->Read(2));
        ADD_FAILURE() << "no error";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.Path(), t.file);
        EXPECT_EQ(e.Message(), "Division durch Null");
    }
}
