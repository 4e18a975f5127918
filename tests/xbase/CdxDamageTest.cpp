// Damaged or foreign index files: every fault ends in an XbaseError that names the file and the
// fault, never in a crash or an endless walk.

#include <gtest/gtest.h>

#include <functional>

#include "CdxTestUtil.h"
#include "xbase/CdxIndex.h"
#include "xbase/XbaseError.h"

using namespace cdxtest;
using xbase::CdxEntry;
using xbase::CdxFile;
using xbase::XbaseError;

namespace {

uint32_t Be32(const std::string& s, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3]));
}
void PutBe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * (3 - i)));
}

// Where things are in the fixture file.
struct Layout {
    uint32_t dirRoot = 0;
    uint32_t keyHeader = 0;    // tag KEY: 3000 entries, interior root
    uint32_t smallHeader = 0;  // tag SMALL: 3 entries, root leaf
    uint32_t keyRoot = 0;
    uint32_t firstLeaf = 0;
    uint32_t secondLeaf = 0;
    uint32_t smallRoot = 0;
};

// Record number of entry `i` of a leaf written by the engine.
uint32_t LeafRecno(const std::string& s, uint32_t leaf, int i) {
    const int bytes = static_cast<uint8_t>(s[leaf + 23]);
    uint64_t raw = 0;
    for (int b = bytes - 1; b >= 0; --b)
        raw = (raw << 8) | static_cast<uint8_t>(s[leaf + 24 + i * bytes + b]);
    return static_cast<uint32_t>(raw & Le32(s, leaf + 14));
}

class CdxDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_dir / "DAMAGED.CDX";
        {
            auto cdx = CdxFile::Create(m_path);
            std::vector<CdxEntry> entries;
            for (uint32_t r = 1; r <= 3000; ++r)
                entries.push_back({std::to_string(r * 13 % 9973), r});
            cdx->CreateTag("KEY", "KEY", 5, entries);
            cdx->CreateTag("SMALL", "SMALL", 4, {{"A", 1}, {"B", 2}, {"C", 3}});
            cdx->Flush();
        }
        m_good = ReadAll(m_path);
        const std::string& s = m_good;
        m_at.dirRoot = Le32(s, 0);
        m_at.keyHeader = LeafRecno(s, m_at.dirRoot, 0);
        m_at.smallHeader = LeafRecno(s, m_at.dirRoot, 1);
        m_at.keyRoot = Le32(s, m_at.keyHeader);
        m_at.smallRoot = Le32(s, m_at.smallHeader);
        ASSERT_EQ(Le16(s, m_at.keyRoot), 1) << "fixture: KEY needs an interior root";
        ASSERT_EQ(Le16(s, m_at.smallRoot), 3) << "fixture: SMALL needs a root leaf";
        m_at.firstLeaf = Be32(s, m_at.keyRoot + 12 + 5 + 4);
        m_at.secondLeaf = Le32(s, m_at.firstLeaf + 8);
        ASSERT_EQ(Le16(s, m_at.firstLeaf), 2);
    }

    // Opens the file and uses everything: list, walk both ways, search, check.
    void UseEverything() {
        auto cdx = CdxFile::Open(m_path, false);
        for (const std::string& name : cdx->TagNames()) {
            auto* tag = cdx->FindTag(name);
            tag->Entries();
            for (auto c = tag->First(); c->Valid(); c->Next()) {
            }
            for (auto c = tag->Last(); c->Valid(); c->Prev()) {
            }
            tag->Seek("5");
            tag->Check();
        }
        cdx->Check();
    }

    ScratchDir m_dir;
    fs::path m_path;
    std::string m_good;
    Layout m_at;
};

}  // namespace

TEST_F(CdxDamageTest, FixtureIsSound) {
    EXPECT_NO_THROW(UseEverything());
}

