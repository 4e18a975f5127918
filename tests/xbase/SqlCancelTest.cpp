// Stopping a statement: the caller's cancel check between rows, and the limit of a join whose
// condition does not tie its tables together.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TestUtil.h"
#include "xbase/sql/Connection.h"
#include "xbase/sql/SqlError.h"

using namespace xbase;
using namespace xbase::sql;
using xbase::testing::ReadFileBytes;
using xbase::testing::TempDir;

namespace {

// Two tables A and B of `rows` records: NR '    1'..., and KEY the number modulo 10.
struct TwoTables {
    TempDir dir;
    Connection db{dir.Path()};

    explicit TwoTables(int rows) {
        for (const char* name : {"A.DBF", "B.DBF"}) {
            db.Execute(std::string("CREATE TABLE \"") + name +
                       "\" (NR char(5), KEY numeric(3,0), TXT char(20))");
            auto table = DbfTable::Open(dir / name);
            for (int i = 1; i <= rows; ++i) {
                Record r = table->NewRecord();
                char nr[8];
                std::snprintf(nr, sizeof nr, "%5d", i);
                r.Set("NR", std::string(nr));
                r.Set("KEY", Value(static_cast<double>(i % 10)));
                r.Set("TXT", std::string("Zeile ") + nr);
                table->Append(r);
            }
        }
    }
};

// A cancel check that answers true from its n-th call on, and counts its calls.
struct CancelAfter {
    int calls = 0;
    int at;
    explicit CancelAfter(int n) : at(n) {}
    std::function<bool()> Check() {
        return [this] { return ++calls >= at; };
    }
};

}  // namespace

TEST(SqlCancelTest, ACancelledStatementStopsBetweenRowsAndWritesNothing) {
    TwoTables t(3000);
    const std::string before = ReadFileBytes(t.dir / "A.DBF");
    const std::string statements[] = {
        "SELECT * FROM \"A.DBF\"",
        "SELECT key, COUNT(*) FROM \"A.DBF\" GROUP BY key",
        "UPDATE \"A.DBF\" SET txt = 'neu'",
        "DELETE FROM \"A.DBF\" WHERE key = 3",
        "INSERT INTO \"A.DBF\" (nr) SELECT txt FROM \"B.DBF\"",
    };
    for (const std::string& statement : statements) {
        SCOPED_TRACE(statement);
        CancelAfter cancel(3);
        t.db.SetCancelCheck(cancel.Check());
        try {
            t.db.Execute(statement);
            ADD_FAILURE() << "not cancelled";
        } catch (const StatementCancelled& e) {
            EXPECT_EQ(e.Path(), (t.dir / "A.DBF").string());
        }
        EXPECT_EQ(cancel.calls, 3);
        EXPECT_EQ(ReadFileBytes(t.dir / "A.DBF"), before);
    }
    // A check that never answers true leaves the statements alone.
    CancelAfter never(1 << 30);
    t.db.SetCancelCheck(never.Check());
    EXPECT_EQ(t.db.Execute("UPDATE \"A.DBF\" SET txt = 'neu' WHERE key = 3").rowsAffected, 300);
    EXPECT_EQ(t.db.CountRows("SELECT * FROM \"A.DBF\" WHERE txt = 'neu'"), 300u);
    EXPECT_GT(never.calls, 0);
}

TEST(SqlCancelTest, CancelReachesAJoinWithoutAUsableCondition) {
    TwoTables t(400);
    // 400 rows read from each table ask the check about three times; the 160,000 pairs of the
    // join ask it hundreds of times.
    CancelAfter cancel(20);
    t.db.SetCancelCheck(cancel.Check());
    EXPECT_THROW(t.db.Execute("SELECT COUNT(*) FROM \"A.DBF\" a INNER JOIN \"B.DBF\" b ON "
                              "TRIM(a.nr) <> TRIM(b.nr)"),
                 StatementCancelled);
    EXPECT_EQ(cancel.calls, 20);
}

TEST(SqlCancelTest, AJoinThatGrowsBeyondTheLimitStopsWithAnError) {
    TwoTables t(400);
    t.db.SetJoinLimit(100000);
    const std::string tooBig[] = {
        "SELECT a.nr, b.nr FROM \"A.DBF\" a INNER JOIN \"B.DBF\" b ON 1 = 1",
        "SELECT COUNT(*) FROM \"A.DBF\" a LEFT OUTER JOIN \"B.DBF\" b ON a.nr <> b.nr",
        // An equality that ties every row of A to a tenth of B is still too much.
        "SELECT a.*, b.* FROM \"A.DBF\" a INNER JOIN \"B.DBF\" b ON a.key = b.key",
    };
    for (const std::string& statement : tooBig) {
        SCOPED_TRACE(statement);
        try {
            t.db.Execute(statement);
            ADD_FAILURE() << "no error";
        } catch (const SqlError& e) {
            EXPECT_NE(e.Message().find("Verknüpfung zu groß: mehr als 100.000 Zeilenpaare"),
                      std::string::npos)
                << e.what();
            EXPECT_EQ(e.Position(), statement.find("\"B.DBF\"") + 1);
            EXPECT_EQ(e.Path(), (t.dir / "A.DBF").string());
        }
    }
    // Joins that tie each row to few others stay well within it.
    const Result r = t.db.Execute(
        "SELECT a.nr, b.txt FROM \"A.DBF\" a INNER JOIN \"B.DBF\" b ON a.nr = b.nr WHERE a.key "
        "= 3 ORDER BY a.nr");
    EXPECT_EQ(r.RowCount(), 40u);
    EXPECT_EQ(t.db.CountRows("SELECT * FROM \"A.DBF\" a INNER JOIN \"B.DBF\" b ON a.key = b.key "
                             "AND a.nr = b.nr"),
              400u);
    // Without a limit the whole product is built.
    t.db.SetJoinLimit(0);
    EXPECT_EQ(
        t.db.Execute("SELECT COUNT(*) FROM \"A.DBF\" a INNER JOIN \"B.DBF\" b ON 1 = 1").At(0, 0),
        Value(160000.0));
}
