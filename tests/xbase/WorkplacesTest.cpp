// Several workplaces on one table, as real processes: record locks, bounded waits, a pack
// while others insert, a reader in tag order while another process writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "ChildProcess.h"
#include "TestUtil.h"
#include "xbase/CdxIndex.h"
#include "xbase/Dataset.h"
#include "xbase/EngineSettings.h"
#include "xbase/XbaseError.h"
#include "xbase/sql/Connection.h"

using namespace xbase;
using xbase::testing::Channel;
using xbase::testing::ChildProcess;
using xbase::testing::ReadFileBytes;
using xbase::testing::RunCommand;
using xbase::testing::SampleFields;
using xbase::testing::TempDir;

namespace {

// An indexed table with the given inventory numbers in this order.
std::filesystem::path IndexedTable(const TempDir& dir, const std::vector<std::string>& keys) {
    const auto path = dir / "F001Y24U.DBF";
    DbfTable::Create(path, SampleFields());
    auto t = DbfTable::Open(path, {OpenMode::Exclusive});
    for (const auto& key : keys) {
        Record r = t->NewRecord();
        r.Set("INVENT_NR", key);
        r.Set("BEZEICHNUN", "Gerät " + key);
        r.Set("ANSCH_WERT", 100.0);
        t->Append(r);
    }
    t->CreateTag("INVENT_NR", "INVENT_NR");
    return path;
}

std::string Text(const std::filesystem::path& path, uint32_t recno, const char* field) {
    return DbfTable::Open(path, {OpenMode::ReadOnly})->Read(recno).Get(field).ToString();
}

bool IndexCheckPasses(const std::filesystem::path& path, std::string* out) {
    return RunCommand(std::string(TAVO_DB_TOOL) + " index " + path.string(), out) == 0;
}

EngineSettings WithLockWait(std::chrono::milliseconds wait) {
    EngineSettings s = CurrentEngineSettings();
    s.lockWait = wait;
    return s;
}

}  // namespace

TEST(WorkplacesTest, TwoUsersOnOneRecordGetTheMessageOnDifferentRecordsBothKeepTheirWork) {
    TempDir dir;
    const auto path = IndexedTable(dir, {"10", "20"});
    Dataset mine(path);
    mine.Open();
    mine.Edit();  // record 1
    mine.SetFieldValue("BEZEICHNUN", Value("Schreibtisch"));

    ChildProcess other([&](const Channel& talk) {
        Dataset ds(path);
        ds.Open();
        try {
            ds.Edit();
            return 1;  // the lock of record 1 was not respected
        } catch (const RecordLockedError& e) {
            if (std::string(e.what()) != "Datensatz wird von einem anderen Benutzer bearbeitet")
                return 2;
        }
        if (ds.GetState() != Dataset::State::Browse) return 3;
        ds.Next();  // record 2 is free
        ds.Edit();
        ds.SetFieldValue("BEZEICHNUN", Value("Stuhl"));
        ds.Post();
        talk.Send('p');
        talk.Receive();  // the first user has posted
        ds.First();
        ds.Edit();  // free now, and read afresh
        const bool fresh = ds.FieldValue("BEZEICHNUN") == Value("Schreibtisch");
        ds.Cancel();
        return fresh ? 0 : 4;
    });
    ASSERT_TRUE(other.Started());
    ASSERT_EQ(other.Talk().Receive(), 'p');
    mine.Post();
    other.Talk().Send('g');
    EXPECT_EQ(other.Wait(), 0);

    EXPECT_EQ(Text(path, 1, "BEZEICHNUN"), "Schreibtisch");
    EXPECT_EQ(Text(path, 2, "BEZEICHNUN"), "Stuhl");
    std::string out;
    EXPECT_TRUE(IndexCheckPasses(path, &out)) << out;
}

