/*
 * Tests the data module from the search for the data root to the loaded client record, with real
 * tables in a temporary directory. DataModuleTest covers the normal course: the registry names the
 * root, Initialize or OpenDataRoot opens it, creates or packs the client master, and SelectClient
 * then loads a record and remembers its number. MasterStateTest builds on that fixture for masters
 * that are cut short, unreadable, in use elsewhere or write-protected. Free space, the clock and
 * the write probe are replaced through hooks of the module, and its messages and questions end up
 * in the lists of a FakePrompt, which the tests read.
 */
#include <unistd.h>

#include <QDateTime>

#include "ShellTestSupport.h"
#include "shell/Registry.h"
#include "shell/SettingsFiles.h"
#include "shell/TDmAFA.h"
#include "store/Locations.h"
#include "store/SqlTemplate.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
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
        // Initialize finds its root through this registry value, so a test that needs another
        // root, or none, has to overwrite it before the call.
        root = MakeDir(QStringLiteral("daten/AFA"));
        RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), root);
    }
    // A data module that sees plenty of free space unless told otherwise.
    std::unique_ptr<TDmAFA> Module(qint64 freeBytes = 1LL << 40) {
        // The default of 2^40 bytes lies far above the 3,000,000 at which the warning stops, so
        // other tests see no stray warning. A test that sets hooks of its own does so on the
        // returned module before it opens a root.
        auto dm = std::make_unique<TDmAFA>(prompt);
        // Captures by value because the hook outlives this call.
        dm->freeSpace = [freeBytes](const QString&) { return freeBytes; };
        return dm;
    }
    QString root;
    // One prompt serves all modules of a test, so its lists add up across them. As a member it
    // outlives the modules, which are locals of the tests.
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
    // The parent directory is missing as well. The module must neither create the path nor keep it
    // as its root.
    RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), Tmp() + QStringLiteral("fehlt/AFA/"));
    RegWrite(ProgramRegKey(), QStringLiteral("use_Fnr"), QStringLiteral("007"));
    auto dm = Module();
    dm->Initialize();
    EXPECT_EQ(dm->DataRootPath(), QString());
    EXPECT_EQ(dm->ClientCount(), 0);
    EXPECT_FALSE(dm->MasterHasCurrentLayout());
    // The remembered number is available even though no root was opened and no record can be
    // loaded.
    EXPECT_EQ(dm->CurrentClientNumber(), QStringLiteral("007"));
    EXPECT_FALSE(QFileInfo::exists(Tmp() + QStringLiteral("fehlt")));
}

