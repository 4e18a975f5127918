// The commands of the main window open the register's windows on the selected client year.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "MainWindowFixture.h"
#include "register/ui/RegisterHooks.h"
#include "register/ui/TFAfaCo.h"
#include "register/ui/TFmGrupp.h"
#include "register/ui/TFmNeuz.h"
#include "register/ui/TFmNeuz2020.h"
#include "shell/ui/MainWindowHooks.h"

using namespace tavo;
using C = MainCommand;

namespace {

class RegisterHooksTest : public shelltest::MainWindowTest {
protected:
    // Runs `inWindow` on the modal window the command opens, then closes that window.
    template <class Window>
    bool RunInWindow(C command, const std::function<void(Window&)>& inWindow) {
        // Stays false if no modal window of the expected type is active, so the caller's check
        // fails when the command opens something else.
        bool seen = false;
        // Has to be queued before the trigger. A modal window runs its own event loop and
        // trigger() does not return until it closes, so the zero timer fires inside that loop.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
            if (!window) return;
            seen = true;
            inWindow(*window);
            // Ends the modal loop and lets trigger() return. The locals captured by reference are
            // still alive, as this function is waiting below.
            window->reject();
        });
        A(command)->trigger();
        return seen;
    }

    // Called before Start, so that client, year and group are on disk when the main window comes
    // up. The group is inserted directly, without using the editor under test.
    void MakeClientYear(int year) {
        shelltest::AddClient(root, QStringLiteral("001"), QStringLiteral("Muster GmbH"));
        AddYears(QStringLiteral("001"), {year});
        Execute(root + QStringLiteral("001/"),
                QStringLiteral("INSERT INTO \"%1\" (gruppen_nr,g_be,g_z,g_curr,srec) VALUES "
                               "(' 10','Maschinen','1','EUR',0)")
                    .arg(GroupTableName(QStringLiteral("001"), year)));
    }
};

TEST_F(RegisterHooksTest, AcquisitionsOpenOnTheSelectedYearAndTheMainWindowSeesThePost) {
    MakeClientYear(2021);
    TFmMainAFA& main = Start([](TFmMainAFA& w) { ConnectRegisterHooks(w.Hooks()); });
    ASSERT_TRUE(main.HasGroups());
    EXPECT_FALSE(main.HasAssets());
    // Must be set before the command is triggered, because the question comes up while it runs.
    prompt.answers = {true};  // the warning that acquisitions end the take-overs
    const bool opened = RunInWindow<TFmNeuz>(C::Neuz, [](TFmNeuz& w) {
        EntryController& c = w.Controller();
        EXPECT_EQ(c.Window(), EntryWindow::Linear);
        EXPECT_EQ(c.Context().calendar.year, 2021);
        EXPECT_TRUE(c.Context().newestYear);
        EXPECT_TRUE(w.windowTitle().startsWith(
            QStringLiteral("Anlagegüter Neuzugänge von 01.01.2021 - 31.12.2021")));
        // The year has a single group, and a new record already carries it without a choice.
        EXPECT_EQ(c.Record().GRUPPEN_NR, QStringLiteral(" 10"));
        c.SetFieldValue(EntryField::Description, QStringLiteral("Drehbank"));
        c.SetFieldValue(EntryField::AcquisitionValue, 1000.0);
        c.SetFieldValue(EntryField::Life, 5.0);
        c.Post();
    });
    EXPECT_TRUE(opened);
    // Was false before the window opened. The test calls no refresh, so the command itself has to
    // bring the main window up to date.
    EXPECT_TRUE(main.HasAssets());
    EXPECT_TRUE(main.HasAcquisitions());
}

TEST_F(RegisterHooksTest, DegressiveAndTakeOverWindowsOpenWithTheirKinds) {
    MakeClientYear(2021);
    Start([](TFmMainAFA& w) { ConnectRegisterHooks(w.Hooks()); });
    prompt.answers = {true};
    EXPECT_TRUE(RunInWindow<TFmNeuz2020>(C::Neuz2020, [](TFmNeuz2020& w) {
        EXPECT_EQ(w.Controller().Window(), EntryWindow::Degressive);
        EXPECT_EQ(w.objectName(), QStringLiteral("FmNeuz2020"));
    }));
    // Nothing was posted in the degressive window, so the year still has no acquisitions that
    // would rule out take-overs.
    EXPECT_TRUE(RunInWindow<TFmAltu>(C::Altu, [](TFmAltu& w) {
        EXPECT_EQ(w.Controller().Window(), EntryWindow::TakenOver);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Anlagegüter Altübernahme bis 31.12.2020 (EUR)"));
    }));
}

TEST_F(RegisterHooksTest, GroupEditorAndValuationDialogOpenFromTheirCommands) {
    MakeClientYear(2021);
    TFmMainAFA& main = Start([](TFmMainAFA& w) { ConnectRegisterHooks(w.Hooks()); });
    EXPECT_TRUE(RunInWindow<TFmGrupp>(C::Grupp, [](TFmGrupp& w) {
        // A fatal failure here leaves just the lambda; RunInWindow still closes the window
        // afterwards, so the test does not hang.
        ASSERT_EQ(w.Editor().Rows().size(), 1);
        EXPECT_EQ(w.Editor().Rows()[0].number, QStringLiteral(" 10"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Gruppe neu/bearbeiten"));
    }));
    EXPECT_TRUE(main.HasGroups());
    EXPECT_TRUE(RunInWindow<TFAfaCo>(C::AfaCo, [](TFAfaCo& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Teilwerte-Prozente"));
        // Opening the dialog must not count as a change in itself.
        EXPECT_FALSE(w.Changed());
    }));
}

}  // namespace
