// The main window when its data are not as expected: a damaged or unreadable client master, a
// data root that may only be read, a damaged year table, no data root at all.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include "MainWindowFixture.h"
#include "shell/ClientMasterCheck.h"
#include "shell/SettingsFiles.h"
#include "shell/ShellLocations.h"
#include "shell/ui/MasterFileDialog.h"
#include "shell/ui/TFrMANDAds.h"
#include "xbase/DbfTable.h"

using namespace tavo;
using C = MainCommand;
using shelltest::AddClient;
using shelltest::ReadAll;
using shelltest::WriteAll;

namespace {

// The fixture base supplies root, prompt and window. A test first lays out files, ini and registry
// values, then calls Start(), because what the window shows depends on the data it finds at that
// point.
class MainWindowDataTest : public shelltest::MainWindowTest {
protected:
    // The name is joined without a separator, so root has to end in a slash.
    QString Master() const { return root + QStringLiteral("EAFSTAXY.DBF"); }

    // Three clients with a directory each; 001 has the years 2023 and 2024.
    void ThreeClients() {
        // The record in the master and the directory on disk are made separately, so a test can
        // check that the directory outlives damage to the record.
        for (const char* n : {"001", "002", "003"}) {
            AddClient(root, QLatin1String(n), QStringLiteral("Firma %1").arg(QLatin1String(n)));
            QDir().mkpath(root + QLatin1String(n));
        }
        // 002 and 003 get no years; 2024, the newest year of 001, is the one the tests expect to
        // see selected.
        AddYears(QStringLiteral("001"), {2023, 2024});
    }
    void CutLastRecord() {
        // Cuts the one-byte end mark and half of the last record. With a record length of 100, 51
        // bytes go: two records stay whole, the third is broken, and the header still counts
        // three.
        const qint64 length = xbase::DbfTable::Open(Master().toStdString())->RecordLength();
        QFile file(Master());
        // A failed ASSERT leaves this helper but not the calling test, which would then go on with
        // an uncut file.
        ASSERT_TRUE(file.resize(file.size() - 1 - length / 2));
    }

    // The window shows no client and no year, and offers nothing that needs a client.
    void ExpectEmptyWindow(const QString& caption) {
        // Reads the fixture's window, so Start() must have run and the window must not have been
        // reset yet.
        TFmMainAFA& w = *window;
        EXPECT_EQ(w.FrMAND()->PnMand()->text(), caption);
        EXPECT_FALSE(w.FrMAND()->CbMand()->isVisible());
        // The year frame may disappear a little later than the caption changes, so the check polls
        // for up to ten seconds while events are processed.
        EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.FrYEAR0()->isVisible(); }, 10000));
        EXPECT_EQ(w.FrYEAR0()->CbYears()->count(), 0);
        EXPECT_EQ(w.StatusPanel(0)->text(), QString());
        for (const C c : {C::Neuz, C::Neuz2020, C::Altu, C::GenReorg, C::ManEdit, C::ManNew,
                          C::ManDel, C::ManInfo, C::ManMove, C::ManUpdate, C::ManInsert, C::Grupp,
                          C::Passw, C::MasterSafe, C::MenuAsw, C::MenuJahrV, C::MenuHilfsp})
            EXPECT_FALSE(On(c)) << static_cast<int>(c);
        EXPECT_FALSE(w.findChild<QWidget*>(QStringLiteral("tbnInfo"))->isEnabled());
        // The commands that lead out of this state, such as choosing another path or restoring the
        // master, have to stay enabled, or the user would be stuck.
        for (const C c : {C::PathDat, C::SearchY, C::MasterRest, C::MenuStamm, C::Help})
            EXPECT_TRUE(On(c)) << static_cast<int>(c);
        // No caption waits for a year that is not there.
        for (const C c : {C::SafeYear, C::RestYear, C::NewY, C::Reorg, C::SafeAll}) {
            // One digit anywhere fails the check, so a year left over in a caption, such as
            // "2024", is caught.
            EXPECT_FALSE(A(c)->text().contains(QRegularExpression(QStringLiteral("\\d"))))
                << A(c)->text().toStdString();
        }
        // The neutral wording stands in while no year is known; with 2024 selected the same
        // command speaks of the transfer to 2025.
        EXPECT_EQ(A(C::NewY)->text(), QStringLiteral("&Jahresübertrag ins Folgejahr..."));
    }
};

