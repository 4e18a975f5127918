#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestUtil.h"
#include "xbase/CdxIndex.h"
#include "xbase/Dataset.h"
#include "xbase/XbaseError.h"

using namespace xbase;
using xbase::testing::RunCommand;
using xbase::testing::SampleFields;
using xbase::testing::TempDir;
using xbase::testing::WriteFileBytes;

namespace {

std::filesystem::path IndexedTable(const TempDir& dir) {
    const auto path = dir / "F001Y24U.DBF";
    DbfTable::Create(path, SampleFields());
    auto t = DbfTable::Open(path, {OpenMode::Exclusive});
    t->CreateTag("INVENT_NR", "INVENT_NR");
    return path;
}

std::vector<std::string> Column(Dataset& ds, const char* field) {
    std::vector<std::string> out;
    for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldValue(field).ToString());
    return out;
}

}  // namespace

TEST(DatasetTest, EditingThroughTheDatasetKeepsTableAndIndexCurrent) {
    TempDir dir;
    const auto path = IndexedTable(dir);
    Dataset ds(path);
    ds.SetIndexTag("INVENT_NR");
    ds.Open();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Bof() && ds.Eof());

    for (const char* nr : {"30", "10", "20"}) {
        ds.Append();
        EXPECT_EQ(ds.GetState(), Dataset::State::Insert);
        ds.SetFieldValue("INVENT_NR", Value(nr));
        ds.SetFieldValue("BEZEICHNUN", Value(std::string("Gerät ") + nr));
        ds.SetFieldValue("ANSCH_WERT", Value(100.0));
        ds.Post();
        EXPECT_EQ(ds.FieldValue("INVENT_NR"), Value(nr));  // the posted record is current
    }
    EXPECT_EQ(Column(ds, "INVENT_NR"), (std::vector<std::string>{"10", "20", "30"}));

    // Cancel leaves the file untouched.
    ds.First();
    ds.Edit();
    ds.SetFieldValue("BEZEICHNUN", Value("verworfen"));
    ds.Cancel();
    EXPECT_EQ(ds.FieldValue("BEZEICHNUN"), Value("Gerät 10"));
    ds.Append();
    ds.SetFieldValue("INVENT_NR", Value("99"));
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 3);

    // A key change moves the record in index order; a second reader sees it at once.
    ds.First();
    ds.Edit();
    ds.SetFieldValue("INVENT_NR", Value("40"));
    ds.SetFieldValue("ANSCH_WERT", Value(1234.56));
    ds.Post();
    EXPECT_EQ(ds.Row(), 2);
    Dataset other(path);
    other.SetIndexTag("INVENT_NR");
    other.Open();
    EXPECT_EQ(Column(other, "INVENT_NR"), (std::vector<std::string>{"20", "30", "40"}));

    // Delete hides the record.
    ds.First();
    ds.Delete();
    EXPECT_EQ(Column(ds, "INVENT_NR"), (std::vector<std::string>{"30", "40"}));
    ds.Close();
    other.Close();

    std::string out;
    EXPECT_EQ(RunCommand(std::string(TAVO_DB_TOOL) + " index " + path.string(), &out), 0) << out;
    const std::string script = dir / "read.py";
    WriteFileBytes(script,
                   "import sys\nfrom dbfread import DBF\n"
                   "for r in DBF(sys.argv[1], encoding='cp850'):\n"
                   "    print(r['INVENT_NR'], r['BEZEICHNUN'], r['ANSCH_WERT'])\n");
    ASSERT_EQ(RunCommand("/usr/bin/python3 " + script + " " + path.string(), &out), 0) << out;
    EXPECT_EQ(out, "30 Gerät 30 100.0\n40 Gerät 10 1234.56\n");
}