TEST_F(DataModuleTest, OpeningPacksTheMaster) {
    const QString master = MakeMaster(root);
    AddClient(root, QStringLiteral("001"), QStringLiteral("Alpha"));
    AddClient(root, QStringLiteral("002"), QStringLiteral("Beta"));
    AddClient(root, QStringLiteral("003"), QStringLiteral("Gamma"));
    FakePrompt p;
    // Only marks the record; the file keeps its three records until a pack removes the marked one.
    DeleteRecords(master, SqlFormat("(fnr = '%s')", {"002"}), p);
    {
        // The inner block closes this table before the module opens the root. A handle still open
        // would prevent the pack, which needs the file alone.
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
    // 2500000 / 1048576 is 2.384, so a MB here is 1024 * 1024 bytes. Both figures use German
    // separators.
    EXPECT_EQ(TDmAFA::LowSpaceWarning(QStringLiteral("C:"), 2500000),
              QStringLiteral("ACHTUNG\r\n\r\nAuf dem Laufwerk C:\r\nist zuwenig Speicherplatz\r\n"
                             "es sind nur noch 2.500.000 Byte (2,384 MB) frei "));

    // The limit is exclusive: 3,000,000 free bytes give no warning, 2,999,999 do.
    auto enough = Module(3000000);
    enough->OpenDataRoot(root);
    EXPECT_TRUE(prompt.warnings.isEmpty());

    auto low = Module(2999999);
    low->OpenDataRoot(root);
    // The second opening of the same root must warn again, which makes two entries. The list was
    // empty before, so both come from this module.
    low->OpenDataRoot(root);
    ASSERT_EQ(prompt.warnings.size(), 2);
    EXPECT_EQ(prompt.warnings[0], TDmAFA::LowSpaceWarning(TDmAFA::DriveOf(root), 2999999));
    EXPECT_TRUE(prompt.warnings[0].endsWith(
        QStringLiteral("es sind nur noch 2.999.999 Byte (2,861 MB) frei ")));
}

TEST_F(DataModuleTest, SelectingAClientLoadsItsRecordAndRemembersIt) {
    MakeMaster(root);
    // The values are picked for what is derived from them: " 6" with its blank must become month
    // 6, 'U' in ein_ueb selects the surplus captions, and fm3 must land in FM[3] and nowhere near
    // FM[0].
    AddClient(root, QStringLiteral("005"), QStringLiteral("Muster Handelsgesellschaft mbH"),
              QStringLiteral("plz, ort, bilan_mon, change_y, ein_ueb, fi_nr, fi_amt, stnr, "
                             "kum_proz, fm3, p_count"),
              QStringLiteral("'1010', 'Wien-Innenstadt', ' 6', 2020, 'U', '03', 'Wien 1/23', "
                             "'123/4567', 12.5, TRUE, 3"));
    auto dm = Module();
    dm->Initialize();
    dm->SelectClient(QStringLiteral("005"));

    // AddClient made no directory, so this one comes from SelectClient.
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
    // The same office is called "Finanzamt" up to 2019 and "Dienststelle" from 2020 on; the year
    // passed in decides, not the record.
    EXPECT_EQ(dm->TaxOfficeLine(2019), QStringLiteral("Finanzamt Wien 1/23"));
    EXPECT_EQ(dm->TaxOfficeLine(2020), QStringLiteral("Dienststelle Wien 1/23"));
    EXPECT_TRUE(dm->MasterOpen());
    // The master has the current layout, so selecting a client asks nothing.
    EXPECT_TRUE(prompt.questions.isEmpty());
}

TEST_F(DataModuleTest, DerivedValuesOfASparseRecord) {
    MakeMaster(root);
    // Sets number and name only. The derived values must cope with the fields left empty.
    AddClient(root, QStringLiteral("001"), QStringLiteral("Alpha"));
    auto dm = Module();
    dm->Initialize();
    dm->SelectClient(QStringLiteral("001"));
    const ClientRecord& c = dm->CurrentClient();
    EXPECT_EQ(c.ClosingMonth, 12);  // empty BILAN_MON
    // Without the 'U' in ein_ueb the captions are those for profit and loss.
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
    // Even a forced load must not clear the record when the number is not found; Alpha stays
    // current.
    EXPECT_FALSE(dm->LoadClientRecord(root, QStringLiteral("777"), true));
    EXPECT_EQ(dm->CurrentClient().FIRMA, QStringLiteral("Alpha"));
    // The loaded number is not read again without force.
    AddClient(root, QStringLiteral("002"), QStringLiteral("Beta"));
    // False means that nothing was read. It is returned for an unknown number and for one already
    // loaded, so a caller cannot take it as a sign that the record is missing.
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
    // The caller passes the assignments only; the module restricts them to the selected client.
    // The count of 1 further down shows that Alpha did not get the value too, and the check before
    // it that the copy in memory was refreshed.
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
    // Lets the caller clear a window such as the splash screen out of the way before the question
    // appears.
    dm->beforeLayoutQuestion = [&] { splashClosed = true; };
    // Only counts and leaves the table as it is. The record loaded after a Yes therefore still
    // comes from the old layout, so loading has to manage without the absent fields.
    dm->updateMaster = [&] { ++updates; };

    prompt.answers = {false};
    dm->SelectClient(QStringLiteral("001"));
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_EQ(prompt.questions[0],
              QStringLiteral("Vorher 'Stammdaten -> Mandantenstamm aktualisieren' durchführen"));
    EXPECT_EQ(prompt.captions[0], QStringLiteral("Stammdaten aktualisieren"));
    EXPECT_TRUE(splashClosed);
    EXPECT_EQ(updates, 0);
    // After a No the record is not loaded at all, rather than loaded with gaps.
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
    // Leaves the master open in the module, which is the state this test needs.
    dm->SelectClient(QStringLiteral("001"));
    ASSERT_TRUE(dm->MasterOpen());
    // The module has to give up its own handle for the pack and open the master again afterwards;
    // otherwise it would block itself.
    EXPECT_TRUE(dm->OpenDataRoot(root));  // the pack needs the file alone
    EXPECT_TRUE(dm->MasterOpen());
}

}  // namespace

