#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "StoreTestSupport.h"
#include "store/TableLayouts.h"
#include "store/TableUtil.h"
#include "xbase/XbaseError.h"

namespace {

int RecordLength(const std::vector<xbase::FieldDef>& fields) {
    int length = 1;  // deletion flag
    for (const auto& f : fields) length += f.length;
    return length;
}

TEST(TableLayoutsTest, LayoutsHaveTheirSignatures) {
    struct Case {
        const char* create;
        size_t fields;
        int recordLength;
        int signature;
    };
    const Case cases[] = {
        {tavo::kClientMasterCreate, 47, 496, tavo::kClientMasterSignature},
        {tavo::kAssetTableCreate, 33, 321, tavo::kAssetTableSignature},
        {tavo::kGroupTableCreate, 27, 306, tavo::kGroupTableSignature},
    };
    for (const Case& c : cases) {
        const auto& fields = tavo::LayoutFields(c.create);
        EXPECT_EQ(fields.size(), c.fields);
        EXPECT_EQ(RecordLength(fields), c.recordLength);
        EXPECT_EQ(tavo::LayoutSignature(c.create), c.signature);
    }
    EXPECT_EQ(tavo::kClientMasterSignature, 543);
    EXPECT_EQ(tavo::kAssetTableSignature, 354);
    EXPECT_EQ(tavo::kGroupTableSignature, 333);
}

TEST(TableLayoutsTest, FieldsInTheirOrderAndTypes) {
    const auto& assets = tavo::LayoutFields(tavo::kAssetTableCreate);
    EXPECT_EQ(assets.front().name, "INVENT_NR");
    EXPECT_EQ(assets[6].name, "ZUG_DATUM");
    EXPECT_EQ(assets[6].type, 'D');
    EXPECT_EQ(assets[12].name, "ANSCH_WERT");
    EXPECT_EQ(assets[12].length, 12);
    EXPECT_EQ(assets[12].decimals, 2);
    EXPECT_EQ(assets.back().name, "FBIG");
    EXPECT_EQ(assets.back().type, 'L');
    const auto& groups = tavo::LayoutFields(tavo::kGroupTableCreate);
    EXPECT_EQ(groups.back().name, "SREC");
    EXPECT_EQ(groups.back().length, 6);
    const auto& master = tavo::LayoutFields(tavo::kClientMasterCreate);
    EXPECT_EQ(master.front().name, "FNR");
    EXPECT_EQ(master.back().name, "FM9");
}

TEST(TableLayoutsTest, SiblingLayoutsParseWithTheirKeyFields) {
    struct Case {
        const char* create;
        const char* key;
    };
    const Case cases[] = {
        {tavo::kSiblingDocumentTypesCreate, "BBA"},
        {tavo::kSiblingAccountGroupsCreate, "GNR"},
        {tavo::kSiblingAccountsCreate, "KNR"},
        {tavo::kSiblingJournalCreate, "CHRON"},
    };
    for (const Case& c : cases) {
        bool hasKey = false;
        for (const auto& f : tavo::LayoutFields(c.create)) hasKey |= f.name == c.key;
        EXPECT_TRUE(hasKey) << c.key;
    }
}

TEST(TableLayoutsTest, CreatedTablesHaveTheLayoutSignature) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = storetest::DirPath(dir);
    const struct {
        const char* create;
        int signature;
    } cases[] = {{tavo::kClientMasterCreate, 543},
                 {tavo::kAssetTableCreate, 354},
                 {tavo::kGroupTableCreate, 333}};
    int n = 0;
    for (const auto& c : cases) {
        const QString path = root + QStringLiteral("T%1.DBF").arg(n++);
        ASSERT_TRUE(tavo::CreateTableIfMissing(path, c.create, false));
        EXPECT_EQ(tavo::StructureSignature(path), c.signature);
        EXPECT_TRUE(tavo::HasStructure(path, c.signature));
    }
}

TEST(TableLayoutsTest, CreateStatementRefusesNamesWithQuotes) {
    EXPECT_EQ(tavo::CreateStatement(tavo::kGroupTableCreate, "F900Y09P.DBF").substr(0, 33),
              "CREATE TABLE \"F900Y09P.DBF\" (GRUP");
    EXPECT_THROW(tavo::CreateStatement(tavo::kGroupTableCreate, "a\"b.DBF"), xbase::XbaseError);
}

}  // namespace
