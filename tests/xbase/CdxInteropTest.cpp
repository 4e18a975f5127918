// Compound index files written by the engine, read by Debian's xBase reader (libdbd-xbase-perl,
// program index_dump), and files changed by that library's writer read back by the engine.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "CdxTestUtil.h"
#include "xbase/CdxIndex.h"

using namespace cdxtest;
using xbase::CdxEntry;
using xbase::CdxFile;
using xbase::CdxTag;

namespace {

bool HaveIndexDump() {
    return std::system("command -v index_dump >/dev/null 2>&1") == 0;
}

std::string RunCommand(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
    if (!pipe) return "";
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Quote(const fs::path& p) {
    return "'" + p.string() + "'";
}

std::string RightTrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Tag names as index_dump lists them.
std::vector<std::string> DumpTags(const fs::path& file) {
    auto lines = Lines(RunCommand("index_dump -n --type=char " + Quote(file)));
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return {};
    EXPECT_EQ(lines.back(), "Number of tags: " + std::to_string(lines.size() - 1));
    lines.pop_back();
    return lines;
}

// Entries as index_dump prints them: the key without its trailing blanks, a blank, the record.
std::vector<std::pair<std::string, uint32_t>> DumpTag(const fs::path& file,
                                                      const std::string& tag) {
    auto lines = Lines(RunCommand("index_dump -n --type=char " + Quote(file) + " " + tag));
    std::vector<std::pair<std::string, uint32_t>> out;
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return out;
    const std::string total = lines.back();
    lines.pop_back();
    EXPECT_EQ(total, "Total records: " + std::to_string(lines.size()));
    for (const std::string& line : lines) {
        const size_t space = line.rfind(' ');
        if (space == std::string::npos) {
            ADD_FAILURE() << "unexpected line: " << line;
            continue;
        }
        out.emplace_back(line.substr(0, space),
                         static_cast<uint32_t>(std::stoul(line.substr(space + 1))));
    }
    return out;
}

std::vector<std::pair<std::string, uint32_t>> AsDumped(const std::vector<CdxEntry>& entries) {
    std::vector<std::pair<std::string, uint32_t>> out;
    for (const CdxEntry& e : entries) out.emplace_back(RightTrim(e.key), e.recno);
    return out;
}

class CdxInteropTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveIndexDump()) GTEST_SKIP() << "index_dump (libdbd-xbase-perl) is not installed";
    }
    ScratchDir m_dir;
};

}  // namespace

TEST_F(CdxInteropTest, ReaderListsTagsAndKeysOfSmallFiles) {
    const auto path = m_dir / "F900Y09U.CDX";
    {
        auto cdx = CdxFile::Create(path);
        // Keys chosen for the leaf compression: inner and trailing blanks ("AB   " before
        // "AB  C" shares blanks that are trailing filler of the first), an empty key, bytes of
        // the OEM code page above 0x80, duplicates, and record numbers that need more bits than
        // the usual 16.
        cdx->CreateTag("INVENT_NR", "INVENT_NR", 5,
                       {{"AB   ", 1},
                        {"AB  C", 2},
                        {"", 3},
                        {"A B", 4},
                        {"\x81"
                         "BER",
                         5},
                        {"00042", 70000},
                        {"00042", 6},
                        {"00042", 16777216},
                        {"00042", 2147483647u},
                        {"ZZZZZ", 7}});
        cdx->CreateTag("GRUPPEN_NR", "GRUPPEN_NR", 3, {{"  5", 1}, {"999", 2}, {" 12", 3}});
        cdx->CreateTag("EMPTY", "EMPTY", 4, {});
        cdx->Flush();
    }
    EXPECT_EQ(DumpTags(path), (std::vector<std::string>{"EMPTY", "GRUPPEN_NR", "INVENT_NR"}));
    auto cdx = CdxFile::Open(path, false);
    for (const std::string& name : cdx->TagNames()) {
        SCOPED_TRACE(name);
        const auto engine = AsDumped(cdx->FindTag(name)->Entries());
        EXPECT_EQ(DumpTag(path, name), engine);
    }
    // The expected order spelled out once, as the other reader prints it.
    EXPECT_EQ(DumpTag(path, "INVENT_NR"),
              (std::vector<std::pair<std::string, uint32_t>>{{"", 3},
                                                             {"00042", 6},
                                                             {"00042", 70000},
                                                             {"00042", 16777216},
                                                             {"00042", 2147483647u},
                                                             {"A B", 4},
                                                             {"AB", 1},
                                                             {"AB  C", 2},
                                                             {"ZZZZZ", 7},
                                                             {"\x81"
                                                              "BER",
                                                              5}}));
}

