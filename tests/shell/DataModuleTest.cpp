#include "ShellTestSupport.h"
#include "shell/Registry.h"
#include "shell/SettingsFiles.h"
#include "shell/TDmAFA.h"
#include "store/Locations.h"
#include "store/SqlTemplate.h"
#include "store/TableUtil.h"
#include "xbase/DbfTable.h"

using namespace tavo;
using shelltest::AddClient;
using shelltest::FakePrompt;
using shelltest::MakeMaster;

namespace {

class DataModuleTest : public shelltest::ShellEnv {
protected:
    void SetUp() override {
        ShellEnv::SetUp();
        root = MakeDir(QStringLiteral("daten/AFA"));
        RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), root);
    }
    // A data module that sees plenty of free space unless told otherwise.
    std::unique_ptr<TDmAFA> Module(qint64 freeBytes = 1LL << 40) {
        auto dm = std::make_unique<TDmAFA>(prompt);
        dm->freeSpace = [freeBytes](const QString&) { return freeBytes; };
        return dm;
    }
    QString root;
    FakePrompt prompt;
};

TEST_F(DataModuleTest, CreationOpensTheDataRootAndCreatesAMissingMaster) {
    auto dm = Module();
    dm->Initialize();
    EXPECT_EQ(dm->DataRootPath(), root);
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("EAFSTAXY.DBF")));
    EXPECT_TRUE(dm->MasterHasCurrentLayout());
    EXPECT_EQ(dm->ClientCount(), 0);
    EXPECT_EQ(dm->CurrentClientNumber(), QStringLiteral("0"));  // "use_Fnr" default
    EXPECT_EQ(RegRead(ProgramRegKey(), QStringLiteral("Path_Dat"), QString()).toString(), root);
    EXPECT_TRUE(prompt.warnings.isEmpty());
}

TEST_F(DataModuleTest, CreationWithoutDataRootLeavesItEmpty) {
    RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), Tmp() + QStringLiteral("fehlt/AFA/"));
    RegWrite(ProgramRegKey(), QStringLiteral("use_Fnr"), QStringLiteral("007"));
    auto dm = Module();
    dm->Initialize();
    EXPECT_EQ(dm->DataRootPath(), QString());
    EXPECT_EQ(dm->ClientCount(), 0);
    EXPECT_FALSE(dm->MasterHasCurrentLayout());
    EXPECT_EQ(dm->CurrentClientNumber(), QStringLiteral("007"));
    EXPECT_FALSE(QFileInfo::exists(Tmp() + QStringLiteral("fehlt")));
}

TEST_F(DataModuleTest, OpeningPacksTheMaster) {
    const QString master = MakeMaster(root);
    AddClient(root, QStringLiteral("001"), QStringLiteral("Alpha"));
    AddClient(root, QStringLiteral("002"), QStringLiteral("Beta"));
    AddClient(root, QStringLiteral("003"), QStringLiteral("Gamma"));
    FakePrompt p;
    DeleteRecords(master, SqlFormat("(fnr = '%s')", {"002"}), p);
    {
        auto table = xbase::DbfTable::Open(master.toStdString());
        EXPECT_EQ(table->RecordCount(), 3u);  // deleted, not yet removed
    }
    auto dm = Module();
    EXPECT_TRUE(dm->OpenDataRoot(root));
    auto table = xbase::DbfTable::Open(master.toStdString());
    EXPECT_EQ(table->RecordCount(), 2u);
    EXPECT_EQ(dm->ClientCount(), 2);
}