TEST_F(CdxDamageTest, EveryFaultIsReportedWithFileAndCause) {
    struct Case {
        const char* name;
        std::function<void(std::string&, const Layout&)> damage;
        const char* fault;  // part of the message
    };
    const std::vector<Case> cases = {
        {"file shorter than its header", [](std::string& s, const Layout&) { s.resize(1000); },
         "kürzer als ihr Dateikopf"},
        {"empty file", [](std::string& s, const Layout&) { s.clear(); },
         "kürzer als ihr Dateikopf"},
        {"not a compound header", [](std::string& s, const Layout&) { PutLe16(s, 12, 11); },
         "kein zusammengesetzter Index"},
        {"directory root not page aligned",
         [](std::string& s, const Layout&) { PutLe32(s, 0, 1100); }, "1100"},
        {"directory root outside the file",
         [](std::string& s, const Layout&) { PutLe32(s, 0, 1u << 30); }, "keine Knotenseite"},
        {"directory root in the file header",
         [](std::string& s, const Layout&) { PutLe32(s, 0, 512); }, "keine Knotenseite"},
        {"tag header outside the file",
         [](std::string& s, const Layout& at) {
             // Directory entry of KEY: 3 bytes, record number in the low 16 bits.
             PutLe16(s, at.dirRoot + 24, 0xFE00);
         },
         "außerhalb der Datei"},
        {"tag key length 0",
         [](std::string& s, const Layout& at) { PutLe16(s, at.keyHeader + 12, 0); },
         "Schlüssellänge 0"},
        {"tag key length 300",
         [](std::string& s, const Layout& at) { PutLe16(s, at.keyHeader + 12, 300); },
         "Schlüssellänge 300"},
        {"tag not compact", [](std::string& s, const Layout& at) { s[at.keyHeader + 14] = 0; },
         "kein kompakter"},
        {"tag root outside the file",
         [](std::string& s, const Layout& at) { PutLe32(s, at.keyHeader, 0x7FFFFE00); },
         "Wurzelzeiger"},
        {"invalid node attributes",
         [](std::string& s, const Layout& at) { PutLe16(s, at.keyRoot, 7); }, "Knotenattribute"},
        {"interior key count overflows",
         [](std::string& s, const Layout& at) { PutLe16(s, at.keyRoot + 2, 200); },
         "passt nicht in den Knoten"},
        {"leaf key count overflows",
         [](std::string& s, const Layout& at) { PutLe16(s, at.firstLeaf + 2, 400); },
         "passt nicht in den Knoten"},
        {"leaf entry width zero",
         [](std::string& s, const Layout& at) { s[at.firstLeaf + 23] = 0; }, "Bitbreiten"},
        {"leaf bit counts wider than the entry",
         [](std::string& s, const Layout& at) { s[at.firstLeaf + 20] = 30; }, "Bitbreiten"},
        {"leaf record bits beyond 32",
         [](std::string& s, const Layout& at) {
             s[at.firstLeaf + 20] = 40;
             s[at.firstLeaf + 23] = 8;
         },
         "Bitbreiten"},
        {"first leaf entry refers to a previous key",
         [](std::string& s, const Layout& at) {
             // Duplicate count 1 in the first entry (bits after the record number).
             const int recBits = static_cast<uint8_t>(s[at.firstLeaf + 20]);
             const size_t byte = at.firstLeaf + 24 + static_cast<size_t>(recBits / 8);
             s[byte] = static_cast<char>(static_cast<uint8_t>(s[byte]) | (1 << (recBits % 8)));
         },
         "erste Eintrag"},
        {"duplicate and trailing counts exceed the key",
         [](std::string& s, const Layout& at) {
             s[at.firstLeaf + 24 + 5] = static_cast<char>(0xFF);  // second entry's counts
             s[at.firstLeaf + 24 + 4] = static_cast<char>(0xFF);
         },
         "übersteigen die Schlüssellänge"},
        {"key bytes overlap the entries",
         [](std::string& s, const Layout& at) {
             // Every entry claims to store its whole key.
             const int bytes = static_cast<uint8_t>(s[at.firstLeaf + 23]);
             const int recBits = static_cast<uint8_t>(s[at.firstLeaf + 20]);
             const int count = Le16(s, at.firstLeaf + 2);
             for (int i = 0; i < count; ++i) {
                 for (int b = recBits / 8; b < bytes; ++b) s[at.firstLeaf + 24 + i * bytes + b] = 0;
             }
         },
         "überlappen"},
        {"right sibling points back to the leaf itself",
         [](std::string& s, const Layout& at) { PutLe32(s, at.firstLeaf + 8, at.firstLeaf); },
         "Nachbar"},
        {"left sibling loop",
         [](std::string& s, const Layout& at) { PutLe32(s, at.secondLeaf + 4, at.secondLeaf); },
         "Nachbar"},
        {"sibling points into the file header",
         [](std::string& s, const Layout& at) { PutLe32(s, at.firstLeaf + 8, 512); },
         "Nachbarzeiger"},
        {"sibling points to an interior node",
         [](std::string& s, const Layout& at) { PutLe32(s, at.firstLeaf + 8, at.keyRoot); },
         "kein Blatt"},
        {"child pointer loops back to the root",
         [](std::string& s, const Layout& at) { PutBe32(s, at.keyRoot + 12 + 5 + 4, at.keyRoot); },
         "64 Ebenen"},
        {"child pointer not page aligned",
         [](std::string& s, const Layout& at) { PutBe32(s, at.keyRoot + 12 + 5 + 4, 1234); },
         "1234"},
        {"two tags share a header",
         [](std::string& s, const Layout& at) {
             // SMALL's directory entry names KEY's header.
             const int bytes = static_cast<uint8_t>(s[at.dirRoot + 23]);
             PutLe16(s, at.dirRoot + 24 + bytes, static_cast<uint16_t>(at.keyHeader));
         },
         "teilen sich einen Kopf"},
        {"one leaf reached twice",
         [](std::string& s, const Layout& at) {
             PutBe32(s, at.keyRoot + 12 + 2 * (5 + 8) - 4, at.firstLeaf);
         },
         "doppelt verwendet"},
        {"parent entry does not match the child",
         [](std::string& s, const Layout& at) { PutBe32(s, at.keyRoot + 12 + 5, 0); },
         "Elterneintrag"},
        {"keys out of order",
         [](std::string& s, const Layout& at) {
             // SMALL's root leaf stores "A", "B", "C" as the last bytes of the page, backwards.
             std::swap(s[at.smallRoot + 511], s[at.smallRoot + 509]);
         },
         "falscher Reihenfolge"},
        {"non-root node marked as root",
         [](std::string& s, const Layout& at) { PutLe16(s, at.firstLeaf, 3); },
         "als Wurzel markiert"},
        {"empty interior root",
         [](std::string& s, const Layout& at) { PutLe16(s, at.keyRoot + 2, 0); },
         "keine Schlüssel"},
        {"file cut in the middle of the tree",
         [](std::string& s, const Layout& at) { s.resize(at.secondLeaf + 100); }, "außerhalb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = m_good;
        c.damage(bytes, m_at);
        WriteAll(m_path, bytes);
        try {
            UseEverything();
            ADD_FAILURE() << "no error";
        } catch (const XbaseError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(m_path.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.fault), std::string::npos) << what;
            EXPECT_EQ(e.Path(), m_path.string());
        }
    }
}