TEST_F(MainWindowDataTest, AMasterCutInItsRecordsIsNeitherPackedNorShortened) {
    ThreeClients();
    CutLastRecord();
    // Taken after the cut, so the later comparisons show that the window left the damaged file
    // byte for byte as it found it.
    const QByteArray damaged = ReadAll(Master());
    // A marker from an earlier run: it must still be true after the window closes.
    ParamIniWrite(QStringLiteral("Time_Disp"), true);

    TFmMainAFA& w = Start();  // the repair is declined
    // ASSERT rather than EXPECT, because the next line indexes the list and would read past its
    // end if no question had been asked.
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_TRUE(prompt.questions[0].contains(QStringLiteral("laut Dateikopf: 3 Datensätze")));
    EXPECT_TRUE(prompt.errors.isEmpty());
    EXPECT_EQ(ReadAll(Master()), damaged);
    // 003 is the client whose record was cut; its directory must not be removed as if the client
    // had been deleted.
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("003")).isDir());
    ExpectEmptyWindow(QString::fromUtf8(kMasterUnusable));
    EXPECT_EQ(w.StatusPanel(1)->text(), QDir::toNativeSeparators(root));

    // Nothing repeats: not on the next activation, not at the end of the run, and the window
    // settings of another run stay as they were.
    w.hide();
    // Hiding and showing again brings on a second activation, and the queued calls have to run
    // before the counts below mean anything.
    w.show();
    RunQueuedCalls();
    w.close();
    EXPECT_EQ(prompt.questions.size(), 1);
    EXPECT_TRUE(prompt.errors.isEmpty());
    EXPECT_EQ(ReadAll(Master()), damaged);
    // The fallback is false, so true can come only from the value stored before the start.
    EXPECT_TRUE(ParamIniRead(QStringLiteral("Time_Disp"), false).toBool());
    // Getting the fallback -1 back shows that closing stored no window width.
    EXPECT_EQ(
        RegRead(ProgramRegKey() + QStringLiteral("Form_FmMainAFA"), QStringLiteral("XSize"), -1)
            .toInt(),
        -1);
}