TEST(WorkplacesTest, UpdateAndDeleteRespectRecordLocksAndChangeNothingWhenTheyGiveUp) {
    TempDir dir;
    const auto path = IndexedTable(dir, {"1", "2", "3"});
    const auto cdx = dir / "F001Y24U.CDX";
    ScopedEngineSettings settings(WithLockWait(std::chrono::milliseconds(200)));
    Dataset editing(path);
    editing.Open();
    editing.Next();
    editing.Edit();  // a user edits record 2
    const std::string tableBefore = ReadFileBytes(path);
    const std::string indexBefore = ReadFileBytes(cdx);

    sql::Connection connection(dir.Path());
    for (const char* statement :
         {"UPDATE F001Y24U SET INVENT_NR = 'X'", "DELETE FROM F001Y24U WHERE ANSCH_WERT > 0"}) {
        try {
            connection.Execute(statement);
            ADD_FAILURE() << statement << " did not wait for the edited record";
        } catch (const LockError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(path.string()), std::string::npos) << what;
            EXPECT_NE(what.find("Datensatz 2 wird von einem anderen Benutzer bearbeitet"),
                      std::string::npos)
                << what;
        }
        // Records 1 and 3 were free, yet the statement changed nothing at all.
        EXPECT_EQ(ReadFileBytes(path), tableBefore) << statement;
        EXPECT_EQ(ReadFileBytes(cdx), indexBefore) << statement;
    }
    // Statements on the other records go ahead.
    EXPECT_EQ(connection.Execute("UPDATE F001Y24U SET BEZEICHNUN = 'frei' WHERE INVENT_NR <> '2'")
                  .rowsAffected,
              2);
    editing.Cancel();
    EXPECT_EQ(connection.Execute("DELETE FROM F001Y24U").rowsAffected, 3);
}

TEST(WorkplacesTest, AStoppedWriterHoldsOthersOnlyForTheLockWait) {
    TempDir dir;
    const auto path = IndexedTable(dir, {"1", "2"});
    ChildProcess writer([&](const Channel& talk) {
        auto t = DbfTable::Open(path);
        DbfTable::Statement statement = t->BeginStatement();
        Record r = t->NewRecord();
        r.Set("INVENT_NR", "W");
        t->Append(r);
        talk.Send('l');  // holds the write lock now
        talk.Receive();
        statement.Commit();
        return 0;
    });
    ASSERT_TRUE(writer.Started());
    ASSERT_EQ(writer.Talk().Receive(), 'l');
    writer.Signal(SIGSTOP);

    auto t = DbfTable::Open(path);
    {
        ScopedEngineSettings settings(WithLockWait(std::chrono::milliseconds(300)));
        Record r = t->NewRecord();
        r.Set("INVENT_NR", "X");
        try {
            t->Append(r);
            ADD_FAILURE() << "the append did not wait for the stopped writer";
        } catch (const LockError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(path.string() + ": ", 0), 0u) << what;
            EXPECT_NE(what.find("an einem anderen Arbeitsplatz gesperrt"), std::string::npos)
                << what;
            EXPECT_NE(what.find("nach 0,3 Sekunden Wartezeit"), std::string::npos) << what;
        }
        // Readers are not held up by a writer that has not begun to write.
        EXPECT_EQ(t->RecordCount(), 2u);
        EXPECT_EQ(t->Read(2).Get("INVENT_NR"), Value("2"));
    }
    writer.Signal(SIGCONT);
    writer.Talk().Send('c');
    EXPECT_EQ(writer.Wait(), 0);
    Record r = t->NewRecord();
    r.Set("INVENT_NR", "X");
    EXPECT_EQ(t->Append(r), 4u);
    EXPECT_EQ(t->Read(3).Get("INVENT_NR"), Value("W"));
}

TEST(WorkplacesTest, InsertsWhileAnotherWorkplacePacksAreAllKept) {
    TempDir dir;
    std::vector<std::string> packed;
    for (int i = 0; i < 60; ++i) packed.push_back("P" + std::to_string(i));
    const auto path = IndexedTable(dir, packed);
    constexpr int kInserts = 150;

    ChildProcess inserter([&](const Channel& talk) {
        sql::Connection connection(dir.Path());
        std::string outcome;
        for (int i = 0; i < kInserts; ++i) {
            try {
                connection.Execute("INSERT INTO F001Y24U (INVENT_NR, ANSCH_WERT) VALUES ('C" +
                                   std::to_string(i) + "', 1)");
                outcome += '+';
            } catch (const std::exception&) {
                outcome += '-';
            }
        }
        for (char c : outcome) talk.Send(c);
        return 0;
    });
    ASSERT_TRUE(inserter.Started());
    // Meanwhile: delete one of the P records and pack, again and again.
    int packs = 0;
    for (size_t round = 0; round < packed.size() && !inserter.Ended(); ++round) {
        try {
            auto t = DbfTable::Open(path, {OpenMode::Exclusive});
            for (uint32_t r = 1; r <= t->RecordCount(); ++r) {
                if (t->Read(r).Get("INVENT_NR") == Value(packed[round])) t->Delete(r);
            }
            t->Pack();
            ++packs;
        } catch (const LockError&) {
            // the inserter had the table open: try again
        }
    }
    std::string outcome;
    for (int i = 0; i < kInserts; ++i) outcome += inserter.Talk().Receive();
    EXPECT_EQ(inserter.Wait(), 0);
    EXPECT_GT(packs, 0);

    std::map<std::string, int> seen;
    auto t = DbfTable::Open(path, {OpenMode::ReadOnly});
    t->ScanRaw([&](uint32_t recno, const char* rec) {
        if (rec[0] != '*') ++seen[t->Read(recno).Get("INVENT_NR").Text()];
    });
    for (int i = 0; i < kInserts; ++i) {
        const std::string key = "C" + std::to_string(i);
        EXPECT_EQ(seen[key], outcome[i] == '+' ? 1 : 0)
            << key << (outcome[i] == '+' ? " reported done" : " reported failed");
    }
    std::string out;
    EXPECT_TRUE(IndexCheckPasses(path, &out)) << out;
}