// ---- A client master that is damaged, busy or cannot be written --------------------------------

class MasterStateTest : public DataModuleTest {
protected:
    // A master with three clients (and their directories) whose last record is cut in half.
    QString CutMaster() {
        const QString master = MakeMaster(root);
        for (const char* n : {"001", "002", "003"}) {
            AddClient(root, QLatin1String(n), QStringLiteral("Firma %1").arg(QLatin1String(n)));
            // The directories are made by hand because AddClient writes records only. They let a
            // test check that the directory of the damaged record survives.
            QDir().mkpath(root + QLatin1String(n));
        }
        QFile file(master);
        // The table is a temporary and closed at the end of this statement, before the file is
        // resized.
        const qint64 recordLength = xbase::DbfTable::Open(master.toStdString())->RecordLength();
        // The file ends with one end mark after the last record. With a record length of 100, say,
        // 51 bytes go: the mark and half of record 003. The header still says 3 while 2 records
        // are complete.
        EXPECT_TRUE(file.resize(file.size() - 1 - recordLength / 2));
        return master;
    }
    // Hides the function of the base class and adds a fixed clock. The name of the backup copy
    // contains the time, so 31 July 2026, 10:15:00 gives "20260731_101500".
    std::unique_ptr<TDmAFA> Module() {
        auto dm = DataModuleTest::Module();
        dm->clock = [] { return QDateTime(QDate(2026, 7, 31), QTime(10, 15, 0)); };
        return dm;
    }
};

