#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "StoreTestSupport.h"
#include "store/ClientYear.h"
#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/ProfileIni.h"
#include "store/TableLayouts.h"
#include "store/TableNames.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "xbase/DbfTable.h"

namespace {

using storetest::FakePrompt;

struct GroupRow {
    std::string number;
    std::string name;
    std::string kind;
    std::string currency;
    double srec;
};

std::vector<GroupRow> ReadGroups(const QString& path) {
    auto t = xbase::DbfTable::Open(path.toStdString(), {xbase::OpenMode::ReadOnly, false});
    std::vector<GroupRow> rows;
    for (uint32_t i = 1; i <= t->RecordCount(); ++i) {
        const xbase::Record r = t->Read(i);
        if (r.IsDeleted()) continue;
        rows.push_back({r.Get("GRUPPEN_NR").Text(), r.Get("G_BE").Text(), r.Get("G_Z").Text(),
                        r.Get("G_CURR").Text(),
                        r.Get("SREC").IsNumber() ? r.Get("SREC").Number() : -1});
    }
    return rows;
}

class ClientYearTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_root = storetest::DirPath(m_dir);
    }

    QTemporaryDir m_dir;
    QString m_root;
};

TEST_F(ClientYearTest, CreateClientYearInsertsInterimOnceAndBuildsTheIndexes) {
    ASSERT_TRUE(tavo::CreateClientYear(m_root, "900", 2020, "EUR"));
    const QString groups = m_root + "900/F900Y20P.DBF";
    const QString assets = m_root + "900/F900Y20U.DBF";
    ASSERT_TRUE(QFileInfo::exists(groups));
    ASSERT_TRUE(QFileInfo::exists(assets));
    EXPECT_EQ(tavo::StructureSignature(groups), 333);
    EXPECT_EQ(tavo::StructureSignature(assets), 354);

    auto rows = ReadGroups(groups);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number, "999");
    EXPECT_EQ(rows[0].name, "Interim");
    EXPECT_EQ(rows[0].kind, "4");
    EXPECT_EQ(rows[0].currency, "EUR");
    EXPECT_EQ(rows[0].srec, 0.0);

    // The console checks every key of both indexes against the records.
    QString out;
    EXPECT_EQ(storetest::RunDbTool({"index", groups}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("GRUPPEN_NR")) << out.toStdString();
    EXPECT_EQ(storetest::RunDbTool({"index", assets}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("INVENT_NR")) << out.toStdString();

    // Creating the year again adds no second "Interim".
    ASSERT_TRUE(tavo::CreateClientYear(m_root, "900", 2020, "EUR"));
    EXPECT_EQ(ReadGroups(groups).size(), 1u);
    EXPECT_EQ(storetest::RunDbTool({"index", groups}, &out), 0) << out.toStdString();
}

TEST_F(ClientYearTest, InterimGoesIntoAnExistingGroupTableWithoutOne) {
    const QString dir = m_root + "123/";
    QDir().mkpath(dir);
    ASSERT_TRUE(tavo::CreateYearTables(dir, "123", 2001));
    EXPECT_EQ(tavo::CountRecords(dir + "F123Y01P.DBF"), 0);
    EXPECT_EQ(tavo::CountRecords(dir + "F123Y01U.DBF"), 0);
    // Tables of a year are created without an index.
    EXPECT_FALSE(QFileInfo::exists(dir + "F123Y01P.CDX"));
    EXPECT_FALSE(QFileInfo::exists(dir + "F123Y01U.CDX"));

    ASSERT_TRUE(tavo::CreateClientYear(m_root, "123", 2001, tavo::CurrencyOfYear(2001)));
    const auto rows = ReadGroups(dir + "F123Y01P.DBF");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].currency, "ATS");
    EXPECT_TRUE(QFileInfo::exists(dir + "F123Y01P.CDX"));
}

TEST_F(ClientYearTest, InvalidNumbersCreateNothing) {
    EXPECT_THROW(tavo::CreateClientYear(m_root, "000", 2020, "EUR"), tavo::UserError);
    EXPECT_THROW(tavo::CreateClientYear(m_root, "900", 1979, "EUR"), tavo::UserError);
    EXPECT_THROW(tavo::CreateYearTables(m_root, "1000", 2020), tavo::UserError);
    EXPECT_TRUE(tavo::IsDirectoryEmpty(m_root));
}

// A client master with clients 900 and 901.
void WriteClientMaster(const QString& root) {
    const QString path = root + "EAFSTAXY.DBF";
    ASSERT_TRUE(tavo::CreateTableIfMissing(path, tavo::kClientMasterCreate, false));
    auto t = xbase::DbfTable::Open(path.toStdString());
    xbase::Record r = t->NewRecord();
    r.Set("FNR", "901");
    r.Set("FIRMA", "Andere");
    t->Append(r);
    r = t->NewRecord();
    r.Set("FNR", "900");
    r.Set("FIRMA", "Müller & Söhne GmbH");
    r.Set("FIRMA_2", "Zweigstelle 'Ost'");
    r.Set("ORT", "Wien");
    r.Set("BILAN_MON", " 6");
    r.Set("CHANGE_Y", 2019);
    r.Set("KUM_PROZ", 12.5);
    r.Set("BED_PROZ", 20.0);
    r.Set("P_COUNT", 3);
    r.Set("M_TEILW", true);
    r.Set("M_KONTO", false);
    r.Set("CURR", "EUR");
    r.Set("FM3", true);
    t->Append(r);
}

