#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "TestUtil.h"
#include "xbase/CdxIndex.h"
#include "xbase/DbfTable.h"
#include "xbase/EngineSettings.h"
#include "xbase/XbaseError.h"

using namespace xbase;
using xbase::testing::ReadFileBytes;
using xbase::testing::SampleFields;
using xbase::testing::TempDir;
using xbase::testing::WriteFileBytes;

namespace {

uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

uint32_t AppendSample(DbfTable& t, const std::string& nr, const std::string& text, double value) {
    Record r = t.NewRecord();
    r.Set("INVENT_NR", nr);
    r.Set("BEZEICHNUN", text);
    r.Set("ZUG_DATUM", Date{2024, 7, 1});
    r.Set("ANSCH_WERT", value);
    r.Set("A_JAHR", 2024);
    r.Set("FBIG", true);
    return t.Append(r);
}

}  // namespace

TEST(DbfTableTest, HeaderBytesAreThoseOfDbase3WithoutMemo) {
    TempDir dir;
    const auto path = dir / "T.DBF";
    DbfTable::Create(path, SampleFields());
    const std::string b = ReadFileBytes(path);
    const int headerLength = 32 + 6 * 32 + 1;
    ASSERT_EQ(b.size(), size_t(headerLength) + 1);
    EXPECT_EQ(uint8_t(b[0]), 0x03);
    const Date today = Date::Today();
    EXPECT_EQ(uint8_t(b[1]), today.year - 1900);
    EXPECT_EQ(uint8_t(b[2]), today.month);
    EXPECT_EQ(uint8_t(b[3]), today.day);
    EXPECT_EQ(Le32(b, 4), 0u);
    EXPECT_EQ(Le16(b, 8), headerLength);
    EXPECT_EQ(Le16(b, 10), 1 + 5 + 30 + 8 + 12 + 4 + 1);
    EXPECT_EQ(uint8_t(b[28]), 0x00);
    EXPECT_EQ(uint8_t(b[29]), 0x02);  // CP850
    EXPECT_EQ(b.substr(32, 9), "INVENT_NR");
    EXPECT_EQ(b[32 + 9], '\0');
    EXPECT_EQ(b[32 + 11], 'C');
    EXPECT_EQ(uint8_t(b[32 + 16]), 5);
    EXPECT_EQ(b[32 + 3 * 32 + 11], 'N');
    EXPECT_EQ(uint8_t(b[32 + 3 * 32 + 16]), 12);
    EXPECT_EQ(uint8_t(b[32 + 3 * 32 + 17]), 2);
    EXPECT_EQ(uint8_t(b[headerLength - 1]), 0x0D);
    EXPECT_EQ(uint8_t(b[headerLength]), 0x1A);

    auto t = DbfTable::Open(path);
    EXPECT_EQ(t->StructureSignature(), 6 + 61);
    EXPECT_THROW(DbfTable::Create(path, SampleFields()), XbaseError);  // never replaces
}