TEST_F(CdxInteropTest, ReaderFindsEveryKeyOfALargeTagAfterIncrementalChanges) {
    const auto path = m_dir / "LARGE.CDX";
    std::mt19937 rng(7);
    Model model;
    {
        auto cdx = CdxFile::Create(path);
        std::vector<CdxEntry> entries;
        for (uint32_t r = 1; r <= 20000; ++r) {
            std::string key = RandomKey(rng, 5, "0123456789 ");
            model.emplace(key, r);
            entries.push_back({key, r});
        }
        CdxTag& tag = cdx->CreateTag("INVENT_NR", "INVENT_NR", 5, entries);
        cdx->Flush();
        EXPECT_EQ(DumpTag(path, "INVENT_NR"), AsDumped(tag.Entries()));

        // Incremental inserts (some with large record numbers) and removes.
        for (uint32_t i = 0; i < 3000; ++i) {
            std::string key = RandomKey(rng, 5, "0123456789 ");
            const uint32_t rec = i % 3 == 0 ? 20001 + i : 100000 + i * 997;
            tag.Insert(key, rec);
            model.emplace(key, rec);
        }
        for (int i = 0; i < 1500; ++i) {
            auto it = model.begin();
            std::advance(it, std::uniform_int_distribution<size_t>(0, model.size() - 1)(rng));
            ASSERT_TRUE(tag.Remove(it->first, it->second));
            model.erase(it);
        }
        cdx->Flush();
        cdx->Check();
    }
    std::vector<std::pair<std::string, uint32_t>> want;
    for (const auto& [k, r] : model) want.emplace_back(RightTrim(k), r);
    EXPECT_EQ(DumpTag(path, "INVENT_NR"), want);
}

// The perl library also writes: it inserts and deletes keys in place (and splits pages its own
// way). The engine reads the result and finds it sound.
TEST_F(CdxInteropTest, EngineReadsFileChangedByTheOtherWriter) {
    const auto path = m_dir / "PERL.CDX";
    Model model;
    {
        auto cdx = CdxFile::Create(path);
        std::vector<CdxEntry> entries;
        for (uint32_t r = 1; r <= 5000; ++r) {
            char key[8];
            std::snprintf(key, sizeof key, "%05u", (r * 7919) % 50000);
            entries.push_back({key, r});
            model.emplace(key, r);
        }
        cdx->CreateTag("KEY", "KEY", 5, entries);
        cdx->CreateTag("OTHER", "OTHER", 2, {{"X", 1}});
        cdx->Flush();
    }
    const auto script = m_dir / "write.pl";
    WriteAll(script,
             "use strict; use XBase::Index;\n"
             "my $idx = new XBase::Index $ARGV[0], tag => 'KEY', type => 'C'\n"
             "  or die XBase::Index->errstr;\n"
             "for my $i (1..400) { $idx->insert(sprintf('%05d', ($i * 31) % 50000), 6000 + $i); }\n"
             "$idx->delete(sprintf('%05d', (1 * 7919) % 50000), 1);\n"
             "$idx->delete(sprintf('%05d', (2 * 7919) % 50000), 2);\n"
             "print \"done\\n\";\n");
    const std::string out = RunCommand("perl " + Quote(script) + " " + Quote(path));
    ASSERT_NE(out.find("done"), std::string::npos) << out;
    for (uint32_t i = 1; i <= 400; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%05u", (i * 31) % 50000);
        model.emplace(key, 6000 + i);
    }
    for (uint32_t r : {1u, 2u}) {
        char key[8];
        std::snprintf(key, sizeof key, "%05u", (r * 7919) % 50000);
        model.erase({key, r});
    }
    auto cdx = CdxFile::Open(path, true);
    EXPECT_EQ(cdx->TagNames(), (std::vector<std::string>{"KEY", "OTHER"}));
    CdxTag* tag = cdx->FindTag("KEY");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(AsPairs(tag->Entries()), AsPairs(model));
    cdx->Check();
    // And the engine goes on maintaining it.
    tag->Insert("99999", 9999);
    model.emplace("99999", 9999);
    cdx->Flush();
    cdx->Check();
    EXPECT_EQ(AsPairs(tag->Entries()), AsPairs(model));
}

// Numeric keys (8-byte doubles as FoxPro orders them) are padded with zeros: with the filler set
// to zero the engine writes leaves the other reader decodes as numbers.
TEST_F(CdxInteropTest, ZeroFilledNumericKeysAreReadAsNumbers) {
    auto encode = [](double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        bits = (bits >> 63) ? ~bits : bits | (uint64_t{1} << 63);
        std::string key(8, '\0');
        for (int i = 0; i < 8; ++i)
            key[static_cast<size_t>(i)] = static_cast<char>(bits >> (8 * (7 - i)));
        return key;
    };
    const auto path = m_dir / "NUMERIC.CDX";
    const std::vector<double> values = {-3, 0, 1, 2.5, 100, 1e6, 4096, 1.25};
    {
        auto cdx = CdxFile::Create(path);
        CdxTag& tag = cdx->CreateTag("AMOUNT", "AMOUNT", 8, {});
        tag.SetKeyFiller(0);
        for (size_t i = 0; i < values.size(); ++i)
            tag.Insert(encode(values[i]), static_cast<uint32_t>(i + 1));
        cdx->Flush();
    }
    auto lines = Lines(RunCommand("index_dump --type=num " + Quote(path) + " AMOUNT"));
    EXPECT_EQ(lines, (std::vector<std::string>{"-3 1", "0 2", "1 3", "1.25 8", "2.5 4", "100 5",
                                               "4096 7", "1000000 6"}));
}
