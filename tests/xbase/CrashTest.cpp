// The console is killed before its n-th write, or finds the disk full at its n-th write, for
// every n of a statement (strace injects the fault). Afterwards the table opens, its index
// check passes, and it holds exactly the rows from before the statement or those from after it;
// a statement that reported an error left the rows from before.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <ostream>
#include <random>

#include "TestUtil.h"
#include "xbase/DbfTable.h"
#include "xbase/IndexCheck.h"
#include "xbase/Journal.h"

using namespace xbase;
using xbase::testing::SampleFields;
using xbase::testing::TempDir;

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct Outcome {
    bool killed = false;
    int exitCode = -1;
    std::string output;
};

Outcome RunProgram(const std::vector<std::string>& args) {
    std::string command = "exec";
    for (const auto& a : args) command += " " + Quoted(a);
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    Outcome o;
    if (!pipe) return o;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) o.output.append(buf, n);
    const int status = pclose(pipe);
    o.killed = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

bool StraceCanTrace() {
    static const bool can =
        RunProgram({"strace", "-f", "-qq", "-o", "/dev/null", "true"}).exitCode == 0;
    return can;
}

// The records of the table, deletion flags included; opening it finishes what a crash left.
std::vector<std::string> Rows(const fs::path& path) {
    auto t = DbfTable::Open(path, {OpenMode::ReadOnly, false});
    std::vector<std::string> rows;
    const auto length = static_cast<size_t>(t->RecordLength());
    t->ScanRaw([&](uint32_t, const char* rec) { rows.emplace_back(rec, length); });
    return rows;
}

// A fault strace puts into the n-th call of a system call.
struct Fault {
    const char* what;
    const char* syscall;
    const char* action;  // "signal=KILL" or "error=ENOSPC"
    bool fromThenOn;     // every call from the n-th on fails (the disk stays full)
};

const Fault kFaults[] = {
    {"killed before the n-th write", "pwrite64", "signal=KILL", false},
    {"killed before the n-th rename", "rename", "signal=KILL", false},
    {"killed before the n-th removal", "unlink", "signal=KILL", false},
    {"the disk full at the n-th write", "pwrite64", "error=ENOSPC", false},
    {"the disk full from the n-th write on", "pwrite64", "error=ENOSPC", true},
};

struct Statement {
    const char* name;
    std::vector<std::string> args;  // after the tool; DIR and TABLE stand for the paths
    bool changesRows = true;
};

void PrintTo(const Statement& s, std::ostream* os) {
    *os << s.name;
}

class CrashTest : public ::testing::TestWithParam<Statement> {
protected:
    void SetUp() override {
        if (!StraceCanTrace()) GTEST_SKIP() << "strace cannot trace here (no ptrace)";
        // 150 records in shuffled key order, every seventh deleted, with an index on the key.
        m_fixture = m_dir / "fixture";
        fs::create_directories(m_fixture);
        const auto path = m_fixture / "F001Y24U.DBF";
        DbfTable::Create(path, SampleFields());
        auto t = DbfTable::Open(path, {OpenMode::Exclusive});
        std::vector<int> order(150);
        for (int i = 0; i < 150; ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(11));
        for (int i : order) {
            char key[8];
            std::snprintf(key, sizeof key, "K%04d", i);
            Record r = t->NewRecord();
            r.Set("INVENT_NR", std::string(key));
            r.Set("BEZEICHNUN", "Gerät " + std::to_string(i));
            r.Set("ANSCH_WERT", static_cast<double>(i % 100));
            const uint32_t recno = t->Append(r);
            if (recno % 7 == 0) t->Delete(recno);
        }
        t->CreateTag("INVENT_NR", "INVENT_NR");
    }

    // A fresh copy of the fixture in `work`; returns the table's path.
    fs::path Fresh(const fs::path& work) const {
        fs::remove_all(work);
        fs::create_directories(work);
        for (const char* name : {"F001Y24U.DBF", "F001Y24U.CDX"})
            fs::copy_file(m_fixture / name, work / name);
        return work / "F001Y24U.DBF";
    }