TEST_F(MasterStateTest, AMasterCutShortIsLeftAsItIsUnlessTheUserWantsItRepaired) {
    const QString master = CutMaster();
    const QByteArray damaged = shelltest::ReadAll(master);
    const QString copy = root + QStringLiteral("EAFSTAXY_DEFEKT_20260731_101500.DBF");

    // No: nothing changes, nothing is listed, nothing is remembered.
    RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), root);
    auto dm = Module();
    dm->Initialize();
    ASSERT_EQ(prompt.questions.size(), 1);
    // A reference into the list, valid until another question is added. It is not used after the
    // second opening, which asks again.
    const QString& question = prompt.questions[0];
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(master)));
    EXPECT_TRUE(
        question.contains(QStringLiteral("laut Dateikopf: 3 Datensätze\r\n"
                                         "vollständig vorhanden: 2 Datensätze")));
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(copy)));
    EXPECT_TRUE(question.endsWith(QStringLiteral("Jetzt reparieren?")));
    EXPECT_EQ(shelltest::ReadAll(master), damaged);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(dm->MasterState().kind, ClientMasterState::Kind::CutShort);
    EXPECT_FALSE(dm->MasterUsable());
    EXPECT_EQ(dm->ClientCount(), 0);
    EXPECT_FALSE(dm->OpenMaster());
    // The client whose record was cut must not lose its directory.
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("003")).isDir());
    EXPECT_TRUE(prompt.errors.isEmpty());

    // Yes: the damaged file is kept beside it, the complete records stay.
    prompt.answers = {true};
    EXPECT_TRUE(dm->OpenDataRoot(root));
    // The copy has to match the damaged file byte for byte, so that nothing is lost if the repair
    // was the wrong choice.
    EXPECT_EQ(shelltest::ReadAll(copy), damaged);
    EXPECT_EQ(dm->MasterState().kind, ClientMasterState::Kind::Sound);
    EXPECT_EQ(dm->ClientCount(), 2);
    EXPECT_EQ(CountRecords(master, QStringLiteral("(fnr = '002')")), 1);
    // The repair must bring header and contents into line: the count goes from 3 to 2 and the end
    // mark is back, so the next opening finds a sound table.
    const xbase::DbfHealth health = xbase::DbfTable::Open(master.toStdString())->Health();
    EXPECT_EQ(health.headerCount, 2u);
    EXPECT_EQ(health.recordsOnDisk, 2u);
    EXPECT_TRUE(health.hasEndMark);
    ASSERT_EQ(prompt.infos.size(), 1);
    EXPECT_TRUE(prompt.infos[0].contains(QStringLiteral("2 Datensätze erhalten")));
    EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST_F(MasterStateTest, AMasterThatCannotBeReadIsReportedOnceAndLeftAlone) {
    QByteArray foreign(4000, '\0');
    quint32 seed = 12345;
    for (char& c : foreign) {
        // A fixed seed gives the same bytes in each run. The shift takes higher bits, as the low
        // bits of such a generator repeat after a short cycle.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    foreign[0] = 0x7F;  // no xBase version byte
    // A valid table that is merely not a client master: it can be opened, but lacks the field FNR.
    QByteArray foreignTable;
    {
        const QString other = MakeDir(QStringLiteral("other")) + QStringLiteral("KUNDEN.DBF");
        xbase::DbfTable::Create(other.toStdString(), {xbase::FieldDef::Char("NAME", 20)});
        foreignTable = shelltest::ReadAll(other);
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    // The length 6 is given because the bytes contain a zero, at which the constructor without a
    // length would stop. The reason texts differ per row, so each case has to fail at its own
    // check.
    const Case cases[] = {
        {"cut header", QByteArray("\x03\x7e\x07\x1f\x03\x00", 6), "kürzer als ein Dateikopf"},
        {"foreign bytes", foreign, "keine DBF-Tabelle"},
        {"another table", foreignTable, "das Feld FNR fehlt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString master = root + QStringLiteral("EAFSTAXY.DBF");
        shelltest::WriteAll(master, c.bytes);
        // The prompt is shared by all rows, so without this the count of one error would hold for
        // the first row only. The questions need no reset: none may be asked in any row.
        prompt.errors.clear();
        auto dm = Module();
        dm->Initialize();
        EXPECT_FALSE(dm->MasterUsable());
        EXPECT_EQ(dm->MasterState().kind, ClientMasterState::Kind::Unreadable);
        ASSERT_EQ(prompt.errors.size(), 1);
        EXPECT_TRUE(prompt.errors[0].contains(QDir::toNativeSeparators(master)));
        EXPECT_TRUE(prompt.errors[0].contains(QString::fromUtf8(c.reason)))
            << prompt.errors[0].toStdString();
        EXPECT_TRUE(prompt.errors[0].contains(QStringLiteral("Rücksichern")));
        // Unlike a master that was cut short, these files hold nothing that can be counted as
        // complete, so no repair is offered.
        EXPECT_TRUE(prompt.questions.isEmpty());
        EXPECT_EQ(shelltest::ReadAll(master), c.bytes);
        EXPECT_EQ(dm->ClientCount(), 0);
        EXPECT_FALSE(dm->OpenMaster());
        EXPECT_FALSE(dm->LoadClientRecord(root, QStringLiteral("001"), true));
    }
}

TEST_F(MasterStateTest, TheMasterIsPackedOnlyWhenNobodyElseHasItOpen) {
    const QString master = MakeMaster(root);
    for (const char* n : {"001", "002", "003"})
        AddClient(root, QLatin1String(n), QStringLiteral("Firma"));
    DeleteRecords(master, SqlFormat("(fnr = '%s')", {"002"}), prompt);
    // Opens and closes the table on each call. A handle kept open here would itself prevent the
    // pack.
    const auto records = [&master] {
        return xbase::DbfTable::Open(master.toStdString())->RecordCount();
    };

    // Resolving the data root (what a second start does before it ends) changes nothing.
    auto dm = Module();
    // Resolve only determines the path. The marked record is still there, since packing is left to
    // OpenResolvedDataRoot.
    dm->Resolve();
    EXPECT_EQ(dm->DataRootPath(), root);
    EXPECT_EQ(records(), 3u);
    {
        // Another workplace has the master open: no pack, no message, the clients are there.
        auto other = xbase::DbfTable::Open(master.toStdString());
        EXPECT_TRUE(dm->OpenResolvedDataRoot());
        EXPECT_EQ(records(), 3u);
        // Three records are stored, but the marked one does not count as a client.
        EXPECT_EQ(dm->ClientCount(), 2);
        EXPECT_TRUE(prompt.errors.isEmpty());
        EXPECT_TRUE(prompt.warnings.isEmpty());
    }
    // Alone with it: packed.
    EXPECT_TRUE(dm->OpenDataRoot(root));
    EXPECT_EQ(records(), 2u);
}

TEST_F(MasterStateTest, ADataRootWithoutWriteAccessIsOnlyRead) {
    const QString master = MakeMaster(root);
    for (const char* n : {"001", "002"}) AddClient(root, QLatin1String(n), QStringLiteral("Firma"));
    DeleteRecords(master, SqlFormat("(fnr = '%s')", {"002"}), prompt);
    // Added after 002 was marked, so the file holds 001, the marked 002 and 003: three stored
    // records, two clients. A pack would show as a change in the bytes compared below.
    AddClient(root, QStringLiteral("003"), QStringLiteral("Drei"));
    const QByteArray before = shelltest::ReadAll(master);

    auto dm = Module();
    // Simulates a read-only directory without touching permissions, so this also works for a user
    // whom permissions do not bind.
    dm->writableProbe = [](const QString&) { return false; };
    dm->Initialize();
    EXPECT_FALSE(dm->DataRootWritable());
    EXPECT_TRUE(dm->MasterUsable());
    EXPECT_EQ(dm->ClientCount(), 2);
    dm->SelectClient(QStringLiteral("003"));
    EXPECT_TRUE(dm->MasterOpen());
    EXPECT_EQ(dm->CurrentClient().FIRMA, QStringLiteral("Drei"));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("003")));  // no client directory
    try {
        // The refusal has to come as a UserError naming the directory, before the table is
        // touched.
        dm->UpdateCurrentClient(SqlFormat("LAST_YEAR = '%s'", {"2027"}));
        ADD_FAILURE() << "the update ran";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Keine Schreibrechte im Datenverzeichnis\r\n") +
                                   QDir::toNativeSeparators(root));
    }
    EXPECT_EQ(shelltest::ReadAll(master), before);  // not packed, not changed

    // A missing master is not created; one cut short is reported without the offer to repair.
    const QString empty = MakeDir(QStringLiteral("leer/AFA"));
    EXPECT_FALSE(dm->OpenDataRoot(empty));
    EXPECT_FALSE(QFileInfo::exists(empty + QStringLiteral("EAFSTAXY.DBF")));
    EXPECT_FALSE(dm->MasterUsable());
    QFile file(master);
    // Takes the end mark and nine bytes of 003. The header says 3, and 2 are complete: 001 and the
    // marked 002, because this figure counts stored records, not clients.
    ASSERT_TRUE(file.resize(file.size() - 10));
    EXPECT_FALSE(dm->OpenDataRoot(root));
    EXPECT_TRUE(prompt.questions.isEmpty());
    ASSERT_EQ(prompt.errors.size(), 1);
    EXPECT_TRUE(prompt.errors[0].contains(QStringLiteral("vollständig vorhanden: 2 Datensätze")));
    EXPECT_TRUE(prompt.errors[0].endsWith(QStringLiteral("Keine Schreibrechte im "
                                                         "Datenverzeichnis\r\n") +
                                          QDir::toNativeSeparators(root)));
}