TEST(DbfTableTest, ValuesAreStoredInTheirDiskForm) {
    TempDir dir;
    const auto path = dir / "T.DBF";
    DbfTable::Create(path, SampleFields());
    {
        auto t = DbfTable::Open(path);
        AppendSample(*t, "1", "Büromöbel Größe", 1234.5);
        Record r = t->NewRecord();
        r.Set("ANSCH_WERT", 1.005);  // half a cent in decimal, a hair below in binary
        r.Set("FBIG", false);
        t->Append(r);
        r.Set("ANSCH_WERT", -0.004);
        t->Append(r);
    }
    const std::string b = ReadFileBytes(path);
    const size_t rec1 = 32 + 6 * 32 + 1;
    const size_t len = 61;
    EXPECT_EQ(b[rec1], ' ');
    EXPECT_EQ(b.substr(rec1 + 1, 5), "1    ");
    EXPECT_EQ(b.substr(rec1 + 6, 15),
              "B\x81rom\x94"
              "bel Gr\x94\xE1"
              "e");  // CP850
    EXPECT_EQ(b.substr(rec1 + 36, 8), "20240701");
    EXPECT_EQ(b.substr(rec1 + 44, 12), "     1234.50");
    EXPECT_EQ(b.substr(rec1 + 56, 4), "2024");
    EXPECT_EQ(b[rec1 + 60], 'T');
    EXPECT_EQ(b.substr(rec1 + len + 36, 8), "        ");
    EXPECT_EQ(b.substr(rec1 + len + 44, 12), "        1.01");
    EXPECT_EQ(b[rec1 + len + 60], 'F');
    EXPECT_EQ(b.substr(rec1 + 2 * len + 44, 12), "        0.00");
    EXPECT_EQ(b[rec1 + 3 * len], '\x1A');
    EXPECT_EQ(Le32(b, 4), 3u);

    auto t = DbfTable::Open(path, {OpenMode::ReadOnly});
    Record r = t->Read(1);
    EXPECT_EQ(r.Get("BEZEICHNUN"), Value("Büromöbel Größe"));
    EXPECT_EQ(r.Get("INVENT_NR"), Value("1"));
    EXPECT_EQ(r.Get("ANSCH_WERT"), Value(1234.5));
    EXPECT_EQ(r.Get("ZUG_DATUM"), Value(Date{2024, 7, 1}));
    EXPECT_EQ(r.Get("FBIG"), Value(true));
    Record empty = t->Read(2);
    EXPECT_EQ(empty.Get("BEZEICHNUN"), Value(""));
    EXPECT_TRUE(empty.Get("ZUG_DATUM").IsNull());
    EXPECT_TRUE(empty.Get("A_JAHR").IsNull());
}

TEST(DbfTableTest, ValuesThatDoNotFitAreErrorsNamingFieldAndValue) {
    TempDir dir;
    const auto path = dir / "T.DBF";
    DbfTable::Create(path, SampleFields());
    auto t = DbfTable::Open(path);
    Record r = t->NewRecord();
    struct Case {
        const char* field;
        Value value;
        const char* mustName;
    };
    const Case cases[] = {
        {"A_JAHR", Value(12345), "12345"},
        {"ANSCH_WERT", Value(1e10), "10000000000.00"},
        {"ANSCH_WERT", Value(std::string("12")), "12"},
        {"INVENT_NR", Value("123456"), "123456"},
        {"BEZEICHNUN", Value("Kosten 100 €"), "€"},
        {"BEZEICHNUN", Value("Kosten \xFF"), "\\xFF"},  // no UTF-8: the byte in hex
        {"ZUG_DATUM", Value("01.01.2024"), "01.01.2024"},
        {"FBIG", Value(1.0), "1"},
    };
    for (const auto& c : cases) {
        try {
            r.Set(c.field, c.value);
            ADD_FAILURE() << c.field << " accepted " << c.value.ToString();
        } catch (const ValueError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mustName), std::string::npos) << e.what();
        }
    }
    // Trailing blanks beyond the width are no loss.
    EXPECT_NO_THROW(r.Set("INVENT_NR", Value("12345   ")));
    EXPECT_NO_THROW(r.Set("A_JAHR", Value(-999)));
}

TEST(DbfTableTest, LogicalFieldsReadBlankAndQuestionMarkAsEmpty) {
    TempDir dir;
    const auto path = dir / "T.DBF";
    DbfTable::Create(path, {FieldDef::Logical("L")});
    auto t = DbfTable::Open(path);
    for (const char c : {'T', 'F', ' ', '?', 'y', 'n'}) {
        Record r = t->NewRecord();
        r.Bytes()[1] = c;
        t->Append(r);
    }
    const Value expected[] = {Value(true), Value(false), Value(),
                              Value(),     Value(true),  Value(false)};
    for (uint32_t i = 1; i <= 6; ++i) EXPECT_EQ(t->Read(i).Get(0), expected[i - 1]) << i;
}

TEST(DbfTableTest, NamesAreFoundWithoutRegardToCaseAndCreatedAsGiven) {
    TempDir dir;
    DbfTable::Create(dir / "f900y24u.dbf", SampleFields());
    EXPECT_TRUE(std::filesystem::exists(dir / "f900y24u.dbf"));
    auto t = DbfTable::Open(dir / "F900Y24U.DBF");
    EXPECT_EQ(t->Path().filename(), "f900y24u.dbf");
    EXPECT_EQ(t->FieldIndex("bezeichnun"), 1);
    EXPECT_EQ(t->FieldIndex("NOPE"), -1);
}

