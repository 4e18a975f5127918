// The year commands of the main window, connected to the year management as the program
// connects them: "Buchungen löschen..." with the reorganisation that follows at once, and
// "&Jahresübertrag".
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "YearsTestSupport.h"
#include "shell/MainCommands.h"
#include "shell/Registry.h"
#include "shell/ShellLocations.h"
#include "shell/TDmAFA.h"
#include "shell/ui/TFmMainAFA.h"
#include "shell/ui/TFrYEAR.h"
#include "store/Locations.h"
#include "support/RecordingMainPrompt.h"
#include "years/ui/TFNewY.h"
#include "years/ui/TFmReorg.h"
#include "years/ui/YearHooks.h"

namespace {

using namespace yearstest;

// Answers what the commands open: message boxes with Yes, the transfer dialog with OK. A
// reorganisation dialog that waits for "&Start" is noted (and started, so nothing hangs).
class Answerer : public QObject {
public:
    // The texts of the message boxes in the order in which they were answered.
    QStringList boxes;
    bool reorganisationWaited = false;

    // A modal dialog blocks the test until it is closed, but its own event loop still serves
    // timers, so the answers come from there.
    Answerer() {
        connect(&m_timer, &QTimer::timeout, this, [this] { Answer(); });
        m_timer.start(5);
    }

private:
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            // A box without a Yes button is closed with its first button, so that it cannot hang
            // the test.
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->buttons().first()->click();
        } else if (auto* transfer = qobject_cast<tavo::TFNewY*>(modal)) {
            // The timer keeps firing while the transfer runs; without this check OK would be
            // clicked again.
            if (!transfer->Running())
                transfer->findChild<QPushButton*>(QStringLiteral("BnOK"))->click();
        } else if (auto* reorg = qobject_cast<tavo::TFmReorg*>(modal)) {
            auto* start = reorg->findChild<QPushButton*>(QStringLiteral("BnStart"));
            // Only ticks at which the dialog is idle and could be started are counted. A dialog
            // that starts by itself gets 20 of them, about 100 ms, before it is noted as waiting.
            if (!reorg->Running() && start->isEnabled() && ++m_reorgTicks > 20) {
                reorganisationWaited = true;
                start->click();
            }
        }
    }

    QTimer m_timer;
    int m_reorgTicks = 0;
};

class YearCommandsTest : public YearsEnv {
protected:
    // The base creates the data directory first; its path is then written to the registry, from
    // which the program takes it at start.
    void SetUp() override {
        YearsEnv::SetUp();
        tavo::RegWrite(tavo::ProgramRegKey(), QStringLiteral("Path_Dat"), client.dataRoot);
        tavo::DetectNewVersion();
    }
    void TearDown() override {
        // The window was given a reference to the data module, so it has to go first, and both go
        // before the base clears up the environment.
        window.reset();
        dm.reset();
        YearsEnv::TearDown();
    }

    // Called after MakeYear, because the window chooses its year from the tables that exist when
    // it opens.
    tavo::TFmMainAFA& Start() {
        dm = std::make_unique<tavo::TDmAFA>(prompt);
        dm->Initialize();
        window = std::make_unique<tavo::TFmMainAFA>(*dm, prompt);
        tavo::ConnectYearHooks(window->Hooks());
        window->show();
        // The window finishes its first activation in the event loop, so the test has to let
        // events run. EXPECT is used because ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->FirstActivationPending(); }, 5000));
        return *window;
    }

    tavotest::RecordingMainPrompt prompt;  // answers No
    std::unique_ptr<tavo::TDmAFA> dm;
    std::unique_ptr<tavo::TFmMainAFA> window;
};

TEST_F(YearCommandsTest, DeletingTheBookingsReorganisesTheYearAtOnce) {
    MakeYear(2024, {Asset("1", "L", 1000, 600, 100, 500, 100)});
    MakeYear(2025, {Asset("1", "L", 1000, 600, 100, 500, 100), Asset("2", "L", 1, 1, 0, 1, 0)});
    tavo::TFmMainAFA& w = Start();
    ASSERT_EQ(w.FrYEAR0()->Year(), 2025);
    // Must exist before the trigger, which returns only when the dialogs it opens are closed.
    Answerer answerer;
    w.Action(tavo::MainCommand::DelBook)->trigger();

    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('|').toStdString();
    ASSERT_FALSE(answerer.boxes.isEmpty());
    EXPECT_EQ(answerer.boxes[0],
              QStringLiteral("Wollen Sie alle Buchungen\n2025 entgültig löschen?"));
    // The reorganisation started by itself, without a click on its start button.
    EXPECT_FALSE(answerer.reorganisationWaited);
    EXPECT_TRUE(Assets(2025).empty());
    const auto groups = ReadGroups(client.GroupTablePath(2025));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].at("SREC"), "0");  // reset by the reorganisation
    EXPECT_EQ(groups[0].at("G_WERT"), "0");
    // The year before is left alone.
    EXPECT_EQ(Assets(2024).size(), 1u);
}

TEST_F(YearCommandsTest, YearTransferOpensTheNewYear) {
    MakeYear(2025, {Asset("1", "L", 1000, 600, 100, 500, 100)});
    tavo::TFmMainAFA& w = Start();
    ASSERT_EQ(w.FrYEAR0()->Year(), 2025);
    Answerer answerer;
    w.Action(tavo::MainCommand::NewY)->trigger();

    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('|').toStdString();
    EXPECT_EQ(w.FrYEAR0()->Year(), 2026);
    EXPECT_EQ(w.FrYEAR0()->MaxYear(), 2026);
    // The closing value of 2025 is the opening value of 2026.
    EXPECT_EQ(Assets(2026).at(0).BUCHW_ALT, 500.0);
    EXPECT_EQ(MasterText("LAST_YEAR"), "2026");
    // The client held in memory must follow the master record, or the program would go on with the
    // old last year.
    EXPECT_EQ(dm->CurrentClient().LAST_YEAR, "2026");
}

}  // namespace