// Damage in one tag does not stop the others from working, and rebuilding the tag repairs it.
TEST_F(CdxDamageTest, DamagedTagCanBeRebuilt) {
    std::string bytes = m_good;
    PutLe32(bytes, m_at.firstLeaf + 8, m_at.firstLeaf);  // sibling loop in KEY
    WriteAll(m_path, bytes);
    auto cdx = CdxFile::Open(m_path, true);
    EXPECT_THROW(cdx->FindTag("KEY")->Entries(), XbaseError);
    EXPECT_EQ(cdx->FindTag("SMALL")->Entries().size(), 3u);
    cdx->CreateTag("KEY", "KEY", 5, {{"1", 1}, {"2", 2}});
    cdx->Flush();
    cdx->Check();
    EXPECT_EQ(cdx->FindTag("KEY")->Entries().size(), 2u);
}

TEST_F(CdxDamageTest, ForeignFreeListIsLeftAlone) {
    // A free list this engine did not write (no free-page mark) is never handed out: the page it
    // names may still be in use by a tree.
    std::string bytes = m_good;
    PutLe32(bytes, 4, m_at.smallRoot);
    WriteAll(m_path, bytes);
    auto cdx = CdxFile::Open(m_path, true);
    for (uint32_t r = 1; r <= 500; ++r)
        cdx->FindTag("KEY")->Insert("N" + std::to_string(r), 5000 + r);
    cdx->Flush();
    cdx->Check();
    EXPECT_EQ(cdx->FindTag("SMALL")->Entries().size(), 3u);
}