TEST_F(MainWindowDataTest, ARepairedMasterListsItsCompleteClients) {
    ThreeClients();
    CutLastRecord();
    const QByteArray damaged = ReadAll(Master());
    // The single queued answer accepts the repair; it must be in place before Start(), which asks
    // the question.
    prompt.answers = {true};
    TFmMainAFA& w = Start();
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_TRUE(prompt.errors.isEmpty());
    // 003 had just half a record left, so the repaired list holds 001 and 002.
    EXPECT_EQ(w.FrMAND()->CbMand()->count(), 2);
    EXPECT_EQ(w.CurrentClientNumber(), QStringLiteral("001"));
    EXPECT_EQ(w.FrYEAR0()->Year(), 2024);
    EXPECT_TRUE(On(C::ManInfo));
    // The repair keeps a copy of the file under a new name. Exactly one must exist, and it must
    // hold the bytes from before the repair.
    const QStringList copies =
        QDir(root).entryList({QStringLiteral("EAFSTAXY_DEFEKT_*.DBF")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(ReadAll(root + copies[0]), damaged);
}

TEST_F(MainWindowDataTest, AMasterThatCannotBeReadIsReportedOnce) {
    QByteArray foreign(3000, '\0');
    // A fixed formula gives the same bytes on each run: index 0 gives 13, index 1 gives 7932 % 251
    // = 151. The largest product, 2999 * 7919, still fits into an int.
    for (int i = 0; i < foreign.size(); ++i) foreign[i] = static_cast<char>((i * 7919 + 13) % 251);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The table is built before the loop overwrites the master, so the first case is cut from a
    // sound file. Twenty bytes are less than the 32-byte fixed part of a DBF header.
    const Case cases[] = {
        {"cut header", ReadAll(Master()).left(20)},
        {"foreign bytes", foreign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(Master(), c.bytes);
        // The prompt lives on across both cases, so its lists are emptied to let each case count
        // from zero.
        prompt.errors.clear();
        prompt.questions.clear();
        TFmMainAFA& w = Start();
        ASSERT_EQ(prompt.errors.size(), 1);
        EXPECT_TRUE(prompt.errors[0].contains(QDir::toNativeSeparators(Master())));
        EXPECT_TRUE(prompt.questions.isEmpty());
        ExpectEmptyWindow(QString::fromUtf8(kMasterUnusable));
        // Choosing a client or a year is not possible; the commands that remain report no error.
        for (const C c : {C::MasterRest, C::SearchY, C::Help}) A(c)->trigger();
        w.close();
        // Still the one message from the start: neither the three commands nor closing added
        // another.
        EXPECT_EQ(prompt.errors.size(), 1);
        EXPECT_EQ(ReadAll(Master()), c.bytes);
        // Destroys this window before the next case starts its own; w must not be used after this.
        window.reset();
    }
}

TEST_F(MainWindowDataTest, PuttingBackASoundMasterEndsTheEmptyWindow) {
    ThreeClients();
    // Read before the damage, because the restore hook below writes these bytes back.
    const QByteArray sound = ReadAll(Master());
    WriteAll(Master(), sound.left(20));
    int restores = 0;
    TFmMainAFA& w = Start([&](TFmMainAFA& m) {
        // Stands in for the restore window: it checks the request and puts the sound file back. It
        // holds references to locals of this test, so it must not be called after the test body
        // ends.
        m.Hooks().restore = [&](TFmMainAFA&, const RestoreRequest& r) {
            ++restores;
            EXPECT_EQ(r.files, QStringLiteral("EAFSTAXY.DBF"));
            EXPECT_EQ(r.panelText, QStringLiteral("KEIN Mandant gewählt"));
            WriteAll(Master(), sound);
            return 99;
        };
    });
    ASSERT_EQ(prompt.errors.size(), 1);
    ExpectEmptyWindow(QString::fromUtf8(kMasterUnusable));

    A(C::MasterRest)->trigger();
    EXPECT_EQ(restores, 1);
    // The count stays at one, so reloading the restored master raised no second message.
    EXPECT_EQ(prompt.errors.size(), 1);
    EXPECT_EQ(w.FrMAND()->CbMand()->count(), 3);
    EXPECT_EQ(w.CurrentClientNumber(), QStringLiteral("001"));
    // The frame was hidden while the master was unusable and may return with a delay, hence the
    // wait before the year is checked.
    EXPECT_TRUE(QTest::qWaitFor([&w] { return w.FrYEAR0()->isVisible(); }, 10000));
    EXPECT_EQ(Year(), 2024);
    for (const C c : {C::ManInfo, C::ManNew, C::Neuz, C::MenuJahrV})
        EXPECT_TRUE(On(c)) << static_cast<int>(c);
    EXPECT_EQ(w.StatusPanel(0)->text(), QStringLiteral("3 Mandanten"));
}

TEST_F(MainWindowDataTest, ADataRootThatMayOnlyBeReadIsShownAndNotWritten) {
    // The stored last_year, 2020, differs on purpose from the newest year, 2024. If the window
    // brought it up to date, the byte comparison at the end would fail.
    AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"),
              QStringLiteral("last_year"), QStringLiteral("'2020'"));
    // 002 gets a record but no directory, so a directory found later must have been made by the
    // window.
    AddClient(root, QStringLiteral("002"), QStringLiteral("Ohne Jahre KG"));
    AddYears(QStringLiteral("001"), {2023, 2024});
    const QString years = root + QStringLiteral("001/");
    // One row in the 2024 table is what HasAssets() and HasAcquisitions() are expected to find
    // below.
    Execute(years, QStringLiteral("INSERT INTO \"%1\" (invent_nr, merker) VALUES ('A-1', 'Z')")
                       .arg(AssetTableName(QStringLiteral("001"), 2024)));
    RegWrite(ProgramRegKey(), QStringLiteral("use_Fnr"), QStringLiteral("001"));
    // Has to follow the AddClient calls, which change the master themselves.
    const QByteArray master = ReadAll(Master());
    // The probe reports each path as not writable while the files on disk keep their normal
    // rights. A write that slips through would therefore succeed and show up in the byte
    // comparison, instead of being stopped by the file system.
    prepareModule = [](TDmAFA& m) { m.writableProbe = [](const QString&) { return false; }; };

    int transfers = 0;
    int infos = 0;
    TFmMainAFA& w = Start([&](TFmMainAFA& m) {
        // Counts the call and returns true, since the counter is at least 1 after the increment.
        m.Hooks().yearTransfer = [&transfers](TFmMainAFA&) { return ++transfers > 0; };
        m.Hooks().clientInfo = [&infos](TFmMainAFA&) { ++infos; };
    });
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char('|')).toStdString();
    // Clients, years and counts show.
    EXPECT_EQ(w.StatusPanel(0)->text(), QStringLiteral("2 Mandanten"));
    EXPECT_EQ(w.StatusPanel(1)->text(),
              QDir::toNativeSeparators(root) + QStringLiteral("  (schreibgeschützt)"));
    EXPECT_EQ(w.CurrentClientNumber(), QStringLiteral("001"));
    EXPECT_EQ(w.FrYEAR0()->CbYears()->count(), 2);
    EXPECT_TRUE(w.HasAssets());
    EXPECT_TRUE(w.HasAcquisitions());

    // A command that reads runs; one that writes says why it cannot and opens nothing.
    A(C::ManInfo)->trigger();
    EXPECT_EQ(infos, 1);
    A(C::NewY)->trigger();
    // The refusal comes before the hook, so the transfer window is never reached.
    EXPECT_EQ(transfers, 0);
    ASSERT_EQ(prompt.errors.size(), 1);
    // The message quotes the command's current caption without its mnemonic and dots; 2025 is the
    // selected year 2024 plus one.
    EXPECT_EQ(prompt.errors[0], QStringLiteral("Keine Schreibrechte im Datenverzeichnis\r\n") +
                                    QDir::toNativeSeparators(root) +
                                    QStringLiteral("\r\n\r\n\"Jahresübertrag nach 2025\" ist "
                                                   "deshalb nicht möglich."));

    // A client without years gets no tables: its year list stays empty and hidden.
    w.FrMAND()->CbMand()->setCurrentIndex(1);
    ASSERT_EQ(w.CurrentClientNumber(), QStringLiteral("002"));
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.FrYEAR0()->isVisible(); }, 10000));
    // Selecting a client without years must not create its directory on a read-only root.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("002")));
    EXPECT_EQ(prompt.errors.size(), 1);

    // Nothing in the data root was written: the master keeps its old LAST_YEAR.
    w.close();
    // Compared after closing, so that writes at the end of the run are covered too.
    EXPECT_EQ(ReadAll(Master()), master);
}

