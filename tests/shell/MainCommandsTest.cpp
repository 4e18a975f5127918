/*
 * Tests the rules behind the main window without opening one. ApplyCommandRules turns a
 * MainSelection, which describes the data root, client and year, into a MainViewState with enabled
 * commands, captions and panel texts. A view state lives through several calls, as in the window,
 * so a number of tests apply the rules twice or more to one state to show which values are reset
 * and which are kept. The entry checks decide whether a command may start and talk to the user
 * through a RecordingPrompt. The file choice and the year contents are tested on files in a
 * temporary directory.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ShellTestSupport.h"
#include "shell/MainCommands.h"
#include "store/ClientYear.h"
#include "store/Locations.h"
#include "store/TableNames.h"
#include "xbase/sql/Connection.h"

using namespace tavo;
using C = MainCommand;

namespace {

using shelltest::RecordingPrompt;

// A client with one or more years; the year `year` selected (index from the newest).
MainSelection ClientYears(int minYear, int maxYear, int year, bool unlocked = true) {
    MainSelection s;
    s.hasDataRoot = true;
    s.dataRoot = QStringLiteral("/daten/AFA/");
    s.clientSelected = true;
    // More than one client, so that deleting a client is not ruled out for that reason. Tests
    // about the count overwrite it.
    s.clientEntries = 3;
    s.unlocked = unlocked;
    // Assumes years without a gap: 2022 to 2024 gives 3.
    s.yearEntries = maxYear - minYear + 1;
    s.minYear = minYear;
    s.maxYear = maxYear;
    s.year = year;
    // The list starts with the newest year: with 2022 to 2024, the year 2023 has index 1.
    s.yearIndex = maxYear - year;
    return s;
}

TEST(MainCommandRules, WithoutDataRootOnlyTheSearchRemains) {
    MainViewState st;
    MainSelection s;  // no data root, no client, no year
    ApplyCommandRules(s, st);
    EXPECT_EQ(st.panel1, QStringLiteral("Kein Pfad vorhanden"));
    EXPECT_EQ(st.panel0, QString());
    EXPECT_TRUE(st.hideClientList);
    EXPECT_FALSE(st.yearFrameEnabled);
    for (const C c :
         {C::ManNew, C::MenuMand, C::ManInfo, C::ManMove, C::GenReorg, C::Neuz, C::Neuz2020,
          C::Altu, C::ManEdit, C::ManDel, C::ManSort, C::MenuAsw, C::Grupp, C::Passw, C::MasterSafe,
          C::MenuJahrV, C::MenuHilfsp, C::MenuStamm, C::ManUpdate})
        EXPECT_FALSE(st.Enabled(c)) << static_cast<int>(c);
    // What needs no data stays available, above all the commands that can find or choose a data
    // root.
    for (const C c : {C::SearchY, C::PathDat, C::Extra, C::Help, C::Hotline, C::SysInfo, C::SetDate,
                      C::Hints, C::Exit, C::ManInsert})
        EXPECT_TRUE(st.Enabled(c)) << static_cast<int>(c);
    // No year: captions that name none.
    EXPECT_EQ(st.Caption(C::SafeYear), QStringLiteral("&Sichern Daten des Jahres..."));
    EXPECT_EQ(st.Caption(C::NewY), QStringLiteral("&Jahresübertrag ins Folgejahr..."));
}

TEST(MainCommandRules, AClientMasterThatCannotBeUsedLeavesOnlyWhatCanMendIt) {
    // Years were shown before the data root changed to one with a damaged master.
    MainViewState st;
    // Fills the state with captions that name 2024. On a fresh state the caption checks at the end
    // could pass without the rules having reset anything.
    ApplyCommandRules(ClientYears(2023, 2024, 2024), st);
    ASSERT_EQ(st.Caption(C::SafeYear), QStringLiteral("&Sichern Daten 2024..."));
    MainSelection s;
    s.hasDataRoot = true;
    s.dataRoot = QStringLiteral("/daten/AFA/");
    // The root itself is there; this flag alone separates the case from a root that simply has no
    // clients yet.
    s.masterUsable = false;
    ApplyCommandRules(s, st);
    for (const C c : {C::ManNew, C::ManUpdate, C::ManInsert, C::ManInfo, C::GenReorg, C::Neuz,
                      C::MenuAsw, C::MenuJahrV, C::MenuHilfsp, C::ManEdit, C::MasterSafe})
        EXPECT_FALSE(st.Enabled(c)) << static_cast<int>(c);
    // A backup of the client master can be put back, or another master chosen.
    for (const C c : {C::MenuStamm, C::MenuMand, C::MasterRest, C::PathDat, C::SearchY})
        EXPECT_TRUE(st.Enabled(c)) << static_cast<int>(c);
    EXPECT_TRUE(st.hideClientList);
    EXPECT_FALSE(st.yearFrameEnabled);
    EXPECT_EQ(st.Caption(C::SafeYear), QStringLiteral("&Sichern Daten des Jahres..."));
    EXPECT_EQ(st.Caption(C::RestYear), QStringLiteral("Rücksichern Daten des Jahres..."));
    EXPECT_EQ(st.Caption(C::Reorg), QStringLiteral("&Reorganisation..."));
}

TEST(MainCommandRules, ADataRootThatMayOnlyBeReadIsMarkedAndKeepsItsCommands) {
    MainViewState st;
    MainSelection s = ClientYears(2023, 2024, 2024);
    s.writable = false;
    ApplyCommandRules(s, st);
    EXPECT_EQ(st.panel1, QStringLiteral("/daten/AFA/  (schreibgeschützt)"));
    // The commands stay enabled: those that write say why they cannot when they run.
    for (const C c : {C::Neuz, C::NewY, C::ManNew, C::ManInfo, C::SafeAll})
        EXPECT_TRUE(st.Enabled(c)) << static_cast<int>(c);
    // The message quotes the caption without its three dots and appends the sentence to the
    // reason, separated by an empty line.
    EXPECT_EQ(NoWriteAccessMessage(QStringLiteral("Keine Schreibrechte im Datenverzeichnis\r\n/d/"),
                                   QStringLiteral("Jahresübertrag nach 2025...")),
              QStringLiteral("Keine Schreibrechte im Datenverzeichnis\r\n/d/\r\n\r\n"
                             "\"Jahresübertrag nach 2025\" ist deshalb nicht möglich."));
}

TEST(MainCommandRules, DataRootWithoutClientsKeepsTheMasterDataMenu) {
    MainViewState st;
    MainSelection s;
    s.hasDataRoot = true;
    s.dataRoot = QStringLiteral("/daten/AFA/");
    // The master is usable but empty. In contrast to a damaged one, ManNew and ManUpdate are
    // available, while whatever needs a client stays disabled.
    ApplyCommandRules(s, st);
    EXPECT_EQ(st.panel1, QStringLiteral("/daten/AFA/"));
    EXPECT_TRUE(st.Enabled(C::ManNew));
    EXPECT_TRUE(st.Enabled(C::MenuMand));
    EXPECT_TRUE(st.Enabled(C::MenuStamm));
    EXPECT_TRUE(st.Enabled(C::ManUpdate));
    EXPECT_FALSE(st.Enabled(C::GenReorg));
    EXPECT_FALSE(st.Enabled(C::ManInfo));
    EXPECT_TRUE(st.hideClientList);
}

TEST(MainCommandRules, ClientAfterARunWithoutDataRootGetsItsMenusBack) {
    MainViewState st;
    ApplyCommandRules(MainSelection(), st);
    // Makes sure the first run really disabled the menu, or the next checks would prove nothing.
    ASSERT_FALSE(st.Enabled(C::MenuStamm));
    // The rules must set each command both ways. If they only ever disabled, the menus would stay
    // closed after a data root is chosen.
    ApplyCommandRules(ClientYears(2024, 2024, 2024), st);
    EXPECT_TRUE(st.Enabled(C::MenuStamm));
    EXPECT_TRUE(st.Enabled(C::MenuMand));
    EXPECT_TRUE(st.Enabled(C::ManInfo));
    EXPECT_FALSE(st.hideClientList);
    EXPECT_TRUE(st.yearFrameEnabled);
    EXPECT_EQ(st.panel0, QStringLiteral("3 Mandanten"));
}

TEST(MainCommandRules, SingleAndSeveralYears) {
    struct Case {
        int minYear, maxYear, year;
        bool unlocked;
        bool delFirst, reorgAll, safeAll;
        const char* safeAllCaption;
    };
    // The first two rows differ only in the lock and expect the same, since one year is too few
    // for these commands anyway. The last two show that with several years ReorgAll and SafeAll
    // need an unlocked client too.
    const Case cases[] = {
        {2024, 2024, 2024, true, false, false, false, "&Sichern Daten aller Jahre..."},
        {2024, 2024, 2024, false, false, false, false, "&Sichern Daten aller Jahre..."},
        {2022, 2024, 2023, true, true, true, true, "Sichern &Daten 2022 bis 2024..."},
        // Locked: the menus are closed; the oldest-year item itself follows the year count.
        {2022, 2024, 2023, false, true, false, false, "Sichern &Daten 2022 bis 2024..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2 %3 unlocked %4")
                         .arg(c.minYear)
                         .arg(c.maxYear)
                         .arg(c.year)
                         .arg(c.unlocked)
                         .toStdString());
        MainViewState st;
        ApplyCommandRules(ClientYears(c.minYear, c.maxYear, c.year, c.unlocked), st);
        EXPECT_EQ(st.Enabled(C::DelFirst), c.delFirst);
        EXPECT_EQ(st.Enabled(C::ReorgAll), c.reorgAll);
        EXPECT_EQ(st.Enabled(C::SafeAll), c.safeAll);
        EXPECT_EQ(st.Caption(C::SafeAll), QString::fromUtf8(c.safeAllCaption));
        EXPECT_EQ(st.Caption(C::SafeYear), QStringLiteral("&Sichern Daten %1...").arg(c.year));
        EXPECT_EQ(st.Caption(C::Reorg), QStringLiteral("Reorganisation für %1...").arg(c.year));
        EXPECT_EQ(st.Caption(C::RestYear), QStringLiteral("Rücksichern Daten %1...").arg(c.year));
        // Names the year after the selected one: for 2023 it is 2024, even where 2024 already
        // exists. Whether the transfer may run is not decided by the caption.
        EXPECT_EQ(st.Caption(C::NewY), QStringLiteral("Jahresübertrag nach %1...").arg(c.year + 1));
        // These follow the lock alone in all rows. ManDel belongs here only because ClientYears
        // sets three clients.
        for (const C u : {C::Neuz, C::Altu, C::ManEdit, C::ManSort, C::ManMove, C::ManInfo,
                          C::MenuAsw, C::Grupp, C::ManUpdate, C::Passw, C::MasterSafe, C::MenuJahrV,
                          C::MenuHilfsp, C::Neuz2020, C::ManDel})
            EXPECT_EQ(st.Enabled(u), c.unlocked) << static_cast<int>(u);
        // The reorganisation of all clients needs no unlocked client.
        EXPECT_TRUE(st.Enabled(C::GenReorg));
    }
}

TEST(MainCommandRules, CaptionsAndItemsThatFollowTheYear) {
    struct Case {
        int year;
        const char* asw1;
        const char* asw2;
        bool neuz2020;
    };
    // The rows lie on both sides of the two limits: IFB applies up to 2006 and FBiG from 2007, and
    // Neuz2020 is enabled from 2020.
    const Case cases[] = {
        {2006, "&Neuzugänge mit IFB...", "Anlagenver&zeichnis und Neuzugänge mit IFB...", false},
        {2007, "&Neuzugänge mit FBiG...", "Anlagenver&zeichnis und Neuzugänge mit FBiG...", false},
        {2019, "&Neuzugänge mit FBiG...", "Anlagenver&zeichnis und Neuzugänge mit FBiG...", false},
        {2020, "&Neuzugänge mit FBiG...", "Anlagenver&zeichnis und Neuzugänge mit FBiG...", true},
    };
    // One state carried through all years, as in the window: a caption goes back to IFB.
    MainViewState st;
    // The order is 2007, 2006, 2020, 2019, so both limits are crossed backwards. A caption or
    // enabled flag left over from the later year would show.
    for (const Case& c : {cases[1], cases[0], cases[3], cases[2]}) {
        SCOPED_TRACE(c.year);
        ApplyCommandRules(ClientYears(2006, 2020, c.year), st);
        EXPECT_EQ(st.Caption(C::Asw1), QString::fromUtf8(c.asw1));
        EXPECT_EQ(st.Caption(C::Asw2), QString::fromUtf8(c.asw2));
        EXPECT_EQ(st.Enabled(C::Neuz2020), c.neuz2020);
    }
}

TEST(MainCommandRules, ReportItemsFollowTheYearsContents) {
    MainSelection s = ClientYears(2023, 2024, 2024);
    MainViewState st;
    ApplyCommandRules(s, st);
    EXPECT_FALSE(st.Enabled(C::Asw1));
    EXPECT_FALSE(st.Enabled(C::Asw2));
    EXPECT_FALSE(st.Enabled(C::Asw10));
    s.hasAcquisitions = true;
    s.hasGroups = true;
    // Applied to the same state again, as after an entry in the year: the items must open without
    // a new selection.
    ApplyCommandRules(s, st);
    EXPECT_TRUE(st.Enabled(C::Asw1));
    EXPECT_TRUE(st.Enabled(C::Asw2));
    EXPECT_TRUE(st.Enabled(C::Asw10));
    EXPECT_TRUE(st.Enabled(C::Asw0));
}

TEST(MainCommandRules, DeletingAClientNeedsAnother) {
    MainSelection s = ClientYears(2024, 2024, 2024);
    // One client left means no deletion. The panel text changes from singular to plural at the
    // same point.
    for (const int entries : {1, 2}) {
        s.clientEntries = entries;
        MainViewState st;
        ApplyCommandRules(s, st);
        EXPECT_EQ(st.Enabled(C::ManDel), entries > 1);
        EXPECT_EQ(st.panel0,
                  entries == 1 ? QStringLiteral("1 Mandant") : QStringLiteral("2 Mandanten"));
    }
}

TEST(MainCommandRules, NewestYearAcquisitionsAreTakenOnlyInTheNewestYear) {
    MainViewState st;
    MainSelection s = ClientYears(2023, 2024, 2024);
    // Counts only while the newest year is selected; the flag becomes true because 2 is more than
    // zero.
    s.acquiredInYear = 2;
    ApplyCommandRules(s, st);
    EXPECT_TRUE(st.newestYearAcquisitions);
    // In an older year the flag keeps what the newest year said.
    s = ClientYears(2023, 2024, 2023);
    // A zero in 2023 says nothing about 2024, so the flag has to survive it.
    s.acquiredInYear = 0;
    ApplyCommandRules(s, st);
    EXPECT_TRUE(st.newestYearAcquisitions);
    // Back in the newest year with no acquisitions set. Now the zero counts and clears the flag,
    // so it is kept only across older years.
    s = ClientYears(2023, 2024, 2024);
    ApplyCommandRules(s, st);
    EXPECT_FALSE(st.newestYearAcquisitions);
}

TEST(MainCommandRules, ReportNumbers) {
    // The two functions must be inverses for the reports 0 to 10.
    for (int n = 0; n <= 10; ++n) EXPECT_EQ(ReportNumberOf(ReportCommand(n)), n);
    // Outside that range each function has its own mark for "none": -1 for a command that is no
    // report, Count for a number without a command.
    EXPECT_EQ(ReportNumberOf(C::AsciiExport), -1);
    EXPECT_EQ(ReportCommand(11), C::Count);
}

TEST(EntryChecks, AcquisitionYears) {
    // A null text means that the prompt must not have been used in that way. The unused answers
    // are left empty.
    struct Case {
        int minYear, maxYear, year;
        bool hasAcquisitions;
        std::deque<bool> answers;
        bool goesOn;
        const char* asked;
        const char* error;
        const char* warning;
    };
    // With one year, existing acquisitions let the command go on, and without them the user is
    // asked. With several years, the distance to the newest decides: 2024 of 2024 goes on, 2023
    // goes on with a warning, 2022 and 2021 with two or more following years are refused, whether
    // or not there are acquisitions.
    const Case cases[] = {
        {2024, 2024, 2024, true, {}, true, nullptr, nullptr, nullptr},
        {2024, 2024, 2024, false, {true}, true, kNoTakeOverAfterAcquisitions, nullptr, nullptr},
        {2024, 2024, 2024, false, {false}, false, kNoTakeOverAfterAcquisitions, nullptr, nullptr},
        {2022, 2024, 2024, false, {}, true, nullptr, nullptr, nullptr},
        {2022, 2024, 2023, false, {}, true, nullptr, nullptr, kTransferDone},
        {2022, 2024, 2022, true, {}, false, nullptr, kTwoFollowingYears, nullptr},
        {2020, 2024, 2021, false, {}, false, nullptr, kTwoFollowingYears, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1-%2 %3").arg(c.minYear).arg(c.maxYear).arg(c.year).toStdString());
        MainSelection s = ClientYears(c.minYear, c.maxYear, c.year);
        s.hasAcquisitions = c.hasAcquisitions;
        RecordingPrompt prompt;
        prompt.answers = c.answers;
        EXPECT_EQ(CheckAcquisitionYears(s, prompt), c.goesOn);
        // Turns a null text into an empty list, so the comparisons also catch a message that
        // should not have appeared.
        const auto list = [](const char* t) {
            return t ? QStringList{QString::fromUtf8(t)} : QStringList();
        };
        EXPECT_EQ(prompt.questions, list(c.asked));
        EXPECT_EQ(prompt.errors, list(c.error));
        EXPECT_EQ(prompt.warnings, list(c.warning));
    }
}

TEST(EntryChecks, TakeOverYearsTheLastApplicableTextWins) {
    const QString before =
        QStringLiteral("KEINE ALTÜBERNAHME MÖGLICH\r\n\r\nBereits Vorjahre vorhanden");
    const QString after =
        QStringLiteral("KEINE ALTÜBERNAHME MÖGLICH\r\n\r\nBereits Folgejahre vorhanden");
    const QString acquired =
        QStringLiteral("KEINE ALTÜBERNAHME MÖGLICH\r\n\r\nBereits Neuzugänge vorhanden");
    struct Case {
        int minYear, maxYear, year;
        bool hasAcquisitions;
        QString error;
    };
    const Case cases[] = {
        {2024, 2024, 2024, false, QString()},
        {2024, 2024, 2024, true, acquired},
        {2023, 2024, 2024, true, before},  // several years: the acquisitions do not count
        {2023, 2024, 2023, false, after},
        {2022, 2024, 2023, false, after},  // earlier and later years: the later text wins
    };
    for (const Case& c : cases) {
        MainSelection s = ClientYears(c.minYear, c.maxYear, c.year);
        s.hasAcquisitions = c.hasAcquisitions;
        // The text is checked on its own first; CheckTakeOverYears must then agree with it and
        // report exactly one error, or none if the text is empty.
        EXPECT_EQ(TakeOverYearsError(s), c.error) << c.minYear << "-" << c.maxYear << " " << c.year;
        RecordingPrompt prompt;
        EXPECT_EQ(CheckTakeOverYears(s, prompt), c.error.isEmpty());
        EXPECT_EQ(prompt.errors.size(), c.error.isEmpty() ? 0 : 1);
    }
}

TEST(EntryChecks, GroupsAndNewVersion) {
    MainSelection s = ClientYears(2024, 2024, 2024);
    RecordingPrompt prompt;
    // No answer was prepared, which the prompt treats as No.
    EXPECT_FALSE(CheckGroups(s, prompt));  // No
    EXPECT_EQ(prompt.questions, QStringList{QString::fromUtf8(kNoGroupsQuestion)});
    prompt.answers = {true};
    EXPECT_TRUE(CheckGroups(s, prompt));
    // Assets, groups or several years: no question.
    prompt.questions.clear();
    s.hasAssets = true;
    EXPECT_TRUE(CheckGroups(s, prompt));
    // The fresh selection has no assets again, so it is the second year alone that makes the
    // question unnecessary.
    s = ClientYears(2023, 2024, 2024);
    EXPECT_TRUE(CheckGroups(s, prompt));
    EXPECT_TRUE(prompt.questions.isEmpty());

    int reorganised = 0;
    const auto reorganise = [&reorganised] { ++reorganised; };
    // Without a new version nothing is asked, nothing is reorganised, and the command goes on.
    EXPECT_TRUE(CheckNewVersion(false, prompt, reorganise));
    EXPECT_TRUE(prompt.questions.isEmpty());
    // CheckGroups used up the Yes given above, so this is a No: the command stops and the
    // reorganisation does not run.
    EXPECT_FALSE(CheckNewVersion(true, prompt, reorganise));
    EXPECT_EQ(reorganised, 0);
    prompt.answers = {true};
    // Only after a Yes does the reorganisation run, and just once, before the command goes on.
    EXPECT_TRUE(CheckNewVersion(true, prompt, reorganise));
    EXPECT_EQ(reorganised, 1);
    EXPECT_EQ(prompt.questions.last(), QString::fromUtf8(kNewVersionQuestion));
}

TEST(MainTexts, MasterFileChoiceNamesTheLastFailingCheck) {
    QTemporaryDir tmp;
    const QString afa = tmp.path() + QStringLiteral("/Daten/afa");
    const QString other = tmp.path() + QStringLiteral("/Daten/xyz");
    shelltest::WriteAll(afa + QStringLiteral("/eafstaxy.dbf"), "x");
    shelltest::WriteAll(afa + QStringLiteral("/OTHER.DBF"), "x");
    shelltest::WriteAll(other + QStringLiteral("/EAFSTAXY.DBF"), "x");
    // If the temporary path itself held "AFA", the directory "xyz" would no longer be a place
    // without that name, and its row would fail.
    const bool tmpHasAfa = tmp.path().contains(QLatin1String("AFA"), Qt::CaseInsensitive);
    if (tmpHasAfa) GTEST_SKIP() << "the temporary directory already names AFA";

    // The path leads through "afa" and has the right file name, so existence is the only check
    // left to fail.
    const QString missing = afa + QStringLiteral("/../afa2/EAFSTAXY.DBF");
    struct Case {
        QString path;
        QString error;
    };
    // The first row is in lower case throughout and accepted, so neither name is compared by case.
    const Case cases[] = {
        {afa + QStringLiteral("/eafstaxy.dbf"), QString()},
        {afa + QStringLiteral("/OTHER.DBF"), QStringLiteral("Ungültige Datei")},
        {other + QStringLiteral("/EAFSTAXY.DBF"), QStringLiteral("Verzeichnis 'AFA' fehlt")},
        {missing, QStringLiteral("Datei '%1' nicht vorhanden").arg(missing)},
        // Wrong name in a wrong directory, missing: the existence check comes last.
        {other + QStringLiteral("/NEU.DBF"),
         QStringLiteral("Datei '%1' nicht vorhanden").arg(other + QStringLiteral("/NEU.DBF"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MasterFileChoiceError(c.path), c.error) << c.path.toStdString();
}

TEST(YearTables, ContentsForTheCommandRules) {
    QTemporaryDir tmp;
    const QString root = tmp.path() + QStringLiteral("/AFA/");
    ASSERT_TRUE(CreateClientYear(root, QStringLiteral("001"), 2024, QStringLiteral("EUR")));
    const QString dir = root + QStringLiteral("001/");
    const QString assets = dir + AssetTableName(QStringLiteral("001"), 2024);
    const QString groups = dir + GroupTableName(QStringLiteral("001"), 2024);
    // Opened on the directory of the client, which is why the statements name their tables without
    // a path.
    xbase::sql::Connection db(dir.toStdString());
    const auto run = [&db](const QString& statement) { db.Execute(statement.toStdString()); };

    // A new year: the group "999" only.
    YearContents c = ReadYearContents(assets, groups, 2024);
    EXPECT_FALSE(c.hasAssets);
    EXPECT_FALSE(c.hasAcquisitions);
    EXPECT_FALSE(c.hasGroups);
    EXPECT_EQ(c.acquiredInYear, 0);

    const QString insert =
        QStringLiteral("INSERT INTO \"%1\" (invent_nr, merker, zug_datum) VALUES ")
            .arg(AssetTableName(QStringLiteral("001"), 2024));
    // An asset taken over from 2019: the year has assets now, but no acquisitions.
    run(insert + QStringLiteral("('1', 'U', '01.07.2019')"));
    c = ReadYearContents(assets, groups, 2024);
    EXPECT_TRUE(c.hasAssets);
    EXPECT_FALSE(c.hasAcquisitions);
    EXPECT_EQ(c.acquiredInYear, 0);

    // Of these three, 15.03.2024 and 31.12.2024 lie in the year and 01.01.2025 does not, which
    // gives the expected count of 2. The last day of the year still belongs to it.
    run(insert + QStringLiteral("('2', 'Z', '15.03.2024')"));
    run(insert + QStringLiteral("('3', 'L', '31.12.2024')"));
    run(insert + QStringLiteral("('4', 'Z', '01.01.2025')"));
    // A group besides "999" is what makes hasGroups true.
    run(QStringLiteral("INSERT INTO \"%1\" (gruppen_nr, g_be) VALUES ('010', 'Maschinen')")
            .arg(GroupTableName(QStringLiteral("001"), 2024)));
    c = ReadYearContents(assets, groups, 2024);
    EXPECT_TRUE(c.hasAcquisitions);
    EXPECT_TRUE(c.hasGroups);
    EXPECT_EQ(c.acquiredInYear, 2);

    // A year without tables holds nothing.
    c = ReadYearContents(dir + QStringLiteral("F001Y23U.DBF"), dir + QStringLiteral("F001Y23P.DBF"),
                         2023);
    EXPECT_FALSE(c.hasAssets || c.hasAcquisitions || c.hasGroups);
}

TEST(MainTexts, PanelsAndCounts) {
    // The blanks at the end are part of the text and compared as well.
    EXPECT_EQ(YearsPanelText(), QStringLiteral("1990 - 2026      "));
    EXPECT_EQ(VersionPanelText(),
              QStringLiteral("     ADS-Version %1 - 31. Juli 2026").arg(ProductVersionText()));
    // Three forms are needed: "Kein Datensatz" for zero, the singular for one, and the plural with
    // a German thousands dot, as in 1.234.
    EXPECT_EQ(ProcessedRecordsText(0), QStringLiteral("Es wurden Kein Datensatz bearbeitet"));
    EXPECT_EQ(ProcessedRecordsText(1), QStringLiteral("Es wurden 1 Datensatz bearbeitet"));
    EXPECT_EQ(ProcessedRecordsText(1234), QStringLiteral("Es wurden 1.234 Datensätze bearbeitet"));
    // Only the assignment, without a condition: the form in which UpdateCurrentClient takes its
    // changes.
    EXPECT_EQ(LastYearSetList(2026), QStringLiteral("LAST_YEAR = '2026'"));
}

}  // namespace
