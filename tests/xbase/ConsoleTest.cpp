// The xBase console as a user runs it: output, exit codes 0/1/2, one-line errors.
#include <gtest/gtest.h>

#include <functional>

#include "TestUtil.h"
#include "xbase/CdxIndex.h"
#include "xbase/DbfTable.h"

using namespace xbase;
using xbase::testing::ReadFileBytes;
using xbase::testing::RunCommand;
using xbase::testing::SampleFields;
using xbase::testing::TempDir;
using xbase::testing::WriteFileBytes;

namespace {

std::string Tool(const std::string& args, int& rc) {
    std::string out;
    rc = RunCommand(std::string(TAVO_DB_TOOL) + " " + args, &out);
    return out;
}

std::filesystem::path MakeTable(const TempDir& dir) {
    const auto path = dir / "F001Y24U.DBF";
    DbfTable::Create(path, SampleFields());
    auto t = DbfTable::Open(path);
    for (const char* nr : {"B", "A", "C", "A"}) {
        Record r = t->NewRecord();
        r.Set("INVENT_NR", nr);
        r.Set("BEZEICHNUN", std::string("Möbel, \"alt\" ") + nr);
        r.Set("ANSCH_WERT", 10.5);
        t->Append(r);
    }
    t->Delete(3);
    return path;
}

}  // namespace

TEST(ConsoleTest, InfoAndDump) {
    TempDir dir;
    const auto path = MakeTable(dir);
    int rc = -1;
    std::string out = Tool("info " + path.string(), rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("4 laut Dateikopf, 4 vollständig"), std::string::npos) << out;
    EXPECT_NE(out.find("Codepage:        850"), std::string::npos) << out;
    EXPECT_NE(out.find("Signatur:        67"), std::string::npos) << out;
    EXPECT_NE(out.find("ANSCH_WERT N  12  2"), std::string::npos) << out;

    out = Tool("dump " + path.string(), rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out,
              "INVENT_NR,BEZEICHNUN,ZUG_DATUM,ANSCH_WERT,A_JAHR,FBIG\n"
              "B,\"Möbel, \"\"alt\"\" B\",,10.50,,\n"
              "A,\"Möbel, \"\"alt\"\" A\",,10.50,,\n"
              "A,\"Möbel, \"\"alt\"\" A\",,10.50,,\n");
    out = Tool("dump " + path.string() + " --deleted", rc);
    EXPECT_NE(out.find("*,C,"), std::string::npos) << out;

    // A file cut inside the third record: info says what it found.
    std::string bytes = ReadFileBytes(path);
    WriteFileBytes(path, bytes.substr(0, 32 + 6 * 32 + 1 + 2 * 61 + 30));
    out = Tool("info " + path.string(), rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find("4 laut Dateikopf, 2 vollständig in der Datei (die Datei ist abgeschnitten: "
                       "2 sind lesbar)"),
              std::string::npos)
        << out;
}

TEST(ConsoleTest, ReindexPackAndIndexCheck) {
    TempDir dir;
    const auto path = MakeTable(dir);
    int rc = -1;
    std::string out = Tool("reindex " + path.string() + " INVENT_NR", rc);
    EXPECT_EQ(rc, 0) << out;
    out = Tool("index " + path.string(), rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("Tag INVENT_NR: Ausdruck INVENT_NR, Länge 5, 4 Einträge"), std::string::npos)
        << out;

    out = Tool("pack " + path.string(), rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("1 gelöschte Datensätze entfernt, 3 verbleiben"), std::string::npos) << out;
    EXPECT_EQ(Tool("index " + path.string(), rc).find("3 Einträge") != std::string::npos, true);
    EXPECT_EQ(rc, 0);

    // A key changed behind the index's back is found.
    std::string bytes = ReadFileBytes(path);
    bytes[32 + 6 * 32 + 1 + 1] = 'Z';  // record 1: "B" -> "Z"
    WriteFileBytes(path, bytes);
    out = Tool("index " + path.string(), rc);
    EXPECT_EQ(rc, 1) << out;
    EXPECT_NE(out.find("passt nicht zur Tabelle"), std::string::npos) << out;
}

