// Behaviour of the compound index engine: building, listing, dropping tags, searching, walking and
// incremental changes checked against a model.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "CdxTestUtil.h"
#include "xbase/CdxIndex.h"
#include "xbase/XbaseError.h"

using namespace cdxtest;
using xbase::CdxEntry;
using xbase::CdxFile;
using xbase::CdxTag;
using xbase::XbaseError;

namespace {

// Walks the whole tag with a cursor in both directions.
std::vector<std::pair<std::string, uint32_t>> WalkForward(CdxTag& tag) {
    std::vector<std::pair<std::string, uint32_t>> out;
    for (auto c = tag.First(); c->Valid(); c->Next()) out.emplace_back(c->Key(), c->RecNo());
    return out;
}
std::vector<std::pair<std::string, uint32_t>> WalkBackward(CdxTag& tag) {
    std::vector<std::pair<std::string, uint32_t>> out;
    for (auto c = tag.Last(); c->Valid(); c->Prev()) out.emplace_back(c->Key(), c->RecNo());
    std::reverse(out.begin(), out.end());
    return out;
}

// Offset of the root node of a tag, read from the raw file.
uint32_t RootAttributes(const fs::path& file, const std::string& tagName) {
    auto cdx = CdxFile::Open(file, false);
    EXPECT_NE(cdx->FindTag(tagName), nullptr);
    const std::string bytes = ReadAll(file);
    // Directory root is a single leaf here; find the tag's header through the engine's walk
    // is not exposed, so scan tag headers: the header whose key expression matches.
    for (size_t off = 1024; off + 1024 <= bytes.size(); off += 512) {
        if (bytes.compare(off + 512, tagName.size() + 1, tagName + '\0') == 0 &&
            Le16(bytes, off + 12) > 0 && Le16(bytes, off + 12) <= 240) {
            const uint32_t root = Le32(bytes, off);
            if (root % 512 == 0 && root + 512 <= bytes.size()) return Le16(bytes, root);
        }
    }
    ADD_FAILURE() << "tag header not found";
    return 0xFFFF;
}

}  // namespace

TEST(CdxIndexTest, EmptyFileHasNoTagsAndReopens) {
    ScratchDir dir;
    const auto path = dir / "EMPTY.CDX";
    {
        auto cdx = CdxFile::Create(path);
        EXPECT_TRUE(cdx->TagNames().empty());
        EXPECT_EQ(cdx->FindTag("X"), nullptr);
        cdx->Check();
    }
    EXPECT_EQ(fs::file_size(path), 1536u);
    auto cdx = CdxFile::Open(path, false);
    EXPECT_TRUE(cdx->TagNames().empty());
    cdx->Check();
}

TEST(CdxIndexTest, SmallTagRoundTripsSortedWithDuplicatesOrderedByRecord) {
    ScratchDir dir;
    const auto path = dir / "F900Y09U.CDX";
    std::vector<CdxEntry> entries = {{"00042", 7}, {"00003", 2}, {"00042", 3}, {"00100", 1},
                                     {"00042", 5}, {"", 9},      {"0004", 4}};
    {
        auto cdx = CdxFile::Create(path);
        CdxTag& tag = cdx->CreateTag("invent_nr", "INVENT_NR", 5, entries);
        EXPECT_EQ(tag.Name(), "INVENT_NR");
        cdx->Flush();
    }
    auto cdx = CdxFile::Open(path, false);
    ASSERT_EQ(cdx->TagNames(), std::vector<std::string>{"INVENT_NR"});
    CdxTag* tag = cdx->FindTag("Invent_Nr");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Expression(), "INVENT_NR");
    EXPECT_EQ(tag->KeyLength(), 5);
    EXPECT_FALSE(tag->IsDescending());
    EXPECT_FALSE(tag->IsUnique());
    EXPECT_FALSE(tag->HasForExpression());
    const std::vector<std::pair<std::string, uint32_t>> want = {
        {"     ", 9}, {"00003", 2}, {"0004 ", 4}, {"00042", 3},
        {"00042", 5}, {"00042", 7}, {"00100", 1}};
    EXPECT_EQ(AsPairs(tag->Entries()), want);
    EXPECT_EQ(WalkForward(*tag), want);
    EXPECT_EQ(WalkBackward(*tag), want);
    tag->Check();
    cdx->Check();
}