TEST(WorkplacesTest, AReaderInTagOrderSeesEveryCompletedChangeOfAnotherProcess) {
    TempDir dir;
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) keys.push_back("K" + std::to_string(1000 + (i * 37) % 40));
    const auto path = IndexedTable(dir, keys);
    Dataset reader(path);
    reader.SetIndexTag("INVENT_NR");
    reader.Open();
    ASSERT_EQ(reader.RecordCount(), 40);
    auto seeker = DbfTable::Open(path, {OpenMode::ReadOnly});
    CdxTag* byKey = seeker->Index()->FindTag("INVENT_NR");
    EXPECT_FALSE(byKey->Seek("A0001")->Key().rfind("A0001", 0) == 0);

    // Appends by another process appear at the next Refresh, in key order.
    ChildProcess one([&](const Channel&) {
        auto t = DbfTable::Open(path);
        Record r = t->NewRecord();
        r.Set("INVENT_NR", "A0001");  // first in key order
        t->Append(r);
        return 0;
    });
    ASSERT_EQ(one.Wait(), 0);
    reader.Refresh();
    ASSERT_EQ(reader.RecordCount(), 41);
    reader.First();
    EXPECT_EQ(reader.FieldValue("INVENT_NR"), Value("A0001"));
    // A seek of a table opened before the append finds it too.
    const auto found = byKey->Seek("A0001");
    ASSERT_TRUE(found->Valid());
    EXPECT_EQ(found->RecNo(), 41u);

    // A writer that appends and deletes without pause; every view of the reader is whole.
    ChildProcess writer([&](const Channel&) {
        auto t = DbfTable::Open(path);
        std::mt19937 rng(5);
        for (int i = 0; i < 400; ++i) {
            Record r = t->NewRecord();
            r.Set("INVENT_NR", "N" + std::to_string(rng() % 10000));
            const uint32_t recno = t->Append(r);
            if (i % 3 == 0) t->Delete(1 + rng() % recno);
        }
        return 0;
    });
    ASSERT_TRUE(writer.Started());
    auto raw = DbfTable::Open(path, {OpenMode::ReadOnly});
    CdxTag* tag = raw->Index()->FindTag("INVENT_NR");
    int views = 0;
    bool done = false;
    while (!done) {
        done = writer.Ended();  // one more view after the end
        reader.Refresh();
        std::string previous;
        for (reader.First(); !reader.Eof(); reader.Next()) {
            const std::string key = reader.FieldValue("INVENT_NR").Text();
            ASSERT_LE(previous, key) << "view " << views;
            previous = key;
        }
        // A cursor walking the tag while the writer goes on: keys never go back.
        std::string last;
        size_t steps = 0;
        for (auto c = tag->First(); c->Valid(); c->Next(), ++steps) {
            ASSERT_LE(last, c->Key()) << "view " << views;
            last = c->Key();
        }
        EXPECT_GE(steps, 40u);
        ++views;
    }
    EXPECT_EQ(writer.Wait(), 0);
    // The last view holds exactly the records that are not deleted.
    int live = 0;
    raw->ScanRaw([&](uint32_t, const char* rec) { live += rec[0] != '*'; });
    EXPECT_EQ(reader.RecordCount(), live);
    std::string out;
    EXPECT_TRUE(IndexCheckPasses(path, &out)) << out;
}