TEST(ConsoleTest, UsageAndIoErrors) {
    TempDir dir;
    int rc = -1;
    Tool("", rc);
    EXPECT_EQ(rc, 2);
    Tool("frobnicate x", rc);
    EXPECT_EQ(rc, 2);
    for (const char* option : {"--sync=vielleicht", "--warten=-1", "--warten=zehn", "--eilig"}) {
        Tool(std::string(option) + " info x", rc);
        EXPECT_EQ(rc, 2) << option;
    }
    const std::string missing = (dir / "NOPE.DBF").string();
    std::string out = Tool("info " + missing, rc);
    EXPECT_EQ(rc, 2);
    EXPECT_NE(out.find("NOPE.DBF"), std::string::npos) << out;
    EXPECT_NE(
        out.find("Tabelle kann nicht geöffnet werden: Datei oder Verzeichnis nicht vorhanden"),
        std::string::npos)
        << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    WriteFileBytes(dir / "BAD.DBF", "no table");
    out = Tool("dump " + (dir / "BAD.DBF").string(), rc);
    EXPECT_EQ(rc, 2);
    EXPECT_NE(out.find("BAD.DBF"), std::string::npos) << out;
}

TEST(ConsoleTest, IndexCheckFindsEveryBrokenIndexAndReindexRepairsItFromAnyState) {
    TempDir dir;
    const auto path = MakeTable(dir);
    const auto cdx = dir / "F001Y24U.CDX";
    int rc = -1;
    std::string out = Tool("reindex " + path.string() + " INVENT_NR", rc);
    ASSERT_EQ(rc, 0) << out;
    const std::string good = ReadFileBytes(cdx);
    // The key expression stands at the start of the page after the tag's header.
    size_t expression = good.find(std::string("INVENT_NR\0", 10));
    while (expression != std::string::npos && expression % 512 != 0)
        expression = good.find(std::string("INVENT_NR\0", 10), expression + 1);
    ASSERT_NE(expression, std::string::npos);
    std::string badRoot = good;
    for (int i = 0; i < 4; ++i) badRoot[expression - 512 + i] = '\xF0';
    std::string noTags;
    {
        TempDir scratch;
        CdxFile::Create(scratch / "E.CDX")->Flush();
        noTags = ReadFileBytes(scratch / "E.CDX");
    }
    std::string otherTag;
    {
        const auto copy = dir / "COPY.DBF";
        std::filesystem::copy_file(path, copy);
        auto t = DbfTable::Open(copy, {OpenMode::Exclusive});
        t->RebuildIndex({{"BEZ", "BEZEICHNUN"}});
        t.reset();
        otherTag = ReadFileBytes(dir / "COPY.CDX");
    }
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* message;
    };
    const Case cases[] = {
        {"missing", [&] { std::filesystem::remove(cdx); }, "die strukturierte Indexdatei fehlt"},
        {"empty", [&] { WriteFileBytes(cdx, ""); }, "ist leer"},
        {"garbage", [&] { WriteFileBytes(cdx, std::string(1536, 'x')); }, "nicht lesbar"},
        {"no tag", [&] { WriteFileBytes(cdx, noTags); }, "der Index enthält keinen Tag"},
        {"another tag than the layout's", [&] { WriteFileBytes(cdx, otherTag); },
         "dem Index fehlt der Tag INVENT_NR"},
        {"a broken tree", [&] { WriteFileBytes(cdx, badRoot); }, "Tag INVENT_NR: Wurzelzeiger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(cdx, good);
        c.damage();
        out = Tool("index " + path.string(), rc);
        EXPECT_EQ(rc, 1) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        out = Tool("reindex " + path.string() + " INVENT_NR", rc);
        EXPECT_EQ(rc, 0) << out;
        out = Tool("index " + path.string(), rc);
        EXPECT_EQ(rc, 0) << out;
        EXPECT_NE(out.find("Index stimmt mit 4 Datensätzen überein"), std::string::npos) << out;
    }
}
