/*
 * Drives the real main window and checks what a user meets: captions, enabled commands, status
 * panels, messages and stored settings. Clients, years and registry values are normally written to
 * the temporary root first, then Start() builds the module and window, whose first activation
 * reads them; data added later shows up after a refresh or a command. Commands run through
 * actions, keys or the controller, and their effects are read from hooks that count calls and from
 * the recording prompt. The prompt's lists keep growing until a test clears them, so an exact
 * comparison also proves that nothing was reported earlier.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <memory>

#include "MainWindowFixture.h"
#include "ShellTestSupport.h"
#include "shell/GlobalSettings.h"
#include "shell/MainCommandList.h"
#include "shell/ProgramFiles.h"
#include "shell/Registry.h"
#include "shell/SettingsFiles.h"
#include "shell/TDmAFA.h"
#include "shell/ui/TFmMainAFA.h"
#include "shell/ui/TFrMANDAds.h"
#include "shell/ui/TFrYEAR.h"
#include "store/ClientYear.h"
#include "store/Locations.h"
#include "store/TableNames.h"
#include "xbase/sql/Connection.h"

using namespace tavo;
using C = MainCommand;
using shelltest::AddClient;
using shelltest::MakeMaster;
using shelltest::RecordingPrompt;

namespace {

using shelltest::MainWindowTest;

// The smallest complete data set. One client rules out deleting a client, and one year rules out
// the commands on several years, so the states and captions below follow from these two counts.
TEST_F(MainWindowTest, OneClientWithOneYear) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"));
    AddYears(QStringLiteral("001"), {2024});
    TFmMainAFA& w = Start();

    // The joined messages are streamed so that a failed start shows its text in the test log.
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char('|')).toStdString();
    // The flag falls once a client has been handled, not merely because the window was shown; with
    // an empty data root it stays set.
    EXPECT_FALSE(w.FirstActivationPending());
    EXPECT_EQ(w.objectName(), QStringLiteral("FmMainAFA"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ANLAGENBUCHHALTUNG"));
    EXPECT_EQ(w.CurrentClientNumber(), QStringLiteral("001"));
    EXPECT_EQ(w.FrMAND()->FullMand(), QStringLiteral(" [001] Muster GmbH"));
    EXPECT_TRUE(w.ClientUnlocked());
    EXPECT_EQ(w.StatusPanel(0)->text(), QStringLiteral("1 Mandant"));
    EXPECT_EQ(w.StatusPanel(1)->text(), QDir::toNativeSeparators(root));
    // This is the text of the panel while the clock is stopped. The trailing blanks belong to it
    // and are compared too.
    EXPECT_EQ(w.StatusPanel(2)->text(), QStringLiteral("Datum / Zeit     "));
    // This range does not depend on the client's data: the only year present is 2024.
    EXPECT_EQ(w.PnYears()->text(), QStringLiteral("1990 - 2026      "));
    EXPECT_EQ(w.PnVersion()->text(), VersionPanelText());

    // One year: the list cannot be opened, and the commands on several years are off.
    EXPECT_EQ(Year(), 2024);
    // The selector is disabled rather than hidden, and the label beside it names the single year.
    EXPECT_FALSE(w.FrYEAR0()->CbYears()->isEnabled());
    EXPECT_EQ(w.FrYEAR0()->LbYears()->text(), QStringLiteral("nur 2024"));
    EXPECT_FALSE(On(C::DelFirst));
    EXPECT_FALSE(On(C::ReorgAll));
    EXPECT_FALSE(On(C::SafeAll));
    EXPECT_EQ(A(C::SafeAll)->text(), QStringLiteral("&Sichern Daten aller Jahre..."));
    EXPECT_EQ(A(C::SafeYear)->text(), QStringLiteral("&Sichern Daten 2024..."));
    EXPECT_EQ(A(C::RestYear)->text(), QStringLiteral("Rücksichern Daten 2024..."));
    EXPECT_EQ(A(C::Reorg)->text(), QStringLiteral("Reorganisation für 2024..."));
    // The target is the selected year plus one: 2024 + 1 = 2025.
    EXPECT_EQ(A(C::NewY)->text(), QStringLiteral("Jahresübertrag nach 2025..."));
    // A single client cannot be deleted.
    EXPECT_FALSE(On(C::ManDel));
    // The list mixes menus and plain actions. On() looks for a menu first and falls back to the
    // action, so one loop can check both kinds.
    for (const C c :
         {C::Neuz, C::Neuz2020, C::Altu, C::GenReorg, C::ManEdit, C::ManNew, C::ManInfo, C::ManMove,
          C::MenuAsw, C::MenuStamm, C::MenuMand, C::MenuJahrV, C::MenuHilfsp, C::Grupp, C::Passw})
        EXPECT_TRUE(On(c)) << static_cast<int>(c);
    // The year holds only the group "999": no acquisitions, no groups to print.
    EXPECT_FALSE(w.HasAssets());
    // The reports Asw1 and Asw10 below are off because of these empty contents, although their
    // menu MenuAsw is enabled.
    EXPECT_FALSE(w.HasGroups());
    EXPECT_FALSE(On(C::Asw1));
    EXPECT_FALSE(On(C::Asw10));
    EXPECT_EQ(A(C::Asw1)->text(), QStringLiteral("&Neuzugänge mit FBiG..."));

    // The client master remembers the newest year of the client.
    EXPECT_EQ(dm->CurrentClient().LAST_YEAR, QStringLiteral("2024"));
}

// Compares the visible attributes of a sample of commands with a table. The year 2024 matters
// here, since the caption of NewY contains the following year.
TEST_F(MainWindowTest, CommandsCarryTheirKeysHintsAndHelpTopics) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"));
    AddYears(QStringLiteral("001"), {2024});
    TFmMainAFA& w = Start();
    struct Case {
        C command;
        const char* text;
        const char* shortcut;
        // A null hint leaves the tool tip unchecked. An empty shortcut is checked and means that
        // the command has none.
        const char* hint;
        // 0 stands for no topic: a property that was never set converts to 0 as well, so both
        // forms pass.
        int topic;
    };
    const Case cases[] = {
        {C::Neuz, "&Neuzugänge...", "F5", " Erfassung Neuzugänge...", 1010},
        {C::Neuz2020, "Neuzugang degressiv (ab 2020)...", "", " Erfassung Neuzugänge degressiv...",
         0},
        {C::Altu, "Altübernahme...", "", nullptr, 1010},
        {C::SearchY, "Stammdatei &suchen...", "", nullptr, 1020},
        {C::Grupp, "&Gruppen neu/bearbeiten...", "", nullptr, 2030},
        {C::ManNew, "Mandanten &NEU anlegen...", "", " Mandantestamm neu anlegen ", 0},
        {C::ManDel, "Mandant &LÖSCHEN...", "", " Mandanten löschen ", 0},
        {C::ManInfo, "Mandanten &Info...", "F10", " Mandanten-Info ", 0},
        {C::NewY, "Jahresübertrag nach 2025...", "", nullptr, 3020},
        {C::DelFirst, "&Ältestes Jahr löschen...", "", nullptr, 3030},
        {C::DelLast, "&Letztes Jahr löschen.. ", "", nullptr, 0},
        {C::DelBook, "Buchungen löschen...", "", nullptr, 3040},
        {C::ResetPos, "Grundeinstellungen wiederherstellen", "Ctrl+Del", nullptr, 0},
        {C::Help, "Hilfe...", "F1", "Hilfe..", 0},
        {C::Hotline, "Hotline..", "F2", nullptr, 0},
        {C::Exit, "&Programm beenden", "", nullptr, 0},
        {C::AsciiExport, "&Export in ASCII-Datei (für Finanz-Prüfung)...", "", nullptr, 0},
    };
    for (const Case& c : cases) {
        QAction* action = A(c.command);
        // Names the action in a failure message, because the loop body is the same for each row.
        SCOPED_TRACE(action->objectName().toStdString());
        EXPECT_EQ(action->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(action->shortcut().toString(), QString::fromUtf8(c.shortcut));
        if (c.hint) {
            EXPECT_EQ(action->toolTip(), QString::fromUtf8(c.hint));
        }
        EXPECT_EQ(action->property("helpTopic").toInt(), c.topic);
    }
    EXPECT_EQ(w.property("helpTopic").toInt(), 8030);
    EXPECT_EQ(w.Menu(C::MenuAsw)->property("helpTopic").toInt(), 8010);
    EXPECT_EQ(w.Menu(C::MenuMand)->property("helpTopic").toInt(), 2010);
    EXPECT_EQ(w.Menu(C::MenuAsw)->toolTip(), QStringLiteral("Druck-Modul"));
    EXPECT_EQ(w.Menu(C::MenuStamm)->toolTip(), QStringLiteral("Stammdaten auswählen"));
    EXPECT_EQ(w.Menu(C::MenuJahrV)->toolTip(), QStringLiteral("Jahresverwaltungen"));
    // Ties the numbering of ReportCommand() to the actions: the number 0 to 10 must come back as
    // the data of the matching action.
    for (int n = 0; n <= 10; ++n) EXPECT_EQ(A(ReportCommand(n))->data().toInt(), n);
    EXPECT_TRUE(A(C::Hints)->isChecked());
    // The tool bar's buttons and selectors.
    for (const char* name : {"tbnNeuz", "tbnInfo", "tbnHelp", "tbnMandNEW", "FrMAND", "FrYEAR0"})
        EXPECT_NE(w.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    // The client list's pop-up menu holds the client commands.
    const QMenu* popup = w.findChild<QMenu*>(QStringLiteral("PmMand"));
    // An assertion, not an expectation, since the pointer is dereferenced in the next loop.
    ASSERT_NE(popup, nullptr);
    QStringList popupItems;
    // Separators become "-", so that one list comparison covers the items, their order and their
    // grouping.
    for (const QAction* a : popup->actions())
        popupItems << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(popupItems, QStringList({"AcManEdit", "AcManNew", "-", "AcManDel", "-", "AcManSort",
                                       "-", "AcManMove", "AcManInfo"}));
}

// Checks the command table against the window in both directions. No client is created, because
// the actions and menus exist without data.
TEST_F(MainWindowTest, EveryCommandOfTheListIsAnActionOfTheWindowAndEveryActionIsListed) {
    TFmMainAFA& w = Start();
    QSet<QString> listed;
    for (const MainCommandEntry& e : MainCommandList()) {
        const QString name = QLatin1String(e.objectName);
        listed << name;
        // A row with a handler must have an action, a row without one must have a menu. A new row
        // that fits neither stops the test here.
        if (e.run) {
            ASSERT_NE(w.Action(e.command), nullptr) << e.objectName;
            EXPECT_EQ(w.Action(e.command)->objectName(), name);
            // Looking the action up by name must give the same object, so the name cannot belong
            // to a different action found first.
            EXPECT_EQ(w.Action(e.command), w.findChild<QAction*>(name));
        } else {
            ASSERT_NE(w.Menu(e.command), nullptr) << e.objectName;
            EXPECT_EQ(w.Menu(e.command)->objectName(), name);
        }
    }
    // The search also returns actions that are not commands, such as those Qt makes for menus and
    // separators. The prefix "Ac" picks out the ones that need a row.
    for (const QAction* action : w.findChildren<QAction*>()) {
        if (action->objectName().startsWith(QLatin1String("Ac"))) {
            EXPECT_TRUE(listed.contains(action->objectName()))
                << action->objectName().toStdString();
        }
    }
    // A command runs its row: the hook of the row's handler is called.
    int percents = 0;
    // The hook is set after the window has started, so this also shows that a handler looks its
    // hook up when it runs.
    w.Hooks().valuationPercents = [&percents](TFmMainAFA&) { ++percents; };
    w.Controller().Run(C::AfaCo);
    EXPECT_EQ(percents, 1);
}

// The share of the pixels of a picture that are light grey or white (yellow is not).
double LightShare(const QImage& image) {
    qint64 hits = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 1 or 0. Grey (200, 200, 200) counts; yellow (255, 255, 0) fails
            // on its blue part; a channel at exactly 180 does not count.
            hits += c.red() > 180 && c.green() > 180 && c.blue() > 180;
        }
    }
    // Both sizes are multiplied as doubles. An empty picture gives 0 / 0, which is not a number
    // and fails a "less than" check, so a failed grab cannot pass as dark.
    return double(hits) / (double(image.width()) * image.height());
}

// Averages the opacity over the whole picture, from 0 for transparent to 1 for opaque. Transparent
// surroundings count too: an icon that covers a quarter of its area with opaque pixels gives 0.25.
double MeanAlpha(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) sum += image.pixelColor(x, y).alphaF();
    }
    return sum / (double(image.width()) * image.height());
}

// Two clients and three years are needed, because a selector with a single entry is disabled and
// its list could not be opened.
TEST_F(MainWindowTest, SelectorDropDownsStayDarkAndDisabledToolButtonsFade) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"));
    AddClient(root, QStringLiteral("002"), QStringLiteral("Beispiel KG"));
    AddYears(QStringLiteral("001"), {2022, 2023, 2024});
    // Selects the client that has the years; client 002 has none in this setup.
    RegWrite(ProgramRegKey(), QStringLiteral("use_Fnr"), QStringLiteral("001"));
    TFmMainAFA& w = Start();
    for (QComboBox* list : {w.FrMAND()->CbMand(), w.FrYEAR0()->CbYears()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        ASSERT_TRUE(list->isEnabled());
        list->showPopup();
        // The view sits inside a separate top-level window while the list is open. That window,
        // not the combo box, tells when the list is on the screen.
        QWidget* popup = list->view()->window();
        ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 10000));
        // The open list keeps the dark background of the closed one: no line on light grey.
        EXPECT_LT(LightShare(list->view()->grab().toImage()), 0.02);
        // Closed before the next round so that the open pop-up does not keep the input from the
        // second selector.
        list->hidePopup();
    }
    // A disabled tool-bar button shows its picture faded.
    const QIcon icon = A(C::ManInfo)->icon();
    // Both pictures are taken at the same size, which makes their mean opacities comparable.
    const double normal = MeanAlpha(icon.pixmap(24, QIcon::Normal).toImage());
    const double disabled = MeanAlpha(icon.pixmap(24, QIcon::Disabled).toImage());
    // Shows that there is a picture at all, since a fully transparent one would have a mean of 0.
    // With a normal mean of 0.4, the disabled picture must then stay below 0.2.
    EXPECT_GT(normal, 0.1);
    EXPECT_LT(disabled, normal * 0.5);
}

TEST_F(MainWindowTest, PageUpAndPageDownWalkTheYearsAndStopAtBothEnds) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"));
    AddYears(QStringLiteral("001"), {2021, 2022, 2023});
    TFmMainAFA& w = Start();
    ASSERT_EQ(Year(), 2023);  // the newest year first
    EXPECT_TRUE(On(C::DelFirst));
    EXPECT_TRUE(On(C::ReorgAll));
    // With several years the caption names the oldest and the newest year, not the selected one.
    EXPECT_EQ(A(C::SafeAll)->text(), QStringLiteral("Sichern &Daten 2021 bis 2023..."));

    struct Step {
        int key;
        int year;
    };
    // The keys are pressed in one running sequence, so each row starts from the year of the row
    // before. The first PageUp already stands at the newest year and changes nothing; the second
    // press at 2021 and the last at 2023 test the ends again.
    const Step steps[] = {{Qt::Key_PageUp, 2023},   {Qt::Key_PageDown, 2022},
                          {Qt::Key_PageDown, 2021}, {Qt::Key_PageDown, 2021},
                          {Qt::Key_PageUp, 2022},   {Qt::Key_PageUp, 2023},
                          {Qt::Key_PageUp, 2023}};
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(Year(), s.year);
        EXPECT_EQ(A(C::SafeYear)->text(), QStringLiteral("&Sichern Daten %1...").arg(s.year));
        // The caption counts from the selected year even when the next one exists: at 2021 it
        // names 2022, which is already there.
        EXPECT_EQ(A(C::NewY)->text(), QStringLiteral("Jahresübertrag nach %1...").arg(s.year + 1));
    }
    // The keys reach the window whichever of its controls has the focus.
    w.FrMAND()->CbMand()->setFocus();
    // Key() sends to the year list, so this press goes to the client list directly. From 2023,
    // where the steps ended, one PageDown must give 2022.
    QTest::keyClick(w.FrMAND()->CbMand(), Qt::Key_PageDown);
    EXPECT_EQ(Year(), 2022);
    EXPECT_TRUE(prompt.errors.isEmpty());
}

// The years lie on both sides of two limits: the tag changes between 2006 and 2007, and the
// degressive entry becomes available between 2019 and 2020.
TEST_F(MainWindowTest, CaptionsAndDegressiveEntryFollowTheSelectedYear) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"));
    AddYears(QStringLiteral("001"), {2006, 2007, 2019, 2020});
    Start();
    struct Step {
        int year;
        const char* tag;
        bool degressive;
    };
    // Listed from newest to oldest, the order in which PageDown reaches them from the starting
    // year.
    const Step steps[] = {
        {2020, "FBiG", true}, {2019, "FBiG", false}, {2007, "FBiG", false}, {2006, "IFB", false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.year);
        // Stops at a wrong year, since the captions checked below would then be compared with the
        // wrong row.
        ASSERT_EQ(Year(), s.year);
        EXPECT_EQ(A(C::Asw1)->text(),
                  QStringLiteral("&Neuzugänge mit %1...").arg(QLatin1String(s.tag)));
        EXPECT_EQ(A(C::Asw2)->text(), QStringLiteral("Anlagenver&zeichnis und Neuzugänge mit %1...")
                                          .arg(QLatin1String(s.tag)));
        EXPECT_EQ(On(C::Neuz2020), s.degressive);
        // After the last row this press has no older year to go to and stays at 2006, which is why
        // the single PageUp after the loop lands on 2007.
        Key(Qt::Key_PageDown);
    }
    // Back to 2007: the captions say FBiG again.
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Year(), 2007);
    EXPECT_EQ(A(C::Asw1)->text(), QStringLiteral("&Neuzugänge mit FBiG..."));
}

// The second client is written to the master while the window is open. FillClientList() must pick
// it up, keep client 001 selected and renew both the delete command and the count.
TEST_F(MainWindowTest, ASecondClientMayBeDeleted) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"));
    AddYears(QStringLiteral("001"), {2024});
    TFmMainAFA& w = Start();
    EXPECT_FALSE(On(C::ManDel));
    AddClient(root, QStringLiteral("002"), QStringLiteral("Beispiel KG"));
    w.FillClientList();
    EXPECT_EQ(w.CurrentClientNumber(), QStringLiteral("001"));
    EXPECT_TRUE(On(C::ManDel));
    EXPECT_EQ(w.StatusPanel(0)->text(), QStringLiteral("2 Mandanten"));
}

TEST_F(MainWindowTest, AcquisitionsTwoYearsBeforeTheNewestOpenNothing) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"));
    AddYears(QStringLiteral("001"), {2021, 2022, 2023});
    // A running total over all cases. It is a local captured by reference, while the window lives
    // until TearDown, so the hook may only be called while the test body runs.
    int opened = 0;
    TFmMainAFA& w = Start([&opened](TFmMainAFA& m) {
        m.Hooks().acquisitions = [&opened](TFmMainAFA& main) {
            ++opened;
            // The expected year is derived from the count: the first opening must happen in 2022
            // (2022 + 1 - 1), the second in 2023 (2022 + 2 - 1). Reordering the cases breaks this.
            EXPECT_EQ(main.FrYEAR0()->Year(), 2022 + opened - 1);
        };
    });
    struct Case {
        int index;  // from the newest year
        int year;
        QStringList errors;
        QStringList warnings;
        int opened;
    };
    // With two later years the entry is refused with an error. With one it opens after a warning,
    // and in the newest year it opens without a message. The last column is the total so far,
    // hence 0, 1, 2.
    const Case cases[] = {
        {2, 2021, {QString::fromUtf8(kTwoFollowingYears)}, {}, 0},
        {1, 2022, {}, {QString::fromUtf8(kTransferDone)}, 1},
        {0, 2023, {}, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        w.FrYEAR0()->SelectIndex(c.index);
        ASSERT_EQ(Year(), c.year);
        // Each case compares complete lists, so messages of the previous case have to go first.
        prompt.errors.clear();
        prompt.warnings.clear();
        // The command is enabled even for 2021. The refusal comes from the check that runs on
        // triggering, not from a disabled action.
        ASSERT_TRUE(On(C::Neuz));
        A(C::Neuz)->trigger();
        EXPECT_EQ(prompt.errors, c.errors);
        EXPECT_EQ(prompt.warnings, c.warnings);
        EXPECT_EQ(opened, c.opened);
        EXPECT_TRUE(prompt.questions.isEmpty());
    }
}

TEST_F(MainWindowTest, UnconnectedCommandsRunTheirChecksAndOpenNothing) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"));
    AddYears(QStringLiteral("001"), {2021, 2022, 2023});
    TFmMainAFA& w = Start();
    // Index 0 is the newest year, so 2 selects 2021, which has two later years.
    w.FrYEAR0()->SelectIndex(2);
    A(C::Neuz)->trigger();  // the check still speaks
    EXPECT_EQ(prompt.errors, QStringList{QString::fromUtf8(kTwoFollowingYears)});
    prompt.errors.clear();
    // Back to the newest year, so that no later year raises a message during the loop below.
    w.FrYEAR0()->SelectIndex(0);
    // Commands whose windows are not connected open nothing: those of the windows every build
    // connects end quietly, those of windows this build does not hold say so, and the search
    // for a client master offers a new data folder (answered No here).
    for (const C c :
         {C::Neuz, C::Neuz2020, C::GenReorg, C::Asw0, C::Grupp, C::ManEdit, C::ManNew, C::Passw,
          C::ManDel, C::Reorg, C::ReorgAll, C::NewY, C::DelFirst, C::DelLast, C::AfaCo})
        A(c)->trigger();
    EXPECT_TRUE(prompt.infos.isEmpty()) << prompt.infos.join(QLatin1Char('|')).toStdString();
    // These commands must report their absence. Such a notice counts as information, so the error
    // list has to stay empty.
    const C notHeld[] = {C::AsciiExport, C::MasterSafe, C::MasterRest, C::ManMove,
                         C::ManInfo,     C::ManUpdate,  C::ManInsert,  C::SafeYear,
                         C::SafeAll,     C::RestYear,   C::RestAll};
    for (const C c : notHeld) {
        prompt.infos.clear();
        A(c)->trigger();
        // Asserts exactly one entry before it is read by index. The list was cleared just before,
        // so the message belongs to this command.
        ASSERT_EQ(prompt.infos.size(), 1) << static_cast<int>(c);
        // The message quotes the current caption without its mnemonic mark, so "&Sichern Daten
        // 2023..." appears as "Sichern Daten 2023...". The mark is removed from a copy; the action
        // keeps its text.
        EXPECT_EQ(prompt.infos[0], QStringLiteral("\"%1\" ist in dieser Version nicht enthalten.")
                                       .arg(A(c)->text().remove(QLatin1Char('&'))));
    }
    // Taken before the search is triggered, so that the one question counted afterwards can only
    // come from the search.
    EXPECT_TRUE(prompt.questions.isEmpty());
    A(C::SearchY)->trigger();
    EXPECT_EQ(prompt.questions.size(), 1);
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char('|')).toStdString();
    // The client master stays open and the client selected.
    EXPECT_TRUE(dm->MasterOpen());
    EXPECT_EQ(w.CurrentClientNumber(), QStringLiteral("001"));
    // "Buchungen löschen..." refuses an older year before anything opens.
    w.FrYEAR0()->SelectIndex(1);
    // The selected year is now 2022, and the existing year 2023 is what blocks the deletion.
    A(C::DelBook)->trigger();
    EXPECT_EQ(prompt.errors, QStringList{QStringLiteral(
                                 "Es existiert ein Folgejahr\r\ndie Löschung der Buchungsdaten ist "
                                 "nicht möglich.")});
}

TEST_F(MainWindowTest, AcquisitionsInASingleYearEndTheTakeOvers) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"));
    AddYears(QStringLiteral("001"), {2024});
    // The data root ends with a separator, so the client number can be appended directly.
    const QString dir = root + QStringLiteral("001/");
    // Inserted before Start() so that the first activation finds it. The value 'U' makes the year
    // have assets without counting as an acquisition.
    Execute(dir, QStringLiteral("INSERT INTO \"%1\" (invent_nr, merker) VALUES ('A-1', 'U')")
                     .arg(AssetTableName(QStringLiteral("001"), 2024)));
    int acquisitions = 0;
    int takeOvers = 0;
    TFmMainAFA& w = Start([&](TFmMainAFA& m) {
        m.Hooks().acquisitions = [&acquisitions](TFmMainAFA&) { ++acquisitions; };
        m.Hooks().takeOver = [&takeOvers](TFmMainAFA&) { ++takeOvers; };
    });
    // Both conditions lead to the question below: assets are present, but no acquisition yet.
    ASSERT_TRUE(w.HasAssets());
    ASSERT_FALSE(w.HasAcquisitions());

    // The answer has to be in place before the command is triggered, because the question is asked
    // and answered within that call.
    prompt.answers = {false};  // Cancel
    A(C::Neuz)->trigger();
    EXPECT_EQ(prompt.questions, QStringList{QString::fromUtf8(kNoTakeOverAfterAcquisitions)});
    // Cancelling must stop before the hook. The same command with OK then raises the count to 1.
    EXPECT_EQ(acquisitions, 0);
    prompt.answers = {true};  // OK
    A(C::Neuz)->trigger();
    EXPECT_EQ(acquisitions, 1);

    // Take-overs are still possible: single year, no acquisitions, assets present.
    A(C::Altu)->trigger();
    // Having confirmed the acquisitions window does not end the take-overs by itself; that depends
    // on the stored records, as the next insert shows.
    EXPECT_EQ(takeOvers, 1);
    // With an acquisition they are not.
    Execute(dir, QStringLiteral("INSERT INTO \"%1\" (invent_nr, merker) VALUES ('A-2', 'Z')")
                     .arg(AssetTableName(QStringLiteral("001"), 2024)));
    // The record was written through a separate connection. YearChange() makes the window read the
    // year again; until then its flags describe the old contents.
    w.YearChange();
    EXPECT_TRUE(w.HasAcquisitions());
    EXPECT_TRUE(On(C::Asw1));
    A(C::Altu)->trigger();
    // The count stays at 1 because the command ends with the message below instead of reaching the
    // hook.
    EXPECT_EQ(takeOvers, 1);
    EXPECT_EQ(prompt.errors,
              QStringList{QStringLiteral(
                  "KEINE ALTÜBERNAHME MÖGLICH\r\n\r\nBereits Neuzugänge vorhanden")});
}

TEST_F(MainWindowTest, AClientWithAPasswordStaysLockedUntilItIsGiven) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Geheim GmbH"), QStringLiteral("passw"),
              QStringLiteral("'XYZ'"));
    // Two years, so that the commands on several years would be enabled if the client were
    // unlocked. Their being off is then due to the lock alone.
    AddYears(QStringLiteral("001"), {2023, 2024});
    {
        // The inner block limits the life of this reference, since the window behind it is
        // destroyed at the end of the block.
        TFmMainAFA& w = Start();  // nobody can ask for the password
        EXPECT_FALSE(w.ClientUnlocked());
        for (const C c : {C::Neuz, C::Neuz2020, C::Altu, C::ManEdit, C::ManInfo, C::MenuAsw,
                          C::MenuJahrV, C::MenuHilfsp, C::Grupp, C::Passw, C::ReorgAll, C::SafeAll})
            EXPECT_FALSE(On(c)) << static_cast<int>(c);
        // The lock covers the client's own data; this command stays available.
        EXPECT_TRUE(On(C::GenReorg));
        // The window must go before the second Start(), which replaces the data module first. The
        // window was built on the old module and would otherwise outlive it for a moment.
        window.reset();
    }
    QStringList asked;
    // The hook is passed to Start() because the first activation already asks for the password;
    // setting it afterwards would be too late.
    TFmMainAFA& w = Start([&asked](TFmMainAFA& m) {
        m.Hooks().checkPassword = [&asked](TFmMainAFA&, const QString& number) {
            asked << number;
            return true;
        };
    });
    // An exact list: the password is asked for once, and for the selected client.
    EXPECT_EQ(asked, QStringList{QStringLiteral("001")});
    EXPECT_TRUE(w.ClientUnlocked());
    for (const C c : {C::Neuz, C::Altu, C::MenuAsw, C::MenuJahrV, C::MenuHilfsp, C::ReorgAll})
        EXPECT_TRUE(On(c)) << static_cast<int>(c);
}

TEST_F(MainWindowTest, WithoutDataRootTheErrorComesOnce) {
    // Replaces the path stored by SetUp() with a folder that has not been created.
    RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), Tmp() + QStringLiteral("fehlt/AFA/"));
    TFmMainAFA& w = Start();
    EXPECT_EQ(prompt.errors, QStringList{QStringLiteral("Kein Pfad vorhanden")});
    EXPECT_EQ(w.StatusPanel(1)->text(), QStringLiteral("Kein Pfad vorhanden"));
    // The client selector is hidden some time after the first activation, so the test waits
    // instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.FrMAND()->isVisible(); }, 10000));
    for (const C c : {C::ManNew, C::GenReorg, C::Neuz, C::MenuStamm, C::MenuAsw, C::MenuJahrV})
        EXPECT_FALSE(On(c)) << static_cast<int>(c);
    // The commands that can lead to another data folder must stay available, or the user could not
    // get out of this state.
    EXPECT_TRUE(On(C::PathDat));
    EXPECT_TRUE(On(C::SearchY));
    // Showing the window again does not repeat the error.
    w.hide();
    w.show();
    w.activateWindow();
    // A repeated activation may only be queued at this point. Running the queue gives a second
    // error the chance to appear before the count is taken.
    RunQueuedCalls();
    EXPECT_EQ(prompt.errors.size(), 1);
}

TEST_F(MainWindowTest, DataRootWithoutClients) {
    TFmMainAFA& w = Start();
    EXPECT_TRUE(prompt.errors.isEmpty());
    EXPECT_TRUE(w.FirstActivationPending());  // until a client is handled
    EXPECT_EQ(w.FrMAND()->PnMand()->text(), QStringLiteral("Kein Mandant angelegt"));
    EXPECT_FALSE(w.FrMAND()->CbMand()->isVisible());
    // The tool bar hides the year selector when it lays itself out.
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.FrYEAR0()->isVisible(); }, 10000));
    EXPECT_TRUE(On(C::ManNew));
    EXPECT_TRUE(On(C::MenuStamm));
    EXPECT_TRUE(On(C::ManUpdate));
    EXPECT_FALSE(On(C::GenReorg));
    EXPECT_EQ(w.StatusPanel(0)->text(), QString());

    // A new client from the client editor is selected and gets the current year.
    AddClient(root, QStringLiteral("007"), QStringLiteral("Neu GmbH"));
    // The hook plays the client editor: it returns the number of the record added above, which the
    // window then looks up and selects.
    w.Hooks().newClient = [](TFmMainAFA&) { return QStringLiteral("007"); };
    A(C::ManNew)->trigger();
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.CurrentClientNumber(), QStringLiteral("007"));
    EXPECT_FALSE(w.FirstActivationPending());
    EXPECT_TRUE(w.FrMAND()->CbMand()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&w] { return w.FrYEAR0()->isVisible(); }, 10000));
    // No year was created for client 007 by the test, so a year found here was set up by the
    // command.
    EXPECT_EQ(Year(), QDate::currentDate().year());
    EXPECT_TRUE(On(C::GenReorg));
    // The selection is stored at once, under the value from which other tests choose the client of
    // the next start.
    EXPECT_EQ(RegRead(ProgramRegKey(), QStringLiteral("use_Fnr"), QString()).toString(),
              QStringLiteral("007"));
}

// The two names sort opposite to their numbers, so the first entry of the list shows which order
// is in force.
TEST_F(MainWindowTest, TheEndOfTheRunKeepsSortOrderHintsAndClock) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Zeta KG"));
    AddClient(root, QStringLiteral("002"), QStringLiteral("Alpha OG"));
    AddYears(QStringLiteral("001"), {2024});
    AddYears(QStringLiteral("002"), {2024});
    RegWrite(ProgramRegKey(), QStringLiteral("use_Fnr"), QStringLiteral("001"));
    TFmMainAFA& w = Start();
    // Sorted by name at first (no setting yet).
    EXPECT_TRUE(A(C::ManSort)->isChecked());
    EXPECT_EQ(TY().SortField(), QStringLiteral("FIRMA"));
    EXPECT_EQ(w.FrMAND()->CbMand()->itemText(0), QStringLiteral(" [002] Alpha OG"));
    // The selection follows the stored number, not the position: 001 is current although 002
    // stands first in the list.
    EXPECT_EQ(w.CurrentClientNumber(), QStringLiteral("001"));

    // Triggering a checked action also unchecks it, so one call changes the mark, the sort field
    // and the order of the list.
    A(C::ManSort)->trigger();
    EXPECT_FALSE(A(C::ManSort)->isChecked());
    EXPECT_EQ(TY().SortField(), QStringLiteral("FNR"));
    EXPECT_EQ(w.FrMAND()->CbMand()->itemText(0), QStringLiteral(" [001] Zeta KG"));
    EXPECT_EQ(w.CurrentClientNumber(), QStringLiteral("001"));

    // A double click on the status bar starts and stops the clock.
    QStatusBar* bar = w.findChild<QStatusBar*>(QStringLiteral("stBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->toolTip(), QStringLiteral(" mit Doppelclick Datum / Zeit einschalten "));
    // The click goes to the third panel, not to the bar itself, and must still reach the handler.
    QTest::mouseDClick(w.StatusPanel(2), Qt::LeftButton);
    EXPECT_TRUE(w.ClockRunning());
    EXPECT_NE(w.StatusPanel(2)->text(), QStringLiteral("Datum / Zeit     "));
    EXPECT_TRUE(w.StatusPanel(2)->text().endsWith(QLatin1Char(' ')));
    EXPECT_EQ(bar->toolTip(), QStringLiteral(" mit Doppelclick Datum / Zeit ausschalten "));
    A(C::Hints)->trigger();  // hints off

    w.close();
    // Each default is the opposite of the expected value, so an entry that was never written
    // fails. Sort_FNr follows the mark of the sort command: it is false while the list is ordered
    // by number.
    EXPECT_FALSE(ParamIniRead(QStringLiteral("Sort_FNr"), true).toBool());
    EXPECT_FALSE(ParamIniRead(QStringLiteral("Tool_Tip"), true).toBool());
    EXPECT_TRUE(ParamIniRead(QStringLiteral("Time_Disp"), false).toBool());
    EXPECT_EQ(RegRead(ProgramRegKey(), QStringLiteral("Tavo_Version"), QString()).toString(),
              ProductVersionText());
    EXPECT_EQ(RegRead(ProgramRegKey(), QStringLiteral("Tavo_Datum"), QString()).toString(),
              QStringLiteral("31. Juli 2026"));

    // The next run starts with those settings.
    window.reset();
    // Start() builds a new data module as well, so these states can only come from what was stored
    // on closing.
    TFmMainAFA& next = Start();
    EXPECT_FALSE(next.Action(C::ManSort)->isChecked());
    EXPECT_FALSE(next.Action(C::Hints)->isChecked());
    EXPECT_TRUE(next.ClockRunning());
    EXPECT_EQ(next.FrMAND()->CbMand()->itemText(0), QStringLiteral(" [001] Zeta KG"));
    next.Action(C::Hints)->trigger();  // hints on again for the other tests
}

// Goes through the outcomes of loading a library at run time. The call itself leaves a trace in
// the form of a marker file, whose path is handed over in the environment.
TEST_F(MainWindowTest, SystemInformationLibraryIsLoadedCalledAndUnloaded) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"));
    AddYears(QStringLiteral("001"), {2024});
    TFmMainAFA& w = Start();
    const QString error = QStringLiteral("Funktion oder \"orvoINF_SY.DLL\" nicht gefunden!");
    const QString marker = Tmp() + QStringLiteral("infosys.called");
    qputenv("TAVO_FAKE_INFOSYS_MARKER", marker.toLocal8Bit());

    struct Case {
        const char* dir;
        const char* library;  // copied as liborvoINF_SY.so; none: missing
        bool called;
    };
    const Case cases[] = {
        {"dll-none", nullptr, false},
        {"dll-noexport", TAVO_FAKE_NOEXPORT, false},
        {"dll-ok", TAVO_FAKE_INFOSYS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        // Each case gets its own folder, so a library copied for an earlier case cannot be found
        // by a later one.
        PathRec().DllDir = MakeDir(QLatin1String(c.dir));
        if (c.library) {
            ASSERT_TRUE(QFile::copy(QString::fromUtf8(c.library),
                                    PathRec().DllDir + QStringLiteral("liborvoINF_SY.so")));
        }
        prompt.errors.clear();
        // A marker left by an earlier call would count as a call of this case.
        QFile::remove(marker);
        A(C::SysInfo)->trigger();
        EXPECT_EQ(QFile::exists(marker), c.called);
        // A missing library and a library without the function give the same message, as its
        // wording covers both.
        EXPECT_EQ(prompt.errors, c.called ? QStringList() : QStringList{error});
    }
    // Found whatever the case of its name.
    PathRec().DllDir = MakeDir(QStringLiteral("dll-case"));
    // The name differs from the one used above in a single capital letter, which matters on a file
    // system that distinguishes case.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVO_FAKE_INFOSYS),
                            PathRec().DllDir + QStringLiteral("libOrvoINF_SY.so")));
    QFile::remove(marker);
    A(C::SysInfo)->trigger();
    EXPECT_TRUE(QFile::exists(marker));
    // The environment belongs to the whole process and would carry over into the tests that
    // follow.
    qunsetenv("TAVO_FAKE_INFOSYS_MARKER");
    (void)w;
}

TEST_F(MainWindowTest, HelpOpensTheTopicsPage) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"));
    AddYears(QStringLiteral("001"), {2024});
    // The path has to be set before InstallHelp() is called, since the help is set up from it.
    PathRec().HelpFile = QStringLiteral(TAVO_SOURCE_DIR "/help/index.html");
    TY().InstallHelp(prompt);
    ASSERT_TRUE(TY().HasHelp());
    TFmMainAFA& w = Start();
    QList<QUrl> opened;
    // Takes the place of opening a browser. Returning true reports success, so no error is
    // expected afterwards.
    w.urlOpener = [&opened](const QUrl& url) {
        opened << url;
        return true;
    };
    A(C::Help)->trigger();
    ASSERT_EQ(opened.size(), 1);
    // The help command has no topic of its own and opens page 10.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QStringLiteral(TAVO_SOURCE_DIR "/help/10.html")));

    // F1 on a highlighted menu item opens that item's topic.
    QMenu* menu = w.Menu(C::MenuJahrV);
    menu->popup(w.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000));
    // Highlights the item without running it. Its topic 3020 decides which page F1 opens, in place
    // of the general page 10.
    menu->setActiveAction(A(C::NewY));
    QTest::keyClick(menu, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(QStringLiteral(TAVO_SOURCE_DIR "/help/3020.html")));
    // Asking for help also closes the menu.
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST_F(MainWindowTest, EveryHelpTopicOfTheWindowHasAPage) {
    AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"));
    AddYears(QStringLiteral("001"), {2024});
    TFmMainAFA& w = Start();
    // Starts with page 10, which the help command opens but no property names, and the topic of
    // the window itself, which findChildren() does not include.
    QList<int> topics{10, w.property("helpTopic").toInt()};
    for (const QObject* o : w.findChildren<QObject*>()) {
        const int topic = o->property("helpTopic").toInt();
        // Objects without a topic give 0 and are skipped. Shared topics are kept once: 1010, for
        // example, belongs to two commands.
        if (topic != 0 && !topics.contains(topic)) topics << topic;
    }
    // Guards the loop below, which would pass without checking much if the properties were no
    // longer set.
    EXPECT_GE(topics.size(), 10);
    const QString help = QStringLiteral(TAVO_SOURCE_DIR "/help/");
    for (const int topic : topics) {
        QFile page(help + QStringLiteral("%1.html").arg(topic));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << topic;
        const QString text = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(text.contains(QLatin1String("lang=\"de\""))) << topic;
        EXPECT_TRUE(text.contains(QLatin1String("charset=\"utf-8\""))) << topic;
        // The lookup must return the very path the test has built, which shows that the page was
        // found and not replaced by the start page.
        EXPECT_EQ(HelpTopicPage(help + QStringLiteral("index.html"), topic), page.fileName());
    }
    // A topic without a page opens the start page.
    EXPECT_EQ(HelpTopicPage(help + QStringLiteral("index.html"), 99999),
              help + QStringLiteral("index.html"));
}

}  // namespace