TEST_F(DataModuleTest, LowSpaceIsWarnedEachTimeTheDataRootIsOpened) {
    EXPECT_EQ(TDmAFA::LowSpaceWarning(QStringLiteral("C:"), 2500000),
              QStringLiteral("ACHTUNG\r\n\r\nAuf dem Laufwerk C:\r\nist zuwenig Speicherplatz\r\n"
                             "es sind nur noch 2.500.000 Byte (2,384 MB) frei "));

    auto enough = Module(3000000);
    enough->OpenDataRoot(root);
    EXPECT_TRUE(prompt.warnings.isEmpty());

    auto low = Module(2999999);
    low->OpenDataRoot(root);
    low->OpenDataRoot(root);
    ASSERT_EQ(prompt.warnings.size(), 2);
    EXPECT_EQ(prompt.warnings[0], TDmAFA::LowSpaceWarning(TDmAFA::DriveOf(root), 2999999));
    EXPECT_TRUE(prompt.warnings[0].endsWith(
        QStringLiteral("es sind nur noch 2.999.999 Byte (2,861 MB) frei ")));
}

TEST_F(DataModuleTest, SelectingAClientLoadsItsRecordAndRemembersIt) {
    MakeMaster(root);
    AddClient(root, QStringLiteral("005"), QStringLiteral("Muster Handelsgesellschaft mbH"),
              QStringLiteral("plz, ort, bilan_mon, change_y, ein_ueb, fi_nr, fi_amt, stnr, "
                             "kum_proz, fm3, p_count"),
              QStringLiteral("'1010', 'Wien-Innenstadt', ' 6', 2020, 'U', '03', 'Wien 1/23', "
                             "'123/4567', 12.5, TRUE, 3"));
    auto dm = Module();
    dm->Initialize();
    dm->SelectClient(QStringLiteral("005"));

    EXPECT_TRUE(QFileInfo(root + QStringLiteral("005")).isDir());
    EXPECT_EQ(RegRead(ProgramRegKey(), QStringLiteral("use_Fnr"), QString()).toString(),
              QStringLiteral("005"));
    ASSERT_TRUE(dm->HasClientRecord());
    const ClientRecord& c = dm->CurrentClient();
    EXPECT_EQ(c.FNR, QStringLiteral("005"));
    EXPECT_EQ(c.NumberAndName, QStringLiteral("005 Muster Handelsgesellschaft mbH"));
    EXPECT_EQ(c.PostalTown, QStringLiteral("1010 Wien-Innenstadt"));
    EXPECT_EQ(c.ClosingMonth, 6);
    EXPECT_EQ(c.CHANGE_Y, 2020);
    EXPECT_EQ(c.P_COUNT, 3);
    EXPECT_DOUBLE_EQ(c.KUM_PROZ, 12.5);
    EXPECT_TRUE(c.FM[3]);
    EXPECT_FALSE(c.FM[0]);
    EXPECT_EQ(c.PositiveResultCaption, QStringLiteral("Einnahmenüberschuss"));
    EXPECT_EQ(c.NegativeResultCaption, QStringLiteral("Werbungskostenüberschuss"));
    EXPECT_EQ(dm->TaxNumberLine(), QStringLiteral("03  123/4567"));
    EXPECT_EQ(dm->TaxOfficeLine(2019), QStringLiteral("Finanzamt Wien 1/23"));
    EXPECT_EQ(dm->TaxOfficeLine(2020), QStringLiteral("Dienststelle Wien 1/23"));
    EXPECT_TRUE(dm->MasterOpen());
    EXPECT_TRUE(prompt.questions.isEmpty());
}

TEST_F(DataModuleTest, DerivedValuesOfASparseRecord) {
    MakeMaster(root);
    AddClient(root, QStringLiteral("001"), QStringLiteral("Alpha"));
    auto dm = Module();
    dm->Initialize();
    dm->SelectClient(QStringLiteral("001"));
    const ClientRecord& c = dm->CurrentClient();
    EXPECT_EQ(c.ClosingMonth, 12);  // empty BILAN_MON
    EXPECT_EQ(c.PositiveResultCaption, QStringLiteral("Gewinn"));
    EXPECT_EQ(c.NegativeResultCaption, QStringLiteral("Verlust"));
    EXPECT_EQ(dm->TaxNumberLine(), QString());  // no tax office
    EXPECT_EQ(dm->TaxOfficeLine(2020), QString());
}

