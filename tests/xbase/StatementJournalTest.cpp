// Statements are whole: one that fails changes nothing, and one that a crash left unfinished is
// undone (or, for a pack or an index build, completed) by whoever uses the table next.
#include <gtest/gtest.h>

#include <functional>

#include "TestUtil.h"
#include "xbase/CdxIndex.h"
#include "xbase/Dataset.h"
#include "xbase/Journal.h"
#include "xbase/XbaseError.h"
#include "xbase/sql/Connection.h"

using namespace xbase;
using xbase::testing::ReadFileBytes;
using xbase::testing::RunCommand;
using xbase::testing::SampleFields;
using xbase::testing::TempDir;
using xbase::testing::WriteFileBytes;

namespace {

struct Files {
    std::string table;
    std::string index;
    bool operator==(const Files&) const = default;
};

class StatementJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        DbfTable::Create(m_path, SampleFields());
        auto t = DbfTable::Open(m_path, {OpenMode::Exclusive});
        const double values[] = {1, 2, 9999999, 4};
        for (int i = 0; i < 4; ++i) {
            Record r = t->NewRecord();
            r.Set("INVENT_NR", std::to_string(10 + i));
            r.Set("BEZEICHNUN", "Ding " + std::to_string(i));
            r.Set("ANSCH_WERT", values[i]);
            t->Append(r);
        }
        t->CreateTag("INVENT_NR", "INVENT_NR");
        t->CreateTag("BEZ", "BEZEICHNUN");
    }

    Files Snapshot() const { return {ReadFileBytes(m_path), ReadFileBytes(m_cdx)}; }
    void Restore(const Files& files) const {
        WriteFileBytes(m_path, files.table);
        WriteFileBytes(m_cdx, files.index);
    }
    // Nothing but the table and its index is left in the directory.
    void ExpectOnlyTableFiles() const {
        for (const auto& e : std::filesystem::directory_iterator(m_dir.Path())) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "T.DBF" || name == "T.CDX") << "left behind: " << name;
        }
    }
    bool IndexCheckPasses(std::string* out) const {
        return RunCommand(std::string(TAVO_DB_TOOL) + " index " + m_path.string(), out) == 0;
    }

    TempDir m_dir;
    std::filesystem::path m_path = m_dir / "T.DBF";
    std::filesystem::path m_cdx = m_dir / "T.CDX";
    std::filesystem::path m_journal = m_dir / "T.TJN";
};

}  // namespace

TEST(JournalNameTest, TheJournalLiesBesideTheTableUnderANameNoTableMaskMatches) {
    EXPECT_EQ(journal::PathFor("/d/F900Y24U.DBF"), std::filesystem::path("/d/F900Y24U.TJN"));
    EXPECT_EQ(journal::PathFor("/d/f900y24u.dbf"), std::filesystem::path("/d/f900y24u.tjn"));
    EXPECT_EQ(journal::PathFor("EAFSTAXY.DBF"), std::filesystem::path("EAFSTAXY.TJN"));
}

TEST_F(StatementJournalTest, AStatementThatFailsHalfWayHasChangedNothing) {
    // A second tag as another program may write it: unique, which this engine cannot maintain.
    auto makeBezUnique = [&] {
        std::string bytes = ReadFileBytes(m_cdx);
        const size_t expression = bytes.find(std::string("BEZEICHNUN\0", 11));
        ASSERT_NE(expression, std::string::npos);
        ASSERT_EQ(expression % 512, 0u);
        bytes[expression - 512 + 14] = 0x61;
        WriteFileBytes(m_cdx, bytes);
    };
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> run;
    };
    sql::Connection connection(m_dir.Path());
    const Case cases[] = {
        {"UPDATE whose third record does not fit", [] {},
         [&] {
             connection.Execute("UPDATE T SET ANSCH_WERT = ANSCH_WERT * 1000, BEZEICHNUN = 'x'");
         }},
        {"INSERT into a table with a foreign unique tag", makeBezUnique,
         [&] { connection.Execute("INSERT INTO T (INVENT_NR, BEZEICHNUN) VALUES ('99', 'neu')"); }},
        {"INSERT … SELECT into a table with a foreign unique tag", makeBezUnique,
         [&] { connection.Execute("INSERT INTO T SELECT * FROM T"); }},
        {"UPDATE of a key in a table with a foreign unique tag", makeBezUnique,
         [&] { connection.Execute("UPDATE T SET BEZEICHNUN = 'y' WHERE INVENT_NR = '12'"); }},
        {"a dataset's post into a table with a foreign unique tag", makeBezUnique,
         [&] {
             Dataset ds(m_path);
             ds.Open();
             ds.Append();
             ds.SetFieldValue("INVENT_NR", Value("77"));
             ds.Post();
         }},
        {"a statement given up before its end", [] {},
         [&] {
             auto t = DbfTable::Open(m_path);
             DbfTable::Statement statement = t->BeginStatement();
             Record r = t->NewRecord();
             r.Set("INVENT_NR", "55");
             t->Append(r);
             t->Delete(1);
             r = t->Read(2);
             r.Set("INVENT_NR", "01");
             t->Write(2, r);
             EXPECT_EQ(t->RecordCount(), 5u);  // the statement sees its own changes
             EXPECT_TRUE(t->IsDeleted(1));
             EXPECT_EQ(t->Read(5).Get("INVENT_NR"), Value("55"));
             throw XbaseError(m_path.string(), "abgebrochen");
         }},
    };
    const Files original = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restore(original);
        c.prepare();
        const Files before = Snapshot();
        EXPECT_THROW(c.run(), XbaseError);
        EXPECT_TRUE(Snapshot() == before);
        ExpectOnlyTableFiles();
    }
    Restore(original);
    std::string out;
    EXPECT_TRUE(IndexCheckPasses(&out)) << out;
}