TEST_F(MainWindowDataTest, ADamagedYearTableIsReportedOnceAndTheOtherYearsWork) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"));
    AddYears(QStringLiteral("001"), {2022, 2023, 2024});
    const QString dir = root + QStringLiteral("001/");
    // Only 2022 gets a row, so HasAssets() can tell it apart from the empty 2024 and the damaged
    // 2023.
    Execute(dir, QStringLiteral("INSERT INTO \"%1\" (invent_nr, merker) VALUES ('A-1', 'Z')")
                     .arg(AssetTableName(QStringLiteral("001"), 2022)));
    const QString damaged = dir + AssetTableName(QStringLiteral("001"), 2023);
    // Four bytes are too few for a DBF header, so the table cannot be opened. The length is passed
    // explicitly, so the array does not depend on a terminating zero.
    WriteAll(damaged, QByteArray("\x03\x7e\x01\x01", 4));

    TFmMainAFA& w = Start();
    ASSERT_EQ(Year(), 2024);
    // The start selects 2024, and the damaged 2023 is not reported until it is visited.
    EXPECT_TRUE(prompt.errors.isEmpty());
    struct Step {
        int key;
        int year;
        bool hasAssets;
    };
    // Page Down goes to the older year, Page Up to the newer. The path enters 2023 three times,
    // from both sides, to show that the error is not repeated on later visits.
    const Step steps[] = {{Qt::Key_PageDown, 2023, false},
                          {Qt::Key_PageDown, 2022, true},
                          {Qt::Key_PageUp, 2023, false},
                          {Qt::Key_PageUp, 2024, false},
                          {Qt::Key_PageDown, 2023, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.year);
        Key(s.key);
        EXPECT_EQ(Year(), s.year);
        EXPECT_EQ(w.HasAssets(), s.hasAssets);
        // Holds for the damaged year as well: the command stays enabled and the caption below
        // follows the year.
        EXPECT_TRUE(On(C::Neuz));
        EXPECT_EQ(A(C::SafeYear)->text(), QStringLiteral("&Sichern Daten %1...").arg(s.year));
    }
    // Three visits to 2023, one message.
    ASSERT_EQ(prompt.errors.size(), 1);
    EXPECT_TRUE(prompt.errors[0].contains(QDir::toNativeSeparators(damaged)));
    EXPECT_TRUE(prompt.errors[0].startsWith(QStringLiteral("Die Jahrestabelle")));
    EXPECT_TRUE(w.ClientUnlocked());
}