TEST_F(DataModuleTest, UnknownNumberKeepsTheLoadedRecord) {
    MakeMaster(root);
    AddClient(root, QStringLiteral("001"), QStringLiteral("Alpha"));
    auto dm = Module();
    dm->Initialize();
    dm->SelectClient(QStringLiteral("001"));
    EXPECT_FALSE(dm->LoadClientRecord(root, QStringLiteral("777"), true));
    EXPECT_EQ(dm->CurrentClient().FIRMA, QStringLiteral("Alpha"));
    // The loaded number is not read again without force.
    AddClient(root, QStringLiteral("002"), QStringLiteral("Beta"));
    EXPECT_FALSE(dm->LoadClientRecord(root, QStringLiteral("001"), false));
    EXPECT_TRUE(dm->LoadClientRecord(root, QStringLiteral("002"), false));
    EXPECT_EQ(dm->CurrentClient().FIRMA, QStringLiteral("Beta"));
}

TEST_F(DataModuleTest, UpdateCurrentClientWritesAndReloads) {
    MakeMaster(root);
    AddClient(root, QStringLiteral("001"), QStringLiteral("Alpha"));
    AddClient(root, QStringLiteral("002"), QStringLiteral("Beta"));
    auto dm = Module();
    dm->Initialize();
    dm->SelectClient(QStringLiteral("002"));
    dm->UpdateCurrentClient(SqlFormat("LAST_YEAR = '%s'", {"2027"}));
    EXPECT_EQ(dm->CurrentClient().LAST_YEAR, QStringLiteral("2027"));
    EXPECT_EQ(CountRecords(dm->MasterFilePath(), QStringLiteral("(last_year = '2027')")), 1);
}

TEST_F(DataModuleTest, OutdatedMasterAsksBeforeTheRecordIsLoaded) {
    // A master of an older layout: without the FM flags.
    xbase::DbfTable::Create((root + QStringLiteral("EAFSTAXY.DBF")).toStdString(),
                            {xbase::FieldDef::Char("FNR", 3), xbase::FieldDef::Char("FIRMA", 30)});
    AddClient(root, QStringLiteral("001"), QStringLiteral("Alt"));
    auto dm = Module();
    dm->Initialize();
    EXPECT_FALSE(dm->MasterHasCurrentLayout());
    bool splashClosed = false;
    int updates = 0;
    dm->beforeLayoutQuestion = [&] { splashClosed = true; };
    dm->updateMaster = [&] { ++updates; };

    prompt.answers = {false};
    dm->SelectClient(QStringLiteral("001"));
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_EQ(prompt.questions[0],
              QStringLiteral("Vorher 'Stammdaten -> Mandantenstamm aktualisieren' durchführen"));
    EXPECT_EQ(prompt.captions[0], QStringLiteral("Stammdaten aktualisieren"));
    EXPECT_TRUE(splashClosed);
    EXPECT_EQ(updates, 0);
    EXPECT_FALSE(dm->HasClientRecord());

    prompt.answers = {true};
    dm->SelectClient(QStringLiteral("001"));
    EXPECT_EQ(updates, 1);
    ASSERT_TRUE(dm->HasClientRecord());
    EXPECT_EQ(dm->CurrentClient().FIRMA, QStringLiteral("Alt"));
}

TEST_F(DataModuleTest, OpeningTheSameRootAgainWhileTheMasterIsOpen) {
    MakeMaster(root);
    AddClient(root, QStringLiteral("001"), QStringLiteral("Alpha"));
    auto dm = Module();
    dm->Initialize();
    dm->SelectClient(QStringLiteral("001"));
    ASSERT_TRUE(dm->MasterOpen());
    EXPECT_TRUE(dm->OpenDataRoot(root));  // the pack needs the file alone
    EXPECT_TRUE(dm->MasterOpen());
}

}  // namespace