TEST(CdxIndexTest, LargeTagBuildsInteriorLevelsAndRoundTrips) {
    ScratchDir dir;
    const auto path = dir / "LARGE.CDX";
    std::mt19937 rng(42);
    Model model;
    std::vector<CdxEntry> entries;
    for (uint32_t r = 1; r <= 20000; ++r) {
        std::string key = RandomKey(rng, 5, "0123456789ABCDEFGH");
        model.emplace(key, r);
        entries.push_back({key, r});
    }
    {
        auto cdx = CdxFile::Create(path);
        cdx->CreateTag("KEY", "KEY", 5, entries);
        cdx->Flush();
    }
    EXPECT_EQ(RootAttributes(path, "KEY"), 1u) << "the root should be an interior node";
    auto cdx = CdxFile::Open(path, false);
    CdxTag* tag = cdx->FindTag("KEY");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(AsPairs(tag->Entries()), AsPairs(model));
    EXPECT_EQ(WalkBackward(*tag), AsPairs(model));
    cdx->Check();
}

// The build orders every layout of keys that tables bring: almost sorted with the smallest key
// last, reversed, all equal, few distinct values, random, keys with bytes above 127, long keys,
// record numbers out of order, and an entry given twice (kept once).
TEST(CdxIndexTest, BuildOrdersAnyLayoutOfKeys) {
    constexpr uint32_t kN = 3000;
    const auto number = [](uint32_t i, size_t width) {
        std::string text = std::to_string(i);
        return std::string(width - text.size(), ' ') + text;
    };
    std::mt19937 rng(7);
    const struct {
        const char* name;
        int keyLength;
        std::function<CdxEntry(uint32_t)> entry;  // for 0 ... kN - 1
    } cases[] = {
        {"smallest last", 5,
         [&](uint32_t i) { return CdxEntry{number(i + 1 == kN ? 0 : i + 1, 5), i + 1}; }},
        {"reversed", 5, [&](uint32_t i) { return CdxEntry{number(kN - i, 5), i + 1}; }},
        {"all equal, records reversed", 3, [&](uint32_t i) { return CdxEntry{"  7", kN - i}; }},
        {"few values", 3, [&](uint32_t i) { return CdxEntry{number(i % 20 + 1, 3), i + 1}; }},
        {"random", 6,
         [&](uint32_t i) {
             return CdxEntry{RandomKey(rng, 6, "AB\xc4\xe4\x8e z09"), i * 7919 % kN + 1};
         }},
        {"long keys", 60,
         [&](uint32_t i) { return CdxEntry{RandomKey(rng, 60, "ab "), i * 7919 % kN + 1}; }},
        {"entry given twice", 4,
         [&](uint32_t i) { return CdxEntry{number(i / 2 % 50, 4), i / 2 + 1}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::vector<CdxEntry> entries;
        std::set<std::pair<std::string, uint32_t>> model;
        for (uint32_t i = 0; i < kN; ++i) {
            entries.push_back(c.entry(i));
            model.emplace(Pad(entries.back().key, static_cast<size_t>(c.keyLength)),
                          entries.back().recno);
        }
        auto cdx = CdxFile::Create(dir / "ORDER.CDX");
        CdxTag& tag = cdx->CreateTag("K", "K", c.keyLength, entries);
        EXPECT_EQ(AsPairs(tag.Entries()),
                  (std::vector<std::pair<std::string, uint32_t>>(model.begin(), model.end())));
        tag.Check();
    }
}

TEST(CdxIndexTest, SeekFindsFirstKeyAtOrAfterPrefix) {
    ScratchDir dir;
    auto cdx = CdxFile::Create(dir / "SEEK.CDX");
    std::vector<CdxEntry> entries;
    for (uint32_t i = 0; i < 3000; ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%05u", (i * 7) % 3000);
        entries.push_back({buf, i + 1});
        if (i % 10 == 0) entries.push_back({buf, i + 100000});  // duplicates
    }
    CdxTag& tag = cdx->CreateTag("NR", "NR", 8, entries);
    struct Case {
        std::string key;
        bool valid;
        std::string found;
    };
    const std::vector<Case> cases = {
        {"01234", true, "01234   "},   // exact
        {"0123", true, "01230   "},    // prefix
        {"01234 ", true, "01234   "},  // with blanks
        {"012345", true, "01235   "},  // longer than any stored: next key
        {"", true, "00000   "},        // empty: first
        {"02999   ", true, "02999   "},
        {"03", false, ""},  // behind the last
        {"1", false, ""},
    };
    for (const Case& c : cases) {
        auto cur = tag.Seek(c.key);
        ASSERT_EQ(cur->Valid(), c.valid) << c.key;
        if (c.valid) {
            EXPECT_EQ(cur->Key(), c.found) << c.key;
        }
    }
    // Duplicates: the first by record number, then walking on keeps the order.
    auto cur = tag.Seek("00070");
    ASSERT_TRUE(cur->Valid());
    EXPECT_EQ(cur->Key(), "00070   ");
    const uint32_t first = cur->RecNo();
    cur->Next();
    EXPECT_EQ(cur->Key(), "00070   ");
    EXPECT_GT(cur->RecNo(), first);
    cur->Prev();
    cur->Prev();
    ASSERT_TRUE(cur->Valid());
    EXPECT_EQ(cur->Key(), "00069   ");
    EXPECT_THROW(tag.Seek("123456789"), XbaseError);

    CdxTag& empty = cdx->CreateTag("EMPTY", "EMPTY", 4, {});
    EXPECT_FALSE(empty.Seek("A")->Valid());
    EXPECT_FALSE(empty.First()->Valid());
    EXPECT_FALSE(empty.Last()->Valid());
    EXPECT_TRUE(empty.Entries().empty());
    EXPECT_EQ(empty.First()->Key(), "");
    EXPECT_EQ(empty.First()->RecNo(), 0u);
}

// Random inserts and removes against a model; checks structure and content on the way, and
// after writing and opening again.
TEST(CdxIndexTest, RandomInsertRemoveMatchesModel) {
    struct Config {
        int keyLength;
        std::string alphabet;
        uint32_t maxRecno;
        int operations;
        unsigned seed;
    };
    const std::vector<Config> configs = {
        {5, "0123456789", 30000, 30000, 1},      // the asset table's key
        {3, "12 ", 500, 8000, 2},                // few keys, many duplicates
        {10, "ABCÄÖÜabc ", 20000000, 15000, 3},  // wide record numbers
        {40, "XY ", 100000, 6000, 4},            // long keys, deep tree
        {240, "QZ", 1000, 1500, 5},              // longest key: two entries per interior node
    };
    for (const Config& cfg : configs) {
        SCOPED_TRACE("key length " + std::to_string(cfg.keyLength));
        ScratchDir dir;
        const auto path = dir / "MODEL.CDX";
        std::mt19937 rng(cfg.seed);
        std::uniform_int_distribution<uint32_t> recDist(1, cfg.maxRecno);
        Model model;
        std::vector<CdxEntry> initial;
        for (int i = 0; i < cfg.operations / 4; ++i) {
            auto key = RandomKey(rng, static_cast<size_t>(cfg.keyLength), cfg.alphabet);
            uint32_t rec = recDist(rng);
            if (model.count({key, rec})) continue;
            model.emplace(key, rec);
            initial.push_back({key, rec});
        }
        auto cdx = CdxFile::Create(path);
        CdxTag* tag = &cdx->CreateTag("T", "T", cfg.keyLength, initial);
        std::uniform_int_distribution<int> coin(0, 99);
        for (int op = 0; op < cfg.operations; ++op) {
            if (!model.empty() && coin(rng) < 45) {
                // Remove a present entry (mostly) or an absent one.
                if (coin(rng) < 90) {
                    auto it = model.begin();
                    std::advance(it,
                                 std::uniform_int_distribution<size_t>(0, model.size() - 1)(rng));
                    ASSERT_TRUE(tag->Remove(it->first, it->second));
                    model.erase(it);
                } else {
                    auto key = RandomKey(rng, static_cast<size_t>(cfg.keyLength), cfg.alphabet);
                    uint32_t rec = recDist(rng);
                    EXPECT_EQ(tag->Remove(key, rec), model.count({key, rec}) > 0);
                    model.erase({key, rec});
                }
            } else {
                auto key = RandomKey(rng, static_cast<size_t>(cfg.keyLength), cfg.alphabet);
                uint32_t rec = recDist(rng);
                tag->Insert(key, rec);
                if (!model.count({key, rec})) model.emplace(key, rec);
            }
            if (op % (cfg.operations / 5) == 0) {
                cdx->Check();
                ASSERT_EQ(AsPairs(tag->Entries()), AsPairs(model));
            }
            if (op == cfg.operations / 2) {
                cdx->Flush();
                cdx = CdxFile::Open(path, true);
                tag = cdx->FindTag("T");
                ASSERT_NE(tag, nullptr);
            }
        }
        cdx->Check();
        EXPECT_EQ(AsPairs(tag->Entries()), AsPairs(model));
        EXPECT_EQ(WalkBackward(*tag), AsPairs(model));
        cdx->Flush();
        cdx = CdxFile::Open(path, false);
        tag = cdx->FindTag("T");
        ASSERT_NE(tag, nullptr);
        cdx->Check();
        EXPECT_EQ(AsPairs(tag->Entries()), AsPairs(model));
    }
}

TEST(CdxIndexTest, RemovingEverythingLeavesAnEmptyTagThatGrowsAgain) {
    ScratchDir dir;
    auto cdx = CdxFile::Create(dir / "DRAIN.CDX");
    CdxTag& tag = cdx->CreateTag("K", "K", 6, {});
    for (uint32_t r = 1; r <= 5000; ++r) tag.Insert(std::to_string(r * 37 % 100000), r);
    cdx->Check();
    for (uint32_t r = 1; r <= 5000; ++r)
        ASSERT_TRUE(tag.Remove(std::to_string(r * 37 % 100000), r));
    cdx->Check();
    EXPECT_TRUE(tag.Entries().empty());
    EXPECT_FALSE(tag.First()->Valid());
    EXPECT_FALSE(tag.Remove("1", 1));
    cdx->Flush();
    const auto pagesAfterDrain = fs::file_size(dir / "DRAIN.CDX");
    // The released pages are used again instead of growing the file.
    for (uint32_t r = 1; r <= 5000; ++r) tag.Insert(std::to_string(r * 37 % 100000), r);
    cdx->Flush();
    cdx->Check();
    EXPECT_EQ(tag.Entries().size(), 5000u);
    EXPECT_LE(fs::file_size(dir / "DRAIN.CDX"), pagesAfterDrain + 2 * 512);
}

TEST(CdxIndexTest, SequentialAppendsFillLeaves) {
    ScratchDir dir;
    const auto path = dir / "SEQ.CDX";
    auto cdx = CdxFile::Create(path);
    CdxTag& tag = cdx->CreateTag("INVENT_NR", "INVENT_NR", 5, {});
    for (uint32_t r = 1; r <= 20000; ++r) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%05u", r);
        tag.Insert(buf, r);
    }
    cdx->Flush();
    cdx->Check();
    ASSERT_EQ(tag.Entries().size(), 20000u);
    // Leaves of 488 bytes hold about 100 such entries; half-full leaves would need twice the
    // pages.
    EXPECT_LT(fs::file_size(path), 512u * 20000u / 60u);
}

TEST(CdxIndexTest, SeveralTagsCreateReplaceAndDrop) {
    ScratchDir dir;
    const auto path = dir / "MULTI.CDX";
    {
        auto cdx = CdxFile::Create(path);
        for (const char* name : {"GRUPPEN_NR", "INVENT_NR", "A", "Z_9"}) {
            std::vector<CdxEntry> e;
            for (uint32_t r = 1; r <= 700; ++r)
                e.push_back({std::string(name).substr(0, 1) + std::to_string(r), r});
            cdx->CreateTag(name, name, 8, e);
        }
        EXPECT_EQ(cdx->TagNames(),
                  (std::vector<std::string>{"A", "GRUPPEN_NR", "INVENT_NR", "Z_9"}));
        cdx->Check();
        CdxTag* keep = cdx->FindTag("INVENT_NR");
        // Replacing keeps the tag object and gives it the new content.
        CdxTag& replaced = cdx->CreateTag("Invent_Nr", "UPPER(INVENT_NR)", 3, {{"X", 1}, {"Y", 2}});
        EXPECT_EQ(&replaced, keep);
        EXPECT_EQ(replaced.Expression(), "UPPER(INVENT_NR)");
        EXPECT_EQ(replaced.Entries().size(), 2u);
        cdx->DropTag("a");
        cdx->DropTag("NOT_THERE");
        EXPECT_EQ(cdx->TagNames(), (std::vector<std::string>{"GRUPPEN_NR", "INVENT_NR", "Z_9"}));
        cdx->Check();
        cdx->Flush();
    }
    auto cdx = CdxFile::Open(path, true);
    EXPECT_EQ(cdx->TagNames(), (std::vector<std::string>{"GRUPPEN_NR", "INVENT_NR", "Z_9"}));
    EXPECT_EQ(AsPairs(cdx->FindTag("INVENT_NR")->Entries()),
              (std::vector<std::pair<std::string, uint32_t>>{{"X  ", 1}, {"Y  ", 2}}));
    EXPECT_EQ(cdx->FindTag("GRUPPEN_NR")->Entries().size(), 700u);
    cdx->Check();
    // A dropped tag's pages are used again for a new one.
    const auto before = fs::file_size(path);
    CdxTag* gone = cdx->FindTag("Z_9");
    cdx->DropTag("Z_9");
    cdx->Flush();
    EXPECT_THROW(gone->Entries(), XbaseError);
    EXPECT_THROW(gone->Insert("A", 1), XbaseError);
    for (uint32_t r = 1; r <= 500; ++r)
        cdx->FindTag("GRUPPEN_NR")->Insert("N" + std::to_string(r), r + 1000);
    cdx->Flush();
    cdx->Check();
    EXPECT_LE(fs::file_size(path), before);
}

TEST(CdxIndexTest, ManyTagsGrowTheDirectoryBeyondOneLeaf) {
    ScratchDir dir;
    const auto path = dir / "TAGS.CDX";
    std::vector<std::string> names;
    {
        auto cdx = CdxFile::Create(path);
        for (int i = 0; i < 120; ++i) {
            std::string name = "TAG_" + std::to_string(i);
            names.push_back(name);
            cdx->CreateTag(name, name, 4, {{std::to_string(i), static_cast<uint32_t>(i + 1)}});
        }
        for (int i = 0; i < 120; i += 3) cdx->DropTag(names[static_cast<size_t>(i)]);
        cdx->Check();
        cdx->Flush();
    }
    std::vector<std::string> want;
    for (int i = 0; i < 120; ++i) {
        if (i % 3 != 0) want.push_back(names[static_cast<size_t>(i)]);
    }
    std::sort(want.begin(), want.end());
    auto cdx = CdxFile::Open(path, false);
    EXPECT_EQ(cdx->TagNames(), want);
    EXPECT_EQ(AsPairs(cdx->FindTag("TAG_100")->Entries()),
              (std::vector<std::pair<std::string, uint32_t>>{{"100 ", 101}}));
    cdx->Check();
}

TEST(CdxIndexTest, InvalidArgumentsAreRejected) {
    ScratchDir dir;
    auto cdx = CdxFile::Create(dir / "ARGS.CDX");
    EXPECT_THROW(cdx->CreateTag("", "X", 5, {}), XbaseError);
    EXPECT_THROW(cdx->CreateTag("ELEVENCHARS", "X", 5, {}), XbaseError);
    EXPECT_THROW(cdx->CreateTag("1ABC", "X", 5, {}), XbaseError);
    EXPECT_THROW(cdx->CreateTag("A-B", "X", 5, {}), XbaseError);
    EXPECT_THROW(cdx->CreateTag("A", "X", 0, {}), XbaseError);
    EXPECT_THROW(cdx->CreateTag("A", "X", 241, {}), XbaseError);
    EXPECT_THROW(cdx->CreateTag("A", "", 5, {}), XbaseError);
    EXPECT_THROW(cdx->CreateTag("A", "X", 3, {{"TOOLONG", 1}}), XbaseError);
    EXPECT_TRUE(cdx->TagNames().empty());
    CdxTag& tag = cdx->CreateTag("A", "X", 3, {});
    EXPECT_THROW(tag.Insert("ABCD", 1), XbaseError);
    tag.Insert("AB", 1);
    tag.Insert("AB", 1);  // already there: no second entry
    EXPECT_EQ(tag.Entries().size(), 1u);
    cdx->Flush();

    auto readOnly = CdxFile::Open(dir / "ARGS.CDX", false);
    EXPECT_THROW(readOnly->FindTag("A")->Insert("X", 2), XbaseError);
    EXPECT_THROW(readOnly->CreateTag("B", "B", 3, {}), XbaseError);
    EXPECT_THROW(CdxFile::Open(dir / "MISSING.CDX", false), XbaseError);
}

TEST(CdxIndexTest, ReloadSeesChangesOfAnotherWriter) {
    ScratchDir dir;
    const auto path = dir / "SHARED.CDX";
    {
        auto cdx = CdxFile::Create(path);
        cdx->CreateTag("K", "K", 5, {{"AAAAA", 1}});
        cdx->Flush();
    }
    auto a = CdxFile::Open(path, true);
    auto b = CdxFile::Open(path, true);
    CdxTag* tagA = a->FindTag("K");
    CdxTag* tagB = b->FindTag("K");
    EXPECT_EQ(tagB->Entries().size(), 1u);  // b has the pages cached now
    for (uint32_t r = 2; r <= 3000; ++r) tagA->Insert(std::to_string(r), r);
    a->Flush();
    b->Reload();
    EXPECT_EQ(tagB->Entries().size(), 3000u);
    tagB->Insert("ZZZZZ", 4000);
    b->Flush();
    a->Reload();
    EXPECT_EQ(tagA->Entries().back().recno, 4000u);
    // A tag rebuilt by the other writer: the same object follows it.
    b->CreateTag("K", "K", 5, {{"NEW", 9}});
    b->CreateTag("L", "L", 2, {});
    b->Flush();
    a->Reload();
    EXPECT_EQ(a->TagNames(), (std::vector<std::string>{"K", "L"}));
    EXPECT_EQ(AsPairs(tagA->Entries()),
              (std::vector<std::pair<std::string, uint32_t>>{{"NEW  ", 9}}));
    b->DropTag("K");
    b->Flush();
    a->Reload();
    EXPECT_THROW(tagA->Entries(), XbaseError);
    a->Check();
}

TEST(CdxIndexTest, UnflushedChangesDoNotReachTheFile) {
    ScratchDir dir;
    const auto path = dir / "NOFLUSH.CDX";
    {
        auto cdx = CdxFile::Create(path);
        cdx->CreateTag("K", "K", 5, {{"AAAAA", 1}});
        cdx->Flush();
        cdx->FindTag("K")->Insert("BBBBB", 2);
    }
    auto cdx = CdxFile::Open(path, false);
    EXPECT_EQ(cdx->FindTag("K")->Entries().size(), 1u);
}