TEST_F(MainWindowDataTest, WindowSettingsBelongToARunWithAClientMaster) {
    ParamIniWrite(QStringLiteral("Time_Disp"), true);
    ParamIniWrite(QStringLiteral("Sort_FNr"), false);
    // Points to a folder that does not exist, so this run has no client master.
    RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), Tmp() + QStringLiteral("fehlt/AFA/"));
    TFmMainAFA& w = Start();
    EXPECT_EQ(prompt.errors, QStringList{QStringLiteral("Kein Pfad vorhanden")});
    // Time_Disp is stored as true, yet the clock stands still: the settings were not read.
    EXPECT_FALSE(w.ClockRunning());
    w.close();
    // Here and in the next line the fallback is the opposite of the stored value, so a lost
    // setting would fail the check just as a changed one would.
    EXPECT_TRUE(ParamIniRead(QStringLiteral("Time_Disp"), false).toBool());
    EXPECT_FALSE(ParamIniRead(QStringLiteral("Sort_FNr"), true).toBool());
    EXPECT_EQ(RegRead(ProgramRegKey(), QStringLiteral("Tavo_Version"), QString()).toString(),
              QString());
    // The first window has to be gone before Start() builds the second; w is invalid from here on.
    window.reset();

    // With a client master they are read at the start and written at the end.
    RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), root);
    TFmMainAFA& next = Start();
    EXPECT_TRUE(next.ClockRunning());
    // Follows the stored Sort_FNr of false, which the first run left alone.
    EXPECT_FALSE(next.Action(C::ManSort)->isChecked());
    next.SetClockRunning(false);
    next.close();
    // The clock was switched off before closing. With true as the fallback, reading false proves
    // that the end of the run wrote the setting.
    EXPECT_FALSE(ParamIniRead(QStringLiteral("Time_Disp"), true).toBool());
}