TEST(DbfTableTest, CodePageMarkSelectsTheConversion) {
    TempDir dir;
    struct Case {
        int codePage;
        uint8_t mark;
        char aUmlaut;
    };
    for (const Case c :
         {Case{850, 0x02, '\x84'}, Case{437, 0x01, '\x84'}, Case{1252, 0x03, '\xE4'}}) {
        const auto path = dir / ("T" + std::to_string(c.codePage) + ".DBF");
        DbfTable::Create(path, {FieldDef::Char("TXT", 3)}, &CodePage::ByNumber(c.codePage));
        auto t = DbfTable::Open(path);
        Record r = t->NewRecord();
        r.Set(0, Value("ä"));
        t->Append(r);
        const std::string b = ReadFileBytes(path);
        EXPECT_EQ(uint8_t(b[29]), c.mark);
        EXPECT_EQ(b[32 + 32 + 1 + 1], c.aUmlaut) << c.codePage;
        EXPECT_EQ(t->Read(1).Get(0), Value("ä"));
    }
    // A mark of 0 is read in the installation's code page.
    const auto path = dir / "T0.DBF";
    DbfTable::Create(path, {FieldDef::Char("TXT", 3)});
    std::string b = ReadFileBytes(path);
    b[29] = 0;
    b.insert(b.size() - 1, std::string(" \x84  "));
    b[4] = 1;
    WriteFileBytes(path, b);
    EXPECT_EQ(DbfTable::Open(path)->Read(1).Get(0), Value("ä"));
}

TEST(DbfTableTest, DeleteRecallAndPack) {
    TempDir dir;
    const auto path = dir / "T.DBF";
    DbfTable::Create(path, SampleFields());
    {
        auto t = DbfTable::Open(path, {OpenMode::Exclusive});
        for (int i = 1; i <= 10; ++i)
            AppendSample(*t, std::to_string(i), "Ding " + std::to_string(i), i);
        t->Delete(2);
        t->Delete(5);
        t->Delete(7);
        t->Recall(5);
        EXPECT_TRUE(t->IsDeleted(2));
        EXPECT_FALSE(t->IsDeleted(5));
        EXPECT_TRUE(t->Read(7).IsDeleted());
        EXPECT_EQ(t->RecordCount(), 10u);
        t->Pack();
        EXPECT_EQ(t->RecordCount(), 8u);
        EXPECT_EQ(t->Read(2).Get("INVENT_NR"), Value("3"));
        AppendSample(*t, "11", "nach dem Packen", 11);  // the table stays usable
    }
    auto t = DbfTable::Open(path);
    ASSERT_EQ(t->RecordCount(), 9u);
    std::vector<std::string> nrs;
    for (uint32_t i = 1; i <= 9; ++i) nrs.push_back(t->Read(i).Get("INVENT_NR").Text());
    EXPECT_EQ(nrs, (std::vector<std::string>{"1", "3", "4", "5", "6", "8", "9", "10", "11"}));
    const std::string b = ReadFileBytes(path);
    EXPECT_EQ(b.size(), size_t(t->HeaderLength()) + 9 * 61 + 1);
    EXPECT_EQ(b.back(), '\x1A');
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename(), "T.DBF") << "left behind: " << e.path();
    EXPECT_THROW(t->Pack(), XbaseError);  // shared: no pack
}

TEST(DbfTableTest, FileCutShortAtAnyByteStillOpensOrFailsCleanly) {
    TempDir dir;
    const auto path = dir / "T.DBF";
    DbfTable::Create(path, SampleFields());
    {
        auto t = DbfTable::Open(path);
        for (int i = 1; i <= 3; ++i) AppendSample(*t, std::to_string(i), "x", i);
    }
    const std::string full = ReadFileBytes(path);
    const size_t headerLength = 32 + 6 * 32 + 1;
    for (size_t cut = 0; cut < full.size(); ++cut) {
        WriteFileBytes(path, full.substr(0, cut));
        if (cut < headerLength) {
            EXPECT_THROW(DbfTable::Open(path), XbaseError) << cut;
            continue;
        }
        auto t = DbfTable::Open(path);
        const uint32_t whole = static_cast<uint32_t>((cut - headerLength) / 61);
        EXPECT_EQ(t->RecordCount(), whole) << cut;
        EXPECT_EQ(t->Health().headerCount, 3u);
        for (uint32_t i = 1; i <= whole; ++i) EXPECT_EQ(t->Read(i).Get("A_JAHR"), Value(2024));
        EXPECT_THROW(t->Read(whole + 1), XbaseError);
        // Appending after a cut goes on from the last whole record.
        AppendSample(*t, "N", "neu", 1);
        EXPECT_EQ(t->RecordCount(), whole + 1);
    }
}

