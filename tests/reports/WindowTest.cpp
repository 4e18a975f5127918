// The evaluation window and the preview window on the offscreen platform.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "ReportFixture.h"
#include "reports/ReportOutput.h"
#include "reports/TPListZug.h"
#include "reports/ui/ReportHooks.h"
#include "reports/ui/ReportPrinting.h"
#include "reports/ui/TFmAswAFA.h"
#include "reports/ui/TFmPreview.h"
#include "shell/SettingsFiles.h"
#include "shell/ui/MainWindowHooks.h"
#include "shell/ui/TFrYEAR.h"
#include "support/GuiTests.h"

using namespace tavo;
using reporttest::FixtureAsset;

namespace {

using tavotest::Child;

// TAVO_REPORT_SAMPLES=dir keeps pictures of the windows for a look at them.
void KeepPicture(QWidget& window, const QString& name) {
    tavotest::SavePicture(window, "TAVO_REPORT_SAMPLES", name);
}

// Opens the evaluation window over a sample year 2016 and an empty year 2002. Preview, printer and
// messages are replaced by recorders, so no test waits for a dialog or needs a printer, and the
// tests read afterwards what the window asked for.
class Windows : public reporttest::ReportEnv {
protected:
    void SetUp() override {
        // The base set-up comes first because the two years are written into the environment it
        // prepares.
        ReportEnv::SetUp();
        MakeSampleYear();
        // An older year without assets: the page key tests move to it, and it triggers the message
        // for missing data.
        MakeYear(2002);
        context = SampleContext(1);
    }
    // A window whose preview and printer only record what they were asked for.
    std::unique_ptr<TFmAswAFA> Open(int number) {
        // The window works with the fixture's context and prompt, and its callbacks capture this.
        // It must therefore go before the fixture does, which the local unique_ptr in each test
        // ensures.
        auto w = std::make_unique<TFmAswAFA>(context, number, prompt);
        // Replaced before the window is shown, so no press of a button can reach a real preview.
        w->showPreview = [this](TrbReportForm& form, const OutputJob& job) {
            devices << "Screen";
            // The pages are counted during the call, since the form is only lent to the callback.
            pages = form.GetReport().PageCount();
            lastJob = job;
        };
        w->printReport = [this](TrbReportForm&, const OutputJob& job) {
            devices << "Printer";
            lastJob = job;
        };
        w->show();
        return w;
    }

    // Read when a window is opened, so a test that needs other values changes it before calling
    // Open.
    AswContext context;
    reporttest::FakePrompt prompt;
    // One entry for each output, in order, so it also shows that a press caused no second one.
    QStringList devices;
    int pages = 0;
    OutputJob lastJob;
};

}  // namespace

TEST_F(Windows, ReportNumbersOpenTheirPageAndReport) {
    auto nine = Open(9);
    EXPECT_EQ(Child<QTabWidget>(nine.get(), "PageControl")->currentWidget(),
              Child<QWidget>(nine.get(), "tsStamm"));
    EXPECT_TRUE(Child<QRadioButton>(nine.get(), "rbnManPRN")->isChecked());
    // The "&" marks the shortcut letter and belongs to the text of the button. The count in
    // brackets is the number of clients.
    EXPECT_EQ(Child<QRadioButton>(nine.get(), "rbnManPRN")->text(),
              "&Mandantenstamm - [1 Mandant(en) angelegt]");

    auto six = Open(6);
    EXPECT_EQ(Child<QTabWidget>(six.get(), "PageControl")->currentWidget(),
              Child<QWidget>(six.get(), "tsZusatz"));
    EXPECT_TRUE(Child<QRadioButton>(six.get(), "rbnBestAll")->isChecked());

    auto eight = Open(8);
    EXPECT_EQ(Child<QTabWidget>(eight.get(), "PageControl")->currentWidget(),
              Child<QWidget>(eight.get(), "tsStandart"));
    // Number 8 opens the page without choosing a report. Pressing preview must then give the error
    // and reach no device.
    for (QRadioButton* r : eight->findChildren<QRadioButton*>()) EXPECT_FALSE(r->isChecked());
    QTest::mouseClick(Child<QPushButton>(eight.get(), "BnPrev"), Qt::LeftButton);
    EXPECT_EQ(prompt.errors, QStringList{"Kein Report ausgewählt"});
    EXPECT_TRUE(devices.isEmpty());
}