TEST_F(MasterStateTest, TheFileSystemDecidesAboutWriteAccess) {
    // Root may write in spite of missing permission bits, so the checks would fail without saying
    // anything about the module.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind this user";
    MakeMaster(root);
    auto dm = Module();
    dm->Initialize();
    EXPECT_TRUE(dm->DataRootWritable());
    // The execute bit has to stay: without it the files in the directory could not be reached, and
    // the test would check unreadability instead of write protection.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(root + QStringLiteral("EAFSTAXY.DBF"), QFileDevice::ReadOwner);
    // A write-protected root still opens; only DataRootWritable tells the difference.
    EXPECT_TRUE(dm->OpenDataRoot(root));
    EXPECT_FALSE(dm->DataRootWritable());
    EXPECT_TRUE(dm->OpenMaster());
    dm->CloseMaster();
    // A master that may not be read is reported and left alone.
    QFile::setPermissions(root + QStringLiteral("EAFSTAXY.DBF"), QFileDevice::Permissions());
    EXPECT_FALSE(dm->OpenDataRoot(root));
    EXPECT_EQ(dm->MasterState().kind, ClientMasterState::Kind::Unreadable);
    ASSERT_EQ(prompt.errors.size(), 1);
    EXPECT_TRUE(prompt.errors[0].contains(QStringLiteral("keine Leserechte")));
    // Deleting files needs write permission on their directory, so the temporary directory could
    // not be removed without this.
    QFile::setPermissions(root,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(root + QStringLiteral("EAFSTAXY.DBF"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
