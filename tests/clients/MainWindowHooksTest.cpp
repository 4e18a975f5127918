/*
 * Drives a real main window with the client dialogs hooked in, and checks that selecting,
 * creating, editing and deleting a client leave the window, the data module and the data folder in
 * agreement. The fixture prepares two clients, 001 without a password and 002 with one, and
 * Start() builds the data module, then the window, then the hooks. The dialogs are modal and block
 * the command that opens them, so a test queues its answer with WhenShown before it triggers the
 * command. Answers nest the same way when one dialog opens another.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "ClientsTestSupport.h"
#include "clients/ClientPassword.h"
#include "clients/ui/ClientHooks.h"
#include "clients/ui/TFmManSt.h"
#include "clients/ui/TFmPassw.h"
#include "shell/MainCommands.h"
#include "shell/Registry.h"
#include "shell/ShellLocations.h"
#include "shell/TDmAFA.h"
#include "shell/ui/TFmMainAFA.h"
#include "shell/ui/TFrMANDAds.h"
#include "store/Locations.h"
#include "support/RecordingMainPrompt.h"

using namespace tavo;

namespace {

// Given both to the store that writes the password of 002 and to the hooks that work in the
// window.
constexpr int kFast = 1000;

// Runs `step` on the modal window of type T once it is shown.
template <class T>
void WhenShown(std::function<void(T&)> step) {
    // A zero timer fires in the next event loop that runs, which is the one the modal dialog
    // starts. WhenShown has returned by then, so the lambda holds its own copy of `step`.
    QTimer::singleShot(0, [step] {
        T* window = nullptr;
        const bool shown = QTest::qWaitFor(
            [&window] {
                // The cast gives null for a modal window of another type as well as for none, so
                // the wait goes on until a T is up or 2000 ms have passed.
                window = qobject_cast<T*>(QApplication::activeModalWidget());
                return window != nullptr;
            },
            2000);
        if (!shown) {
            // Whatever is open instead must not keep the test waiting.
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->done(QDialog::Rejected);
            // FAIL() returns from the lambda, so `step` is not called with a null window.
            FAIL() << "no " << T::staticMetaObject.className();
        }
        step(*window);
    });
}

class MainWindowHooksTest : public clientstest::DataRootTest {
protected:
    void SetUp() override {
        DataRootTest::SetUp();
        // The program finds its data through the registry: the path leads to the test's root, and
        // 001 is the client in use at the start.
        RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), root);
        RegWrite(ProgramRegKey(), QStringLiteral("use_Fnr"), QStringLiteral("001"));
        DetectNewVersion();
        AddClient(QStringLiteral("001"), QStringLiteral("Offen KG"));
        AddClient(QStringLiteral("002"), QStringLiteral("Geheim GmbH"));
        AddYear(QStringLiteral("001"), 2024);
        AddYear(QStringLiteral("002"), 2024);
        // Stored in capitals, while the tests type it in lower case, so they also cover that case
        // is ignored.
        PasswordStore(root, kFast).Store(QStringLiteral("002"), QStringLiteral("SESAM1"));
    }
    void TearDown() override {
        // The window was built on *dm, so it has to go first; both go before the base class's own
        // TearDown.
        window.reset();
        dm.reset();
        DataRootTest::TearDown();
    }
    TFmMainAFA& Start() {
        dm = std::make_unique<TDmAFA>(prompt);
        dm->Initialize();
        window = std::make_unique<TFmMainAFA>(*dm, prompt);
        // Connected before show(), so that the hooks are in place during the first activation.
        ConnectClientHooks(window->Hooks(), {kFast});
        window->show();
        // EXPECT and not ASSERT, because ASSERT needs a void function and this one returns a
        // reference. After a timeout the test goes on with the window as it is.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->FirstActivationPending(); }, 2000));
        return *window;
    }
    // Picks the entry by its bracketed number, such as "[002]", so digits in a company name don't
    // match. setCurrentIndex runs the connected slots before it returns, so for a client with a
    // password this call blocks until the dialog is closed. A number that isn't in the list leaves
    // the selection alone.
    void Select(const QString& number) {
        QComboBox* list = window->FrMAND()->CbMand();
        for (int i = 0; i < list->count(); ++i) {
            if (list->itemText(i).contains(QLatin1Char('[') + number + QLatin1Char(']')))
                list->setCurrentIndex(i);
        }
    }

    tavotest::RecordingMainPrompt prompt;  // answers No
    std::unique_ptr<TDmAFA> dm;
    std::unique_ptr<TFmMainAFA> window;
};

// Goes 001, 002, 001, 002: the return to 001 makes the second choice of 002 a change of index
// again, without which the combo box would signal nothing.
TEST_F(MainWindowHooksTest, AProtectedClientAsksForItsPassword) {
    TFmMainAFA& w = Start();
    EXPECT_EQ(w.CurrentClientNumber(), QStringLiteral("001"));
    EXPECT_TRUE(w.ClientUnlocked());

    // A wrong answer, then "Schließen": the client stays locked.
    bool asked = false;
    WhenShown<TFmPassw>([&asked](TFmPassw& dialog) {
        asked = true;
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("EdPassw"));
        QTest::keyClicks(edit, QStringLiteral("falsch"));
        dialog.findChild<QPushButton*>(QStringLiteral("BnCheckOk"))->click();
        // A wrong password empties the field and leaves the dialog open, which is why the close
        // button can still be pressed next.
        EXPECT_TRUE(edit->text().isEmpty());
        dialog.findChild<QPushButton*>(QStringLiteral("BnCheckClose"))->click();
    });
    Select(QStringLiteral("002"));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(w.ClientUnlocked());
    // These commands are off while 002 is locked; ManEdit comes back once the password is given.
    EXPECT_FALSE(w.Action(MainCommand::ManEdit)->isEnabled());
    EXPECT_FALSE(w.Action(MainCommand::Passw)->isEnabled());

    // A client without a password: no question.
    Select(QStringLiteral("001"));
    EXPECT_TRUE(w.ClientUnlocked());

    // The right password, typed in lower case.
    WhenShown<TFmPassw>([](TFmPassw& dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("EdPassw")),
                         QStringLiteral("sesam1"));
        dialog.findChild<QPushButton*>(QStringLiteral("BnCheckOk"))->click();
    });
    Select(QStringLiteral("002"));
    EXPECT_TRUE(w.ClientUnlocked());
    EXPECT_TRUE(w.Action(MainCommand::ManEdit)->isEnabled());
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('|').toStdString();
}

// The new client gets 003, the number after 001 and 002, and becomes the current one with its
// master data open.
TEST_F(MainWindowHooksTest, ANewClientFromTheMainWindow) {
    TFmMainAFA& w = Start();
    WhenShown<TFmManSt>([](TFmManSt& editor) {
        QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("EdFIRMA")),
                         QStringLiteral("Neu OG"));
        // The question whether to copy a group table: No.
        WhenShown<QMessageBox>([](QMessageBox& box) {
            EXPECT_EQ(box.text(), QStringLiteral("Soll eine Gruppendatei kopiert werden"));
            box.button(QMessageBox::No)->click();
        });
        // The answer to the message box has to be queued before this click, since the click does
        // not return until the box is closed.
        editor.findChild<QPushButton*>(QStringLiteral("BnOk"))->click();
    });
    w.Action(MainCommand::ManNew)->trigger();
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('|').toStdString();
    EXPECT_EQ(w.CurrentClientNumber(), QStringLiteral("003"));
    EXPECT_EQ(w.FrMAND()->FullMand(), QStringLiteral(" [003] Neu OG"));
    EXPECT_TRUE(dm->MasterOpen());
    EXPECT_EQ(dm->CurrentClient().FIRMA, QStringLiteral("Neu OG"));
}

TEST_F(MainWindowHooksTest, DeletingAProtectedClientNeedsItsPasswordThenAsksTwice) {
    TFmMainAFA& w = Start();
    QStringList questions;
    // Serves both questions: it notes the text for the checks below and makes sure that No is the
    // default button, so a stray Enter deletes nothing.
    const auto answerYes = [&questions](QMessageBox& box) {
        questions << box.text();
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Mandant löschen"));
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
        box.button(QMessageBox::Yes)->click();
    };
    // The only other client is chosen without the choice window. Its password is asked first:
    // closing the dialog without it deletes nothing and asks nothing.
    WhenShown<TFmPassw>([](TFmPassw& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("BnCheckClose"))->click();
    });
    w.Action(MainCommand::ManDel)->trigger();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("002")));

    // With the password given, the two questions follow.
    WhenShown<TFmPassw>([&](TFmPassw& dialog) {
        // Three windows follow one another, so the answers are nested. The step for the second
        // question is queued after Yes was clicked on the first; by the time it looks, the first
        // box is closed and can't be taken for the second.
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            answerYes(box);
            WhenShown<QMessageBox>(answerYes);
        });
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("EdPassw")),
                         QStringLiteral("sesam1"));
        dialog.findChild<QPushButton*>(QStringLiteral("BnCheckOk"))->click();
    });
    w.Action(MainCommand::ManDel)->trigger();
    // ASSERT, because the next lines index both questions.
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("002  Geheim GmbH")));
    EXPECT_TRUE(questions[1].startsWith(QStringLiteral("Letzte Frage:")));
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("002")));
    EXPECT_EQ(Column(QStringLiteral("fnr")), QStringList{QStringLiteral("001")});
    EXPECT_EQ(w.FrMAND()->CbMand()->count(), 1);
    // 001 was the current client before, so deleting 002 leaves the selection where it was.
    EXPECT_EQ(w.CurrentClientNumber(), QStringLiteral("001"));
}

// The ampersand in the new name must arrive unchanged in the list text and in the record, not be
// taken for a shortcut marker.
TEST_F(MainWindowHooksTest, EditingTheCurrentClientFromTheMainWindow) {
    TFmMainAFA& w = Start();
    WhenShown<TFmManSt>([](TFmManSt& editor) {
        auto* name = editor.findChild<QLineEdit*>(QStringLiteral("EdFIRMA"));
        // setText replaces the whole old name, wherever the caret or selection stands.
        name->setText(QStringLiteral("Offen & Partner KG"));
        editor.findChild<QPushButton*>(QStringLiteral("BnOk"))->click();
    });
    w.Action(MainCommand::ManEdit)->trigger();
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('|').toStdString();
    EXPECT_EQ(w.FrMAND()->FullMand(), QStringLiteral(" [001] Offen & Partner KG"));
    EXPECT_EQ(dm->CurrentClient().FIRMA, QStringLiteral("Offen & Partner KG"));
    EXPECT_TRUE(dm->MasterOpen());
}

}  // namespace