TEST_F(ClientYearTest, ExportRecordBytes) {
    WriteClientMaster(m_root);
    QDir().mkpath(m_root + "900");
    // An old record of any case is replaced.
    QFile old(m_root + "900/f900tavo.dbf");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[EAFSTAXY.900]\r\nSTALE=1\r\n");
    old.close();

    const QString written = tavo::WriteClientExportRecord(m_root, "900");
    EXPECT_EQ(written, m_root + "900/F900TAVO.DBF");
    EXPECT_FALSE(QFileInfo::exists(m_root + "900/f900tavo.dbf"));
    const QByteArray bytes = storetest::ReadAll(written);
    ASSERT_FALSE(bytes.isEmpty());

    EXPECT_TRUE(bytes.startsWith("[EAFSTAXY.900]\r\n")) << bytes.left(40).toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "every line ends with CR LF";
    EXPECT_FALSE(bytes.contains("STALE"));
    const QByteArray lines[] = {
        "\r\nPathDat=" + m_root.toUtf8() + "\r\n",
        "\r\nLumo_Version=" + tavo::ProductVersionText().toUtf8() + "\r\n",
        "\r\nLumo_Datum=6. November 2019\r\n",
        "\r\nFNR=900\r\n",
        // Windows-1252: ü is 0xFC, ö is 0xF6.
        "\r\nFIRMA=M\xFCller & S\xF6hne GmbH\r\n",
        "\r\nFIRMA_2=Zweigstelle 'Ost'\r\n",
        "\r\nFIRMA_3=\r\n",
        "\r\nORT=Wien\r\n",
        "\r\nCHANGE_Y=2019\r\n",
        "\r\nP_COUNT=3\r\n",
        "\r\nKUM_PROZ=12,5\r\n",
        "\r\nBED_PROZ=20\r\n",
        "\r\nM_TEILW=1\r\n",
        "\r\nM_KONTO=0\r\n",
        "\r\nERI_W=0\r\n",
        "\r\nFM3=1\r\n",
        "\r\nFM9=0\r\n",
        "\r\nCURR=EUR\r\n",
    };
    for (const QByteArray& line : lines) EXPECT_TRUE(bytes.contains(line)) << line.toStdString();
    EXPECT_FALSE(bytes.contains("Andere"));

    // Read back as the insert dialog does: keys without regard to case, one per field.
    tavo::ProfileIni ini(written);
    EXPECT_EQ(ini.Sections(), QStringList({"EAFSTAXY.900"}));
    EXPECT_EQ(ini.Keys("eafstaxy.900").size(), 3 + 47);
    EXPECT_EQ(ini.ReadString("EAFSTAXY.900", "firma"), "Müller & Söhne GmbH");
    EXPECT_EQ(ini.ReadString("EAFSTAXY.900", "bilan_mon"), "6");
    EXPECT_EQ(ini.ReadInt("EAFSTAXY.900", "change_y", 0), 2019);
    EXPECT_DOUBLE_EQ(ini.ReadDouble("EAFSTAXY.900", "kum_proz", 0), 12.5);
    EXPECT_TRUE(ini.ReadBool("EAFSTAXY.900", "m_teilw", false));
}

TEST_F(ClientYearTest, ExportRecordNeedsTheClient) {
    WriteClientMaster(m_root);
    try {
        tavo::WriteClientExportRecord(m_root, "902");
        FAIL() << "no error";
    } catch (const tavo::UserError& e) {
        EXPECT_EQ(e.Message(), "Mandant 902 ist im Mandantenstamm nicht vorhanden");
    }
    EXPECT_FALSE(QFileInfo::exists(m_root + "902/F902TAVO.DBF"));
    EXPECT_THROW(tavo::WriteClientExportRecord(m_root, "../x"), tavo::UserError);
}

TEST_F(ClientYearTest, RecountGroupRecords) {
    ASSERT_TRUE(tavo::CreateClientYear(m_root, "900", 2020, "EUR"));
    const QString dir = m_root + "900/";
    FakePrompt prompt;
    for (const char* group : {"('  1','Maschinen','1','EUR',5)", "('  2','Kfz','1','EUR',9)",
                              "('  3','Leer','1','EUR',0)"})
        tavo::InsertRecord(dir + "F900Y20P.DBF",
                           QStringLiteral("(gruppen_nr,g_be,g_z,g_curr,srec) VALUES ") + group,
                           prompt);
    for (const char* asset : {"('    1','  1')", "('    2','  1')", "('    3','999')",
                              "('    4','  2')", "('    5','  7')"})
        tavo::InsertRecord(dir + "F900Y20U.DBF",
                           QStringLiteral("(invent_nr,gruppen_nr) VALUES ") + asset, prompt);
    ASSERT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('\n').toStdString();
    // A deleted asset counts for nothing.
    EXPECT_EQ(tavo::DeleteRecords(dir + "F900Y20U.DBF", "(invent_nr = '    4')", prompt), 1);

    tavo::RecountGroupRecords(dir, "900", 2020);
    std::map<std::string, double> srec;
    for (const GroupRow& row : ReadGroups(dir + "F900Y20P.DBF")) srec[row.number] = row.srec;
    const std::map<std::string, double> expected = {{"  1", 2}, {"  2", 0}, {"  3", 0}, {"999", 1}};
    EXPECT_EQ(srec, expected);
    // The group index still matches its records.
    QString out;
    EXPECT_EQ(storetest::RunDbTool({"index", dir + "F900Y20P.DBF"}, &out), 0) << out.toStdString();
}

}  // namespace