TEST(DbfTableTest, DamagedHeadersGiveClearErrors) {
    TempDir dir;
    const auto path = dir / "T.DBF";
    DbfTable::Create(path, SampleFields());
    {
        auto t = DbfTable::Open(path);
        AppendSample(*t, "1", "x", 1);
    }
    const std::string good = ReadFileBytes(path);
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"header length too big",
         [](std::string& b) {
             b[8] = '\xFF';
             b[9] = '\x7F';
         },
         "Kopflänge"},
        {"header length too small",
         [](std::string& b) {
             b[8] = 10;
             b[9] = 0;
         },
         "Kopflänge"},
        {"record length off", [](std::string& b) { b[10] = 60; }, "Satzlänge"},
        {"no terminator", [](std::string& b) { b[32 + 6 * 32] = 'X'; }, "Endmarke"},
        {"unknown version", [](std::string& b) { b[0] = 0x07 ^ 0x03; }, "Versionsbyte"},
        {"field length 0", [](std::string& b) { b[32 + 16] = 0; }, "Länge 0"},
    };
    for (const auto& c : cases) {
        std::string b = good;
        c.damage(b);
        WriteFileBytes(path, b);
        try {
            DbfTable::Open(path);
            ADD_FAILURE() << c.name;
        } catch (const XbaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("T.DBF"), std::string::npos) << e.what();
        }
    }
    // Text in a numeric field is reported with the field when read.
    std::string b = good;
    b.replace(32 + 6 * 32 + 1 + 44, 12, "  12,50 Euro");
    WriteFileBytes(path, b);
    auto t = DbfTable::Open(path);
    try {
        t->Read(1).Get("ANSCH_WERT");
        ADD_FAILURE();
    } catch (const XbaseError& e) {
        EXPECT_NE(std::string(e.what()).find("ANSCH_WERT"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("12,50 Euro"), std::string::npos) << e.what();
    }
}

TEST(DbfTableTest, OpenModesExcludeEachOther) {
    EngineSettings shortWait = CurrentEngineSettings();
    shortWait.lockWait = std::chrono::milliseconds(100);
    ScopedEngineSettings settings(shortWait);
    TempDir dir;
    const auto path = dir / "T.DBF";
    DbfTable::Create(path, SampleFields());
    {
        auto shared = DbfTable::Open(path, {OpenMode::Shared});
        auto reader = DbfTable::Open(path, {OpenMode::ReadOnly});
        EXPECT_THROW(DbfTable::Open(path, {OpenMode::Exclusive}), LockError);
    }
    {
        auto exclusive = DbfTable::Open(path, {OpenMode::Exclusive});
        EXPECT_THROW(DbfTable::Open(path, {OpenMode::Shared}), LockError);
        EXPECT_THROW(DbfTable::Open(path, {OpenMode::ReadOnly}), LockError);
    }
    auto again = DbfTable::Open(path, {OpenMode::Exclusive});  // released on close
    auto readOnly = std::unique_ptr<DbfTable>();
    EXPECT_THROW(DbfTable::Open(path, {OpenMode::ReadOnly})->NewRecord(), LockError);
}

TEST(DbfTableTest, ReadOnlyTablesRefuseWrites) {
    TempDir dir;
    const auto path = dir / "T.DBF";
    DbfTable::Create(path, SampleFields());
    auto t = DbfTable::Open(path, {OpenMode::ReadOnly});
    EXPECT_THROW(t->Append(t->NewRecord()), XbaseError);
}