TEST_F(Windows, ATabSelectsItsFirstReport) {
    auto w = Open(2);
    KeepPicture(*w, "TFmAswAFA.png");
    // Changing the tab must also change the chosen report, otherwise a report of the hidden page
    // would be printed. The options follow the choice: ckbWithVersw is off for rbnAfaVor and
    // becomes available with rbnBestand.
    Child<QTabWidget>(w.get(), "PageControl")
        ->setCurrentWidget(Child<QWidget>(w.get(), "tsZusatz"));
    EXPECT_TRUE(Child<QRadioButton>(w.get(), "rbnAfaVor")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(w.get(), "ckbWithVersw")->isEnabled() == false);
    Child<QRadioButton>(w.get(), "rbnBestand")->click();
    EXPECT_TRUE(Child<QCheckBox>(w.get(), "ckbWithVersw")->isEnabled());
    Child<QTabWidget>(w.get(), "PageControl")
        ->setCurrentWidget(Child<QWidget>(w.get(), "tsStandart"));
    EXPECT_TRUE(Child<QRadioButton>(w.get(), "rbnAfaLis")->isChecked());
    EXPECT_EQ(w->Controller().Selected(), 0);
}

TEST_F(Windows, TheOutputGoesToTheDeviceOfThePressedButton) {
    auto w = Open(0);
    // The preview button has the focus; the print button is pressed: the printer prints.
    Child<QPushButton>(w.get(), "BnPrev")->setFocus();
    Child<QPushButton>(w.get(), "BnPrnt")->click();
    EXPECT_EQ(devices, QStringList{"Printer"});
    // The list grows by one entry with each press, and lastJob now holds the second job, so its
    // device must be the screen.
    Child<QPushButton>(w.get(), "BnPrev")->click();
    EXPECT_EQ(devices, (QStringList{"Printer", "Screen"}));
    EXPECT_EQ(pages, 3);  // a page per group and the summary
    EXPECT_EQ(lastJob.device, OutputDevice::Screen);
    EXPECT_EQ(lastJob.params.year, 2016);
    EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST_F(Windows, PdfModeExportsIntoTheClientDirectoryAndNamesTheFile) {
    auto w = Open(0);
    QWidget* f = w.get();
    // isVisible() is true only if the parents are shown too, so these checks depend on Open having
    // called show().
    EXPECT_TRUE(Child<QPushButton>(f, "BnPrnt")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(f, "BnExport")->isVisible());
    Child<QCheckBox>(f, "ckbPDF")->click();
    EXPECT_TRUE(Child<QPushButton>(f, "BnExport")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(f, "BnPrnt")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(f, "BnPrev")->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(f, "EdPathFile")->font().bold());
    // The field shows the path with the separators of the platform. Converting them back lets the
    // same comparison hold on Windows.
    EXPECT_EQ(QDir::fromNativeSeparators(Child<QLineEdit>(f, "EdPathFile")->text()),
              ClientDir() + "AfA-List-900-2016.PDF");
    Child<QPushButton>(f, "BnExport")->click();
    const QString file = ClientDir() + "AfA-List-900-2016.PDF";
    EXPECT_TRUE(QFile::exists(file));
    // Asserted because the next line reads the first message.
    ASSERT_EQ(prompt.infos.size(), 1);
    EXPECT_TRUE(prompt.infos[0].contains(QDir::toNativeSeparators(file)));
    EXPECT_TRUE(prompt.errors.isEmpty());

    // A chosen folder takes the export.
    const QString folder = root + "export";
    QDir().mkpath(folder);
    // Takes the place of the folder dialog. The window keeps this callback beyond the call, so the
    // folder is captured by value.
    w->askDirectory = [folder](const QString& question, const QString&) {
        EXPECT_TRUE(question.startsWith("Wählen Sie das Exportverzeichnis\r\n"));
        return folder;
    };
    Child<QToolButton>(f, "BnFolder")->click();
    // Only the directory changes; the file name made from report, client and year stays.
    EXPECT_EQ(QDir::fromNativeSeparators(Child<QLineEdit>(f, "EdPathFile")->text()),
              folder + "/AfA-List-900-2016.PDF");
    // Leaving PDF mode must bring back both buttons that it had hidden or disabled.
    Child<QCheckBox>(f, "ckbPDF")->click();
    EXPECT_TRUE(Child<QPushButton>(f, "BnPrev")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(f, "BnPrnt")->isVisible());
}

TEST_F(Windows, PageKeysChangeTheYearWithinTheList) {
    auto w = Open(1);
    TFrYEAR* years = Child<TFrYEAR>(w.get(), "FrYEAR1");
    ASSERT_EQ(years->Year(), 2016);
    EXPECT_EQ(Child<QRadioButton>(w.get(), "rbnAfaZug")->text(), "&Neuzugänge mit FBiG");
    // The key goes to a button and not to the window, because the window has to react to the page
    // keys whichever control has the focus.
    QTest::keyClick(Child<QPushButton>(w.get(), "BnPrev"),
                    Qt::Key_PageUp);  // 2016 is the newest: stays
    EXPECT_EQ(years->Year(), 2016);
    // Page down leads to the next older year in the list, so it jumps from 2016 straight to 2002.
    QTest::keyClick(Child<QPushButton>(w.get(), "BnPrev"), Qt::Key_PageDown);
    EXPECT_EQ(years->Year(), 2002);
    EXPECT_EQ(Child<QRadioButton>(w.get(), "rbnAfaZug")->text(), "&Neuzugänge mit IFB");
    EXPECT_FALSE(Child<QRadioButton>(w.get(), "rbnAfaZug")->isEnabled());  // no acquisition in 2002
    EXPECT_FALSE(Child<QCheckBox>(w.get(), "ckbSingle")->isEnabled());     // no group besides 999
    // The chosen report stays the same although its button is now disabled, so the file name still
    // starts with AfA-Zug and only the year in it changes.
    EXPECT_EQ(QDir::fromNativeSeparators(Child<QLineEdit>(w.get(), "EdPathFile")->text()),
              ClientDir() + "AfA-Zug-900-2002.PDF");
    QTest::keyClick(Child<QPushButton>(w.get(), "BnPrev"), Qt::Key_PageDown);  // the oldest: stays
    EXPECT_EQ(years->Year(), 2002);
    QTest::keyClick(Child<QPushButton>(w.get(), "BnPrev"), Qt::Key_PageUp);
    EXPECT_EQ(years->Year(), 2016);
}

TEST_F(Windows, EnterMovesTheFocusAndClosingSavesTheOptions) {
    auto w = Open(0);
    // Qt reports a focus widget only for the active window, and on the offscreen platform the
    // window is made active by hand.
    QApplication::setActiveWindow(w.get());
    Child<QCheckBox>(w.get(), "ckbWithDeck")->setFocus();
    QTest::keyClick(Child<QCheckBox>(w.get(), "ckbWithDeck"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Child<QCheckBox>(w.get(), "ckbWithZusamm"));
    // Alt with Return goes the opposite way, back to the control before.
    QTest::keyClick(Child<QCheckBox>(w.get(), "ckbWithZusamm"), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Child<QCheckBox>(w.get(), "ckbWithDeck"));

    Child<QCheckBox>(w.get(), "ckbWithDeck")->click();
    Child<QSpinBox>(w.get(), "EdPage")->setValue(4);
    Child<QPushButton>(w.get(), "BnCls")->click();
    // The check box goes to the parameter file and the page number to the client's own file. The
    // defaults false and 1 differ from the expected values, so a missing entry fails the test.
    EXPECT_TRUE(ParamIniRead("FmAswAFA_ckbWithDeck", false).toBool());
    EXPECT_EQ(IniRead(context.clientIniPath, "FmAswAFA_EdPage", 1).toInt(), 4);
}

TEST_F(Windows, AYearWithoutAssetsGivesTheNoDataMessage) {
    auto w = Open(0);
    QTest::keyClick(Child<QPushButton>(w.get(), "BnPrev"), Qt::Key_PageDown);  // 2002: empty
    // Makes sure that the message below belongs to the empty year and not to 2016.
    ASSERT_EQ(Child<TFrYEAR>(w.get(), "FrYEAR1")->Year(), 2002);
    Child<QPushButton>(w.get(), "BnPrev")->click();
    EXPECT_EQ(prompt.infos, QStringList{NoDataMessage()});
    EXPECT_TRUE(devices.isEmpty());
}

TEST_F(Windows, WithoutClientNothingCanBePrinted) {
    // Cleared before Open, as the window is built from this context.
    context.clientNumber.clear();
    context.clientDirectory.clear();
    context.clientIniPath.clear();
    auto w = Open(0);
    EXPECT_FALSE(Child<QPushButton>(w.get(), "BnPrev")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(w.get(), "BnPrnt")->isEnabled());
    EXPECT_FALSE(Child<QSpinBox>(w.get(), "EdPage")->isVisible());
}

TEST_F(Windows, MainWindowHookOpensTheEvaluationWindow) {
    MainWindowHooks hooks;
    ConnectReportHooks(hooks);
    // Only the presence of the hook is checked. Calling it would open a real window.
    EXPECT_TRUE(static_cast<bool>(hooks.reportWindow));
}

TEST_F(Windows, PreviewShowsOnePageAtATimeOrAllOfThem) {
    ReportParams p = Params(2016);
    p.summary = false;
    TPListZug form(p);  // two pages: one per group
    ASSERT_EQ(form.GetReport().PageCount(), 2);
    PreviewOptions single;
    single.title = "Anlagenverzeichnis 2016";
    single.mail = {"office@", "Anlagenverzeichnis 2016", ClientDir() + "mail.PDF"};
    TFmPreview one(form.GetReport(), single, prompt);
    one.show();
    // The widget has no pages until it has asked for them to be painted, so the update has to come
    // before the count.
    one.PreviewWidget()->updatePreview();
    // The preview widget gets just the current page, while the label counts the pages of the
    // report. That is why one page stands beside "Seite 1 von 2".
    EXPECT_EQ(one.PreviewWidget()->pageCount(), 1);
    auto& ui = *one.findChild<QLabel*>("LbPage");
    EXPECT_EQ(ui.text(), "Seite 1 von 2");
    QTest::keyClick(&one, Qt::Key_PageDown);
    // Current() counts from 0 and the label from 1. Another page down on the last page must change
    // nothing.
    EXPECT_EQ(one.Pages().Current(), 1);
    EXPECT_EQ(ui.text(), "Seite 2 von 2");
    QTest::keyClick(&one, Qt::Key_PageDown);
    EXPECT_EQ(one.Pages().Current(), 1);
    QTest::keyClick(&one, Qt::Key_Home);
    EXPECT_EQ(one.Pages().Current(), 0);

    PreviewOptions all = single;
    // In this mode the widget receives all pages, so its own count is now that of the report.
    all.continuous = true;
    all.zoom = 1;
    TFmPreview every(form.GetReport(), all, prompt);
    every.show();
    every.PreviewWidget()->updatePreview();
    EXPECT_EQ(every.PreviewWidget()->pageCount(), 2);
    EXPECT_EQ(every.PreviewWidget()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    KeepPicture(every, "TFmPreview.png");

    // E-mail: the PDF is written first and handed over with recipient and subject.
    MailRequest sent;
    // Records the request instead of starting a mail program; returning true reports that it was
    // sent.
    every.sendMail = [&sent](const MailRequest& m) {
        sent = m;
        return true;
    };
    every.Mail();
    EXPECT_EQ(sent.recipient, "office@");
    EXPECT_EQ(sent.subject, "Anlagenverzeichnis 2016");
    EXPECT_TRUE(QFile::exists(ClientDir() + "mail.PDF"));
    EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST_F(Windows, PrinterGetsTheLayoutAndThePages) {
    ReportParams p = Params(2016);
    TPListZug form(p);
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, form.GetReport(), "Anlagenverzeichnis 2016", true);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(printer.docName(), "Anlagenverzeichnis 2016");

    // The last argument stands in for the print dialog: it may change the printer and returns
    // whether to go on. Here it redirects the output to a file so that the pages can be read back.
    const QString out = ClientDir() + "printed.pdf";
    const bool printed = PrintReport(form.GetReport(), "Anlagenverzeichnis 2016", false, nullptr,
                                     [&out](QPrinter& pr) {
                                         pr.setOutputFormat(QPrinter::PdfFormat);
                                         pr.setOutputFileName(out);
                                         return true;
                                     });
    EXPECT_TRUE(printed);
    if (reporttest::HasPdfToText()) {
        const QString text = reporttest::PdfText(out);
        // Each page ends with a form feed, so three of them mean three pages: one for each group
        // and the summary.
        EXPECT_EQ(text.count(QLatin1Char('\f')), 3);
        EXPECT_TRUE(text.contains("Anlagenverzeichnis zum 31. Dezember 2016"));
    }
    // A callback that returns false stands for a cancelled dialog, and PrintReport must then
    // report that nothing was printed.
    EXPECT_FALSE(
        PrintReport(form.GetReport(), "x", false, nullptr, [](QPrinter&) { return false; }));
}
