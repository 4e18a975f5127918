// The dialogs of the year transfer and the reorganisation, and the message boxes of the year
// management, on the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "YearsTestSupport.h"
#include "support/GuiTests.h"
#include "years/YearTransfer.h"
#include "years/ui/TFNewY.h"
#include "years/ui/TFmReorg.h"
#include "years/ui/YearDialogPrompt.h"

namespace {

using namespace yearstest;
using tavo::AssetRecord;
using tavotest::Child;

// A missing label gives an empty string, so the comparison with the expected text fails instead of
// a null pointer being followed.
QString Text(QWidget& parent, const char* name) {
    QLabel* label = Child<QLabel>(parent, name);
    return label ? label->text() : QString();
}

// Saves a picture of a dialog when TAVO_SCREENSHOT_DIR names a folder (documentation).
void Screenshot(QWidget& dialog, const char* name) {
    tavotest::SavePicture(dialog, "TAVO_SCREENSHOT_DIR", QLatin1String(name));
}

// Esc reaches the dialog while the run is busy (the dialog handles its events between records).
void PressEscDuringTheRun(QWidget& dialog) {
    // The key is queued, not delivered, so it takes effect only when the dialog handles events
    // during its run. A key sent at once would reach an idle dialog and close it. Qt takes
    // ownership of a posted event, hence the plain new.
    QCoreApplication::postEvent(&dialog,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
}

// Drives the dialogs over real tables with a scripted prompt in place of message boxes. Both years
// hold 40 assets, which gives the run enough records to handle events between them and gives the
// progress bar a known end value. The tests press buttons or call the start methods directly, then
// compare the widgets, the prompt's record and the tables on disk.
class YearDialogsTest : public YearsEnv {
protected:
    tavo::TransferRequest Request() const { return TransferOf(2025); }
    void MakeYears() {
        std::vector<AssetRecord> assets;
        for (int i = 1; i <= 40; ++i)
            assets.push_back(Asset(QString::number(i), "L", 1000, 600, 100, 500, 100));
        MakeYear(2024, assets);
        MakeYear(2025, assets);
    }
    // Mode 1 covers the selected year, mode 2 all years of the client, and mode 3 all clients. A
    // mode 3 request also needs the client lists and the two callbacks, which its test fills in.
    tavo::ReorgRequest Reorg(int mode) {
        tavo::ReorgRequest r;
        r.mode = mode;
        r.client = client;
        r.clientText = QStringLiteral(" [900] Muster GmbH");
        r.year = 2025;
        // These two bounds supply the text of the check box, "Alle Jahre von 2024 bis 2025".
        r.minYear = 2024;
        r.maxYear = 2025;
        r.systemYear = 2026;
        r.tempDir = tempDir;
        return r;
    }

    FakePrompt prompt;
};

TEST_F(YearDialogsTest, TransferDialogShowsTheTransfer) {
    MakeYears();
    tavo::YearTransfer transfer(Request(), disk);
    tavo::TFNewY dialog(transfer, prompt);
    // A child widget reports itself visible only while its window is shown, so show() has to come
    // before the visibility checks; otherwise the checks for hidden widgets would pass for the
    // wrong reason.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Jahresübertrag"));
    EXPECT_EQ(Text(dialog, "PnFNr"), QStringLiteral("  900  Muster GmbH [EUR]"));
    // The transfer delivers this text with carriage returns, while the label is expected to hold
    // plain line feeds.
    EXPECT_EQ(Text(dialog, "LbTxt"), QStringLiteral("JAHRESÜBERTRAG\n\nvom Jahr 2025 nach 2026"));
    EXPECT_EQ(Text(dialog, "StatusBar"), QStringLiteral("F900Y25U.DBF -> F900Y26U.DBF"));
    EXPECT_FALSE(Child<QCheckBox>(dialog, "ckbEuro")->isVisible());
    auto* months = Child<QComboBox>(dialog, "cbxBilMon");
    EXPECT_EQ(months->count(), 12);
    EXPECT_EQ(months->currentText(), QStringLiteral("Dezember"));
    EXPECT_TRUE(months->isEnabled());
    auto* ok = Child<QPushButton>(dialog, "BnOK");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
    EXPECT_EQ(Child<QPushButton>(dialog, "BnCls")->text(), QStringLiteral("Abbruch"));
    EXPECT_FALSE(Child<QProgressBar>(dialog, "pbRecords")->isVisible());
    Screenshot(dialog, "TFNewY.png");

    // A refused change of the month takes the list back to December; the dialog stays.
    months->setCurrentIndex(5);
    prompt.answers = {false};
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(months->currentText(), QStringLiteral("Dezember"));
    EXPECT_FALSE(transfer.MonthChanged());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(disk.Exists(client.AssetTablePath(2026)));

    // OK runs the transfer and closes the dialog.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(transfer.Result());
    // 40 records in 2025, none of them disposed of, make 40 in 2026.
    EXPECT_EQ(Assets(2026).size(), 40u);
    EXPECT_EQ(Child<QProgressBar>(dialog, "pbRecords")->maximum(), 40);
}

// Esc during the run asks; Yes stops the transfer and the following year stays as it was.
TEST_F(YearDialogsTest, EscDuringTheTransferAsksAndStops) {
    MakeYears();
    tavo::YearTransfer transfer(Request(), disk);
    tavo::TFNewY dialog(transfer, prompt);
    dialog.show();
    prompt.answers = {true};
    // Queued before the run starts, because OnOk comes back only when the run is over; afterwards
    // there would be nothing left to interrupt.
    PressEscDuringTheRun(dialog);
    dialog.OnOk();
    ASSERT_EQ(prompt.questions, QStringList{QStringLiteral("Vorgang wirklich abbrechen")});
    EXPECT_EQ(prompt.captions[0], QStringLiteral("Jahresübertrag"));
    EXPECT_FALSE(transfer.Result());
    EXPECT_FALSE(disk.Exists(client.AssetTablePath(2026)));
    EXPECT_EQ(prompt.infos, QStringList{QStringLiteral(
                                "Der Jahresübertrag wurde abgebrochen.\r\nDas Jahr 2026 ist "
                                "unverändert.")});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Qt keeps override cursors on a stack. A null pointer here shows that the cursor set for the
    // run was taken off again on the cancelled path as well.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Before a run, Esc closes the dialog without a question.
    tavo::TFNewY idle(transfer, prompt);
    idle.show();
    QTest::keyClick(&idle, Qt::Key_Escape);
    EXPECT_FALSE(idle.isVisible());
    EXPECT_EQ(prompt.questions.size(), 1);
}

// An error ends the run with its message; the arrow comes back and OK can be pressed again.
TEST_F(YearDialogsTest, ErrorRestoresTheCursorAndTheDialog) {
    MakeYears();
    QFile::remove(client.AssetTablePath(2025));
    // The index goes along with the table, so that no index of the full layout is left beside the
    // one-field table created next.
    QFile::remove(QString(client.AssetTablePath(2025)).replace(".DBF", ".CDX"));
    // With only INVENT_NR in it, the table exists but lacks the fields a transfer needs. The error
    // therefore arises inside the run, after the dialog has switched to its busy state.
    xbase::DbfTable::Create(tavo::ToFsPath(client.Dir() + "F900Y25U.DBF"),
                            {xbase::FieldDef::Char("INVENT_NR", 5)});
    tavo::YearTransfer transfer(Request(), disk);
    tavo::TFNewY dialog(transfer, prompt);
    dialog.show();
    auto* ok = Child<QPushButton>(dialog, "BnOK");
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(prompt.errors.size(), 1);
    // Only the start is compared here; the full wording is checked in the tests of the transfer
    // itself.
    EXPECT_TRUE(prompt.errors[0].startsWith(QStringLiteral("Die Datei F900Y25U.DBF")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(ok->isEnabled());
    // The hint about Esc must not be showing once the run has ended, even when it ended with an
    // error.
    EXPECT_FALSE(Child<QLabel>(dialog, "lbEsc")->isVisible());
}

TEST_F(YearDialogsTest, ReorganisationOfOneYear) {
    MakeYears();
    tavo::TFmReorg dialog(Reorg(1), disk, prompt);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Reorganisation"));
    EXPECT_EQ(Text(dialog, "PnTop"), QStringLiteral(" [900] Muster GmbH  [2025]"));
    EXPECT_EQ(
        Text(dialog, "LbInfo"),
        QStringLiteral("Die Reorganisation kann bei größeren Datenmengen einige Zeit dauern"));
    auto* all = Child<QCheckBox>(dialog, "ckbAll");
    EXPECT_EQ(all->text(), QStringLiteral("Alle Jahre von 2024 bis 2025"));
    EXPECT_FALSE(all->isChecked());
    EXPECT_TRUE(all->isEnabled());
    EXPECT_FALSE(Child<QLabel>(dialog, "lbStep3")->isVisible());
    EXPECT_FALSE(Child<QProgressBar>(dialog, "pbClients")->isVisible());
    EXPECT_TRUE(Child<QPushButton>(dialog, "BnStart")->isDefault());

    // The run takes place within the click, so its results can be read straight after it without
    // waiting.
    QTest::mouseClick(Child<QPushButton>(dialog, "BnStart"), Qt::LeftButton);
    EXPECT_TRUE(dialog.Completed());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Text(dialog, "LbYear"), QStringLiteral("2025 in Bearbeitung"));
    EXPECT_EQ(Text(dialog, "LbAssetTable"), QStringLiteral("F900Y25U.DBF"));
    for (const char* mark : {"lbMark0", "lbMark1", "lbMark2"})
        EXPECT_EQ(Text(dialog, mark), QStringLiteral("✓")) << mark;
    EXPECT_EQ(Child<QProgressBar>(dialog, "pbRecords")->value(), 40);
    // The number was written as "1" and the reorganisation sets it right-aligned in five places.
    // The untouched form in 2024 is what proves that this year was left out.
    EXPECT_EQ(Assets(2025).at(0).INVENT_NR, "    1");
    EXPECT_EQ(Assets(2024).at(0).INVENT_NR, "1");  // only the selected year
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Screenshot(dialog, "TFmReorg.png");
}

// Started right away (after "Buchungen löschen..."): all years without "&Start".
TEST_F(YearDialogsTest, ReorganisationOfAllYearsStartsRightAway) {
    MakeYears();
    tavo::ReorgRequest r = Reorg(2);
    r.startImmediately = true;
    tavo::TFmReorg dialog(r, disk, prompt);
    // The tick follows from mode 2 and can be read before the dialog is shown. The top line
    // carries no year in this mode.
    EXPECT_TRUE(Child<QCheckBox>(dialog, "ckbAll")->isChecked());
    EXPECT_EQ(Text(dialog, "PnTop"), QStringLiteral(" [900] Muster GmbH"));
    dialog.show();
    // Nothing presses Start here: the run begins from the event loop, so the test has to keep that
    // loop going until the dialog reports completion. After 10 seconds it gives up and fails.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Completed(); }, 10000));
    EXPECT_EQ(Text(dialog, "LbYear"), QStringLiteral("Alle Jahre OK"));
    EXPECT_EQ(Assets(2024).at(0).INVENT_NR, "    1");
    EXPECT_EQ(Assets(2025).at(0).INVENT_NR, "    1");
}

// The general reorganisation: the client master first, then every client; only a run through
// all of them counts as completed (and stores the program version).
TEST_F(YearDialogsTest, GeneralReorganisation) {
    MakeYears();
    for (const bool cancel : {false, true}) {
        tavo::ReorgRequest r = Reorg(3);
        // The same client is listed twice, which gives a run over two clients without a second
        // directory. The differing texts keep the entries apart.
        r.clientNumbers = {"900", "900"};
        r.clientTexts = {" [900] Muster GmbH", " [900] Muster GmbH (2)"};
        int masterUpdates = 0;
        int completions = 0;
        // The callbacks hold references to the counters, which are declared before the dialog and
        // so outlive it.
        r.updateMaster = [&] { ++masterUpdates; };
        r.completedGeneral = [&] { ++completions; };
        FakePrompt ask;
        ask.answers = {true};
        tavo::TFmReorg dialog(r, disk, ask);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Reorganisation von allen 2 MANDANTEN"));
        EXPECT_FALSE(Child<QCheckBox>(dialog, "ckbAll")->isVisible());
        EXPECT_TRUE(Child<QLabel>(dialog, "lbStep3")->isVisible());
        if (cancel) PressEscDuringTheRun(dialog);
        dialog.Start();
        // The master comes before the first client, so it is updated once and ticked off in the
        // cancelled pass too.
        EXPECT_EQ(masterUpdates, 1);
        EXPECT_EQ(Text(dialog, "lbMark3"), QStringLiteral("✓"));
        EXPECT_EQ(dialog.Completed(), !cancel);
        EXPECT_EQ(completions, cancel ? 0 : 1);
        // The queued Esc is handled while the first client is being worked on, so the stopped pass
        // never gets to the second: the text stays at 1 of 2 and completedGeneral is not called.
        EXPECT_EQ(Text(dialog, "LbClient"),
                  cancel ? QStringLiteral("Mandant 1 von 2") : QStringLiteral("Mandant 2 von 2"));
        EXPECT_EQ(dialog.isVisible(), cancel);  // stopped: open until closed
        EXPECT_EQ(Child<QPushButton>(dialog, "BnClose")->toolTip(),
                  QStringLiteral("Fenster schließen"));
        if (cancel) {
            EXPECT_EQ(ask.captions, QStringList{QStringLiteral("Reorganisation..")});
        }
    }
}

TEST(YearDialogPromptTest, AnswersOfTheBoxes) {
    tavo::YearDialogPrompt prompt;
    // A message box blocks its caller until it is closed. The click is therefore put on a zero
    // timer beforehand, and the box's own event loop fires it. The button text is captured by
    // value because the timer runs after this lambda has returned.
    const auto clickLater = [](const QString& button) {
        QTimer::singleShot(0, [button] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            for (QPushButton* b : box->findChildren<QPushButton*>()) {
                // The text is compared with its ampersands, so the shortcut letters are checked
                // along with the wording.
                if (b->text() == button) {
                    b->click();
                    return;
                }
            }
            ADD_FAILURE() << "no button " << button.toStdString();
        });
    };
    const std::pair<const char*, tavo::YesNoAll> cases[] = {
        {"&Ja", tavo::YesNoAll::Yes},
        {"&Nein", tavo::YesNoAll::No},
        {"Ja, &alle", tavo::YesNoAll::YesToAll},
        {"Nein, a&lle", tavo::YesNoAll::NoToAll},
        {"Abbrechen", tavo::YesNoAll::Cancel},
    };
    for (const auto& [button, answer] : cases) {
        clickLater(QString::fromUtf8(button));
        EXPECT_EQ(prompt.AskYesNoAll(QStringLiteral("Frage?")), answer) << button;
    }
    // Enter takes the default answer: No for a plain question, Yes where it is asked so.
    const auto enterLater = [] {
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Return);
        });
    };
    // Esc at a question per record stops the run; it does not answer No.
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(prompt.AskYesNoAll(QStringLiteral("Frage?")), tavo::YesNoAll::Cancel);
    // One timer serves one box, so a new one is needed before each question. The two calls differ
    // only in their default button, which is what Enter presses.
    enterLater();
    EXPECT_FALSE(prompt.AskYesNo(QStringLiteral("Löschen?")));
    enterLater();
    EXPECT_TRUE(prompt.AskYesNoDefaultYes(QStringLiteral("Behalten?")));
}

}  // namespace