    std::vector<std::string> Command(const fs::path& work) const {
        std::vector<std::string> command{TAVO_DB_TOOL, "--sync=aus"};
        for (const auto& a : GetParam().args) {
            command.push_back(a == "DIR"     ? work.string()
                              : a == "TABLE" ? (work / "F001Y24U.DBF").string()
                                             : a);
        }
        return command;
    }

    TempDir m_dir;
    fs::path m_fixture;
};

}  // namespace

TEST_P(CrashTest, EveryFaultLeavesTheRowsFromBeforeOrAfterAndASoundIndex) {
    const fs::path work = m_dir / "work";
    const auto before = Rows(Fresh(work));
    const Outcome clean = RunProgram(Command(work));
    ASSERT_EQ(clean.exitCode, 0) << clean.output;
    const auto after = Rows(work / "F001Y24U.DBF");
    ASSERT_EQ(before != after, GetParam().changesRows);

    for (const Fault& fault : kFaults) {
        int hits = 0;
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 400) << fault.what << ": the statement never ends";
            SCOPED_TRACE(std::string(fault.what) + ", n = " + std::to_string(n));
            const fs::path path = Fresh(work);
            std::vector<std::string> args{"strace",
                                          "-f",
                                          "-qq",
                                          "-o",
                                          "/dev/null",
                                          "-e",
                                          std::string("inject=") + fault.syscall + ":" +
                                              fault.action + ":when=" + std::to_string(n) +
                                              (fault.fromThenOn ? "+" : "")};
            const auto command = Command(work);
            args.insert(args.end(), command.begin(), command.end());
            const Outcome o = RunProgram(args);
            const bool done = !o.killed && o.exitCode == 0;
            if (!done) ++hits;
            // The table opens (finishing what the fault left) and its index is sound.
            std::vector<std::string> rows;
            ASSERT_NO_THROW(rows = Rows(path)) << o.output;
            const IndexCheck check = CheckIndex(path, "INVENT_NR");
            EXPECT_TRUE(check.Passed()) << (check.faults.empty() ? "" : check.faults[0]);
            // No journal with content is left (a killed writer may leave an empty one).
            std::error_code ec;
            EXPECT_EQ(
                fs::exists(journal::PathFor(path)) ? fs::file_size(journal::PathFor(path), ec) : 0u,
                0u);
            if (done) {
                EXPECT_EQ(rows, after) << o.output;
                break;
            }
            if (o.killed) {
                EXPECT_TRUE(rows == before || rows == after) << o.output;
            } else {
                // The statement reported its error: it changed nothing.
                EXPECT_EQ(rows, before) << o.output;
                EXPECT_NE(o.output.find("F001Y24U"), std::string::npos) << o.output;
            }
            if (::testing::Test::HasFailure()) return;
        }
        // Every statement writes and ends by removing its journal.
        if (std::string(fault.syscall) != "rename") {
            EXPECT_GT(hits, 0) << fault.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statements, CrashTest,
    ::testing::Values(
        Statement{"Insert",
                  {"sql", "DIR",
                   "INSERT INTO F001Y24U (INVENT_NR, BEZEICHNUN, ANSCH_WERT) VALUES "
                   "('N0001', 'neu', 5)"}},
        Statement{"UpdateOfManyRows",
                  {"sql", "DIR",
                   "UPDATE F001Y24U SET INVENT_NR = 'Z9', ANSCH_WERT = ANSCH_WERT + 1 "
                   "WHERE ANSCH_WERT < 12"}},
        Statement{"Delete", {"sql", "DIR", "DELETE FROM F001Y24U WHERE ANSCH_WERT > 88"}},
        Statement{
            "InsertSelect",
            {"sql", "DIR", "INSERT INTO F001Y24U SELECT * FROM F001Y24U WHERE ANSCH_WERT < 30"}},
        Statement{"Pack", {"pack", "TABLE"}},
        Statement{"Reindex", {"reindex", "TABLE", "INVENT_NR"}, false}),
    [](const ::testing::TestParamInfo<Statement>& info) { return std::string(info.param.name); });