TEST_F(StatementJournalTest, AnUnfinishedStatementIsUndoneByWhoeverUsesTheTableNext) {
    const Files before = Snapshot();
    {
        sql::Connection connection(m_dir.Path());
        connection.Execute("UPDATE T SET INVENT_NR = 'A' WHERE ANSCH_WERT < 3");
        connection.Execute("INSERT INTO T SELECT * FROM T");
    }
    const Files after = Snapshot();
    ASSERT_FALSE(after == before);
    // What a statement that was killed half-way leaves: its files changed, and its journal.
    journal::Undo undo;
    undo.tableLength = before.table.size();
    undo.indexLength = before.index.size();
    undo.entries.push_back({journal::kTableFile, 0, before.table});
    undo.entries.push_back({journal::kIndexFile, 0, before.index});

    struct Case {
        const char* who;
        std::function<void()> use;
        bool openEarlier = false;
    };
    std::unique_ptr<DbfTable> openedEarlier;
    const Case cases[] = {
        {"a shared open", [&] { DbfTable::Open(m_path); }},
        {"a read-only open", [&] { DbfTable::Open(m_path, {OpenMode::ReadOnly}); }},
        {"an exclusive open", [&] { DbfTable::Open(m_path, {OpenMode::Exclusive}); }},
        {"the next read of a table opened before", [&] { openedEarlier->Read(1); }, true},
        {"the next statement of a table opened before",
         [&] {
             // Undone first, then the statement runs on the table as it was.
             Record r = openedEarlier->NewRecord();
             r.Set("INVENT_NR", "Z");
             EXPECT_EQ(openedEarlier->Append(r), 5u);
             openedEarlier.reset();
             auto t = DbfTable::Open(m_path);
             EXPECT_EQ(t->RecordCount(), 5u);
             EXPECT_EQ(t->Read(1).Get("INVENT_NR"), Value("10"));
             t.reset();
             Restore(before);
         },
         true},
        {"a tag-ordered dataset",
         [&] {
             Dataset ds(m_path);
             ds.SetIndexTag("INVENT_NR");
             ds.Open();
             EXPECT_EQ(ds.RecordCount(), 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        Restore(before);
        if (c.openEarlier) openedEarlier = DbfTable::Open(m_path);
        Restore(after);
        journal::Write(m_journal, undo, false);
        c.use();
        EXPECT_TRUE(Snapshot() == before);
        ExpectOnlyTableFiles();
        openedEarlier.reset();
    }

    // A journal that was not written to its end belongs to a statement that had not begun to
    // write: it is dropped and the table stays as it is.
    journal::Write(m_journal, undo, false);
    std::string cut = ReadFileBytes(m_journal);
    cut.pop_back();
    Restore(before);
    WriteFileBytes(m_journal, cut);
    DbfTable::Open(m_path);
    EXPECT_TRUE(Snapshot() == before);
    ExpectOnlyTableFiles();
}

TEST_F(StatementJournalTest, AnUnfinishedIndexBuildIsCompletedByTheNextOpen) {
    // The new index was written completely beside the old one and the journal names the steps
    // left: what a kill after the journal of an index build leaves behind.
    std::filesystem::copy_file(m_cdx, m_dir / "T.CDX.$new");
    WriteFileBytes(m_cdx, "");  // the old index, ruined
    journal::Redo redo;
    redo.steps.push_back({journal::RedoStep::Rename, "T.CDX.$new", "T.CDX", 0, {}});
    redo.steps.push_back({journal::RedoStep::Remove, "T.MDX", {}, 0, {}});
    redo.steps.push_back({journal::RedoStep::WriteTable, {}, {}, 28, std::string(1, '\x01')});
    journal::Write(m_journal, redo, false);
    auto t = DbfTable::Open(m_path);  // shared: completing takes the table alone for a moment
    ASSERT_NE(t->Index(), nullptr);
    EXPECT_EQ(t->TagNames(), (std::vector<std::string>{"BEZ", "INVENT_NR"}));
    t.reset();
    ExpectOnlyTableFiles();
    std::string out;
    EXPECT_TRUE(IndexCheckPasses(&out)) << out;
}

TEST_F(StatementJournalTest, AScratchTableIsWrittenWithoutAJournal) {
    const auto appendOne = [](DbfTable& t, const char* number) {
        Record r = t.NewRecord();
        r.Set("INVENT_NR", number);
        t.Append(r);
    };
    {
        auto t = DbfTable::Open(m_path, {OpenMode::Exclusive});
        appendOne(*t, "50");
        EXPECT_TRUE(std::filesystem::exists(m_journal));  // a writer keeps its journal
    }
    const std::filesystem::path scratchPath = m_dir / "S.DBF";
    DbfTable::Create(scratchPath, SampleFields());
    OpenOptions options{OpenMode::Exclusive, false, nullptr};
    options.scratch = true;
    {
        auto t = DbfTable::Open(scratchPath, options);
        for (const char* number : {"1", "2", "3"}) appendOne(*t, number);
        EXPECT_FALSE(std::filesystem::exists(m_dir / "S.TJN"));
    }
    auto t = DbfTable::Open(scratchPath, {OpenMode::ReadOnly});
    ASSERT_EQ(t->RecordCount(), 3u);
    EXPECT_EQ(t->Read(3).Get("INVENT_NR"), Value("3"));
}