TEST_F(MainWindowDataTest, WithoutTheSearchWindowANewDataFolderIsOfferedAndMissingWindowsSaySo) {
    RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), Tmp() + QStringLiteral("fehlt/AFA/"));
    Start();
    ASSERT_EQ(prompt.errors, QStringList{QStringLiteral("Kein Pfad vorhanden")});
    const QString folder = DefaultDataBase() + QStringLiteral("AFA/");
    // The loop below proves that the folder is created, which means nothing if it is there
    // already.
    ASSERT_FALSE(QFileInfo::exists(folder));

    // No: nothing is created. Yes: the folder becomes the data root with a new client master.
    for (const bool yes : {false, true}) {
        prompt.questions.clear();
        prompt.answers = {yes};
        A(C::SearchY)->trigger();
        ASSERT_EQ(prompt.questions.size(), 1);
        EXPECT_TRUE(prompt.questions[0].contains(QDir::toNativeSeparators(folder)));
        // One line covers both passes: after No the master must be absent, after Yes present.
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("EAFSTAXY.DBF")), yes);
    }
    // Compared as QDir objects, so a difference in separators or a trailing slash does not matter.
    EXPECT_EQ(QDir(RegRead(ProgramRegKey(), QStringLiteral("Path_Dat"), QString()).toString()),
              QDir(folder));
    EXPECT_EQ(prompt.errors.size(), 1);

    // A command whose window this build does not hold says so instead of doing nothing.
    prompt.infos.clear();
    // No restore hook is set in this test, so the command falls back to the message.
    A(C::MasterRest)->trigger();
    ASSERT_EQ(prompt.infos.size(), 1);
    EXPECT_TRUE(
        prompt.infos[0].endsWith(QStringLiteral("\" ist in dieser Version nicht enthalten.")))
        << prompt.infos[0].toStdString();
}

}  // namespace