TEST(DatasetTest, FilterAndPhysicalOrder) {
    TempDir dir;
    const auto path = IndexedTable(dir);
    {
        Dataset ds(path);
        ds.Open();
        for (const char* nr : {"3", "1", "2", "11"}) {
            ds.Append();
            ds.SetFieldValue("INVENT_NR", Value(nr));
            ds.SetFieldValue("A_JAHR", Value(std::string(nr) == "2" ? 2023 : 2024));
            ds.Post();
        }
        EXPECT_EQ(Column(ds, "INVENT_NR"), (std::vector<std::string>{"3", "1", "2", "11"}));
    }
    Dataset ds(path);
    ds.SetIndexTag("INVENT_NR");
    ds.SetFilterExpression("(A_JAHR = 2024)");
    ds.Open();
    // Byte order of the key, as other xBase readers keep it.
    EXPECT_EQ(Column(ds, "INVENT_NR"), (std::vector<std::string>{"1", "11", "3"}));
    // An edit that leaves the filter makes the record disappear.
    ds.First();
    ds.Edit();
    ds.SetFieldValue("A_JAHR", Value(2023));
    ds.Post();
    EXPECT_EQ(Column(ds, "INVENT_NR"), (std::vector<std::string>{"11", "3"}));
    EXPECT_THROW(ds.SetFieldValue("A_JAHR", Value(1)), XbaseError);  // browse state
    ds.Close();
    // A predicate works the same way; a condition that does not fit the table is an error.
    Dataset byPredicate(path);
    byPredicate.SetFilter([](const Record& r) { return r.Get("A_JAHR") == Value(2023); });
    byPredicate.Open();
    EXPECT_EQ(Column(byPredicate, "INVENT_NR"), (std::vector<std::string>{"1", "2"}));
    Dataset bad(path);
    bad.SetFilterExpression("(NO_FIELD = 1)");
    EXPECT_THROW(bad.Open(), XbaseError);
    EXPECT_FALSE(bad.Active());
}

TEST(DatasetTest, AFailedPostKeepsTheEditOpen) {
    TempDir dir;
    const auto path = IndexedTable(dir);
    Dataset ds(path);
    ds.Open();
    ds.Append();
    EXPECT_THROW(ds.SetFieldValue("A_JAHR", Value(123456)), ValueError);
    EXPECT_EQ(ds.GetState(), Dataset::State::Insert);
    ds.SetFieldValue("A_JAHR", Value(2024));
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(DatasetTest, ListenersHearChanges) {
    TempDir dir;
    const auto path = IndexedTable(dir);
    Dataset ds(path);
    std::vector<Dataset::Event> events;
    const int id = ds.AddListener([&](Dataset::Event e) { events.push_back(e); });
    ds.Open();
    ds.Append();
    ds.SetFieldValue("INVENT_NR", Value("1"));
    ds.Post();
    ds.RemoveListener(id);
    ds.Close();
    const std::vector<Dataset::Event> expected = {
        Dataset::Event::Opened,       Dataset::Event::Scrolled,     Dataset::Event::StateChanged,
        Dataset::Event::FieldChanged, Dataset::Event::Scrolled,     Dataset::Event::StateChanged,
        Dataset::Event::DataChanged};
    EXPECT_EQ(events, expected);
}

TEST(ConcurrencyTest, TwoProcessesAppendingToOneTableLoseNothing) {
    TempDir dir;
    const auto path = IndexedTable(dir);
    constexpr int kPerProcess = 1500;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            int rc = 0;
            try {
                auto t = DbfTable::Open(path, {OpenMode::Shared});
                for (int i = 0; i < kPerProcess; ++i) {
                    Record r = t->NewRecord();
                    r.Set("INVENT_NR", std::string(1, char('A' + c)) + std::to_string(i));
                    r.Set("A_JAHR", c);
                    t->Append(r);
                }
            } catch (...) {
                rc = 1;
            }
            _exit(rc);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto t = DbfTable::Open(path, {OpenMode::ReadOnly});
    const DbfHealth h = t->Health();
    EXPECT_EQ(h.headerCount, 2u * kPerProcess);
    EXPECT_EQ(h.recordsOnDisk, 2u * kPerProcess);
    EXPECT_TRUE(h.hasEndMark);
    std::set<std::string> seen;
    for (uint32_t r = 1; r <= t->RecordCount(); ++r) seen.insert(t->Read(r).Get("INVENT_NR").Text());
    EXPECT_EQ(seen.size(), 2u * kPerProcess);
    std::string out;
    EXPECT_EQ(RunCommand(std::string(TAVO_DB_TOOL) + " index " + path.string(), &out), 0) << out;
}