// Tags written by other programs with options this engine does not build: they are listed and
// walked, but not changed entry by entry (that would give them the wrong content).
TEST_F(CdxDamageTest, ForeignTagOptionsAreReportedAndSuchTagsStayUntouched) {
    struct Case {
        const char* name;
        uint8_t options;
        uint16_t descending;
        bool unique, hasFor;
    };
    for (const Case& c :
         {Case{"absteigend", 0x60, 1, false, false}, Case{"eindeutig", 0x61, 0, true, false},
          Case{"FOR-Bedingung", 0x68, 0, false, true}}) {
        SCOPED_TRACE(c.name);
        std::string bytes = m_good;
        bytes[m_at.keyHeader + 14] = static_cast<char>(c.options);
        PutLe16(bytes, m_at.keyHeader + 502, c.descending);
        WriteAll(m_path, bytes);
        auto cdx = CdxFile::Open(m_path, true);
        auto* tag = cdx->FindTag("KEY");
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->IsDescending(), c.descending != 0);
        EXPECT_EQ(tag->IsUnique(), c.unique);
        EXPECT_EQ(tag->HasForExpression(), c.hasFor);
        EXPECT_EQ(tag->Entries().size(), 3000u);
        try {
            tag->Insert("1", 9999);
            ADD_FAILURE() << "insert accepted";
        } catch (const XbaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
        EXPECT_THROW(tag->Remove("13", 1), XbaseError);
        // The plain tag beside it is maintained as usual.
        cdx->FindTag("SMALL")->Insert("D", 4);
        cdx->Flush();
        cdx->Check();
    }
}

// Keys that are not text are padded with zeros, not blanks; a reader sets the filler to see them.
TEST_F(CdxDamageTest, ZeroFilledKeysDecodeWithTheirFiller) {
    const std::vector<std::string> keys = {std::string("\x80\x00\x00\x00", 4),
                                           std::string("\x80\x01\x00\x00", 4),
                                           std::string("\xC0\x00\x00\x01", 4)};
    {
        auto cdx = CdxFile::Create(m_dir / "BINARY.CDX");
        auto& tag = cdx->CreateTag("NUM", "NUM", 4, {});
        tag.SetKeyFiller(0);
        EXPECT_EQ(tag.KeyFiller(), 0);
        for (uint32_t i = 0; i < keys.size(); ++i) tag.Insert(keys[i], i + 1);
        cdx->Flush();
    }
    auto cdx = CdxFile::Open(m_dir / "BINARY.CDX", false);
    auto* tag = cdx->FindTag("NUM");
    EXPECT_EQ(tag->KeyFiller(), ' ');
    EXPECT_EQ(tag->Entries()[0].key, std::string("\x80   ", 4));  // read as text: blanks
    tag->SetKeyFiller(0);
    std::vector<std::pair<std::string, uint32_t>> want;
    for (uint32_t i = 0; i < keys.size(); ++i) want.emplace_back(keys[i], i + 1);
    EXPECT_EQ(AsPairs(tag->Entries()), want);
    auto c = tag->Seek(std::string("\x80\x01", 2));
    ASSERT_TRUE(c->Valid());
    EXPECT_EQ(c->RecNo(), 2u);
}