namespace {

// A data root "Daten/AFA" with its client master, a sub-folder, another table, and a master
// in a folder that does not name AFA.
class MasterFileInputTest : public shelltest::ShellEnv {
protected:
    void SetUp() override {
        // Runs first because Tmp() and MakeDir() are used right after it.
        ShellEnv::SetUp();
        // One case below expects a refusal because its path lacks "AFA". A temporary directory
        // with these letters in its name would satisfy that check and spoil the case. Skipping
        // here also keeps the test body from running.
        if (Tmp().contains(QLatin1String("AFA"), Qt::CaseInsensitive))
            GTEST_SKIP() << "the temporary directory already names AFA";
        afa = MakeDir(QStringLiteral("Daten/AFA"));
        shelltest::MakeMaster(afa);
        MakeDir(QStringLiteral("Daten/AFA/Archiv"));
        // The content is no valid table; these files serve cases that are refused for their name
        // or their folder.
        WriteAll(afa + QStringLiteral("KUNDEN.DBF"), "x");
        WriteAll(MakeDir(QStringLiteral("Daten/Kopie")) + QStringLiteral("EAFSTAXY.DBF"), "x");
    }
    // Ends in a slash and keeps the spelling used on disk, which the results are compared with.
    QString afa;
};

TEST_F(MasterFileInputTest, WhatATypedNameMeans) {
    using K = MasterFileInput::Kind;
    const QString master = afa + QStringLiteral("EAFSTAXY.DBF");
    // The same file in small letters: the expected result is the spelling on disk, not the typed
    // one.
    const QString lower = Tmp() + QStringLiteral("daten/afa/eafstaxy.dbf");
    struct Case {
        QString folder;
        QString typed;
        K kind;
        QString path;  // OpenFolder, Take
        QString error;
    };
    // A relative name counts from the folder shown, quotes are stripped, and an empty name takes
    // the master of that folder. Folders come back without a trailing slash, hence chopped(1). For
    // example, ".." typed in Daten/AFA opens Daten.
    const Case cases[] = {
        {Tmp(), master, K::Take, master, {}},
        {Tmp(), lower, K::Take, master, {}},
        {Tmp(), QStringLiteral("\"%1\"").arg(master), K::Take, master, {}},
        {afa, QString(), K::Take, master, {}},
        {afa, QStringLiteral("eafstaxy.DBF"), K::Take, master, {}},
        {Tmp(), afa, K::OpenFolder, afa.chopped(1), {}},
        {Tmp(), QStringLiteral("daten/afa/"), K::OpenFolder, afa.chopped(1), {}},
        {afa, QStringLiteral("archiv"), K::OpenFolder, afa + QStringLiteral("Archiv"), {}},
        {afa, QStringLiteral(".."), K::OpenFolder, Tmp() + QStringLiteral("Daten"), {}},
        {afa,
         QStringLiteral("gibtsnicht.dbf"),
         K::Refuse,
         {},
         QStringLiteral("Datei 'gibtsnicht.dbf' nicht vorhanden")},
        {Tmp(),
         Tmp() + QStringLiteral("x/EAFSTAXY.DBF"),
         K::Refuse,
         {},
         QStringLiteral("Datei '%1x/EAFSTAXY.DBF' nicht vorhanden").arg(Tmp())},
        {afa, QStringLiteral("KUNDEN.DBF"), K::Refuse, {}, QStringLiteral("Ungültige Datei")},
        {Tmp(),
         QStringLiteral("Daten/Kopie/EAFSTAXY.DBF"),
         K::Refuse,
         {},
         QStringLiteral("Verzeichnis 'AFA' fehlt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const MasterFileInput input = InterpretMasterFileInput(c.folder, c.typed);
        EXPECT_EQ(input.kind, c.kind) << input.error.toStdString();
        // After a refusal the path is left unchecked; the error text is what counts.
        if (c.kind != K::Refuse) {
            EXPECT_EQ(input.path, c.path) << input.path.toStdString();
        }
        // Checked for accepted input too, where the error has to be empty.
        EXPECT_EQ(input.error, c.error) << input.error.toStdString();
    }
}

TEST_F(MasterFileInputTest, TheDialogFollowsWhatIsTypedAndConfirmedWithEnter) {
    MasterFileDialog dialog(nullptr, Tmp());
    QStringList errors;
    // Collects the messages in a list, so no message box waits for a click during the test.
    dialog.showError = [&errors](const QString& text) { errors << text; };
    dialog.show();
    // The key presses need a window that is really on screen to reach the edit field.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* edit = dialog.NameEdit();
    ASSERT_NE(edit, nullptr);
    // Replaces the whole text and presses Return in the field, so the input takes the same way as
    // a user's.
    const auto enter = [&](const QString& text) {
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    };

    // A folder followed by Enter opens that folder.
    enter(Tmp() + QStringLiteral("Daten/AFA"));
    EXPECT_TRUE(dialog.isVisible());
    // absolutePath() has no trailing slash, so the one in afa is cut off for the comparison.
    EXPECT_EQ(QDir(dialog.directory()).absolutePath(), afa.chopped(1));
    // A name that does not exist is named in the error; the dialog stays open.
    enter(QStringLiteral("fehlt.dbf"));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Datei 'fehlt.dbf' nicht vorhanden")});
    EXPECT_TRUE(dialog.isVisible());
    // The full path of the client master, typed in small letters, is taken.
    enter(Tmp() + QStringLiteral("daten/afa/eafstaxy.dbf"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // The file is reported in its spelling on disk although it was typed in small letters.
    EXPECT_EQ(dialog.ChosenFile(), afa + QStringLiteral("EAFSTAXY.DBF"));
    // Still the one error from the missing file; opening the folder and taking the master added
    // none.
    EXPECT_EQ(errors.size(), 1);
}

}  // namespace
