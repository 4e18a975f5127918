#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "ShellTestSupport.h"
#include "shell/AboutInfo.h"
#include "shell/Registry.h"
#include "shell/SingleInstance.h"
#include "shell/ui/TFmHotline.h"
#include "shell/ui/TFmMainAFA.h"
#include "shell/ui/TFmSplash.h"
#include "shell/ui/TFrBTN1.h"
#include "shell/ui/TFrSystem.h"
#include "shell/ui/WindowHelpers.h"
#include "store/Locations.h"
#include "store/UserError.h"

using namespace tavo;

namespace {

// Receives the web addresses the program asks to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls << url; }
};

TEST(GermanTexts, StandardButtonsReadGerman) {
    ASSERT_TRUE(InstallGermanTranslations(*qApp));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tavo"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const auto text = [&box](QMessageBox::StandardButton b) {
        return box.button(b)->text().remove(QLatin1Char('&'));
    };
    EXPECT_EQ(text(QMessageBox::Yes), QStringLiteral("Ja"));
    EXPECT_EQ(text(QMessageBox::No), QStringLiteral("Nein"));
    EXPECT_EQ(text(QMessageBox::Cancel), QStringLiteral("Abbrechen"));
}

TEST(GermanTexts, ClockText) {
    const struct {
        QDateTime time;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2026, 8, 3), QTime(14, 5, 9)), "Mo 3. August 2026 - 14:05:09 "},
        {QDateTime(QDate(2026, 3, 1), QTime(0, 0, 0)), "So 1. März 2026 - 00:00:00 "},
        {QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)), "Mi 31. Dezember 2025 - 23:59:59 "},
    };
    for (const auto& c : cases) EXPECT_EQ(TFmMainAFA::ClockText(c.time), QString::fromUtf8(c.text));
}

TEST(WindowHelpers, HintsSplitIntoToolTips) {
    const struct {
        const char* hint;
        const char* tip;
    } cases[] = {
        {" Eingabe bestätigen \r auch mit [Enter]-Taste |",
         " Eingabe bestätigen \n auch mit [Enter]-Taste "},
        {" Fenster schließen \r (auch mit Esc-Taste) |Fenster schließen (auch mit Esc-Taste)",
         " Fenster schließen \n (auch mit Esc-Taste) "},
        {" Mandanten-Info ", " Mandanten-Info "},
        {"zwei\r\nZeilen", "zwei\nZeilen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolTipOfHint(QString::fromUtf8(c.hint)), QString::fromUtf8(c.tip)) << c.hint;
}

TEST(WindowHelpers, LabelsAndFocus) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* label = new QLabel(QStringLiteral("&Name"), &form);
    auto* edit = new QLineEdit(&form);
    auto* lonely = new QLabel(QStringLiteral("ohne"), &form);
    auto* other = new QLineEdit(&form);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(lonely);
    layout->addWidget(other);
    label->setBuddy(edit);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    other->setFocus();

    ShowWithLabel(label, false);
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(edit->isVisible());
    FocusIfPossible(edit);  // hidden: no focus
    EXPECT_FALSE(edit->hasFocus());
    ShowWithLabel(label, true);
    EXPECT_TRUE(edit->isVisible());
    edit->setEnabled(false);
    FocusIfPossible(edit);
    EXPECT_FALSE(edit->hasFocus());
    edit->setEnabled(true);
    FocusIfPossible(edit);
    EXPECT_TRUE(edit->hasFocus());
    FocusIfPossible(nullptr);

    try {
        ShowWithLabel(lonely, false);
        ADD_FAILURE() << "a label without focus control";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Kein 'FocusControl' vorhanden"));
    }
    EXPECT_TRUE(lonely->isVisible());
}

TEST(ButtonBars, PlacedFromBothEdges) {
    QDialog dialog;
    dialog.resize(600, 100);
    auto* bar1 = new TFrBTN1(&dialog);
    auto* bar2 = new TFrBTN2(&dialog);
    bar1->setGeometry(0, 0, 600, 33);
    bar2->setGeometry(0, 50, 500, 41);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    EXPECT_EQ(bar1->BnNew()->x(), 4);
    EXPECT_EQ(bar1->BnEdt()->x(), 4 + bar1->BnNew()->width() + 2);
    EXPECT_EQ(bar1->BnDel()->x(), bar1->BnEdt()->x() + bar1->BnEdt()->width() + 2);
    EXPECT_EQ(bar1->BnClose()->geometry().right() + 1, 600 - 4);
    EXPECT_EQ(bar1->BnOk()->pos(), bar1->BnNew()->pos());
    EXPECT_EQ(bar1->BnCnl()->pos(), bar1->BnEdt()->pos());
    EXPECT_EQ(bar1->BnOk()->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(bar1->BnCnl()->text(), QStringLiteral("&Abbruch"));
    EXPECT_EQ(bar1->BnClose()->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(bar1->BnOk()->toolTip(),
              QStringLiteral(" Eingabe bestätigen \n auch mit [Enter]-Taste "));

    // One pair at a time: browsing at first, OK and cancel while editing.
    EXPECT_TRUE(bar1->BnNew()->isVisible());
    EXPECT_FALSE(bar1->BnOk()->isVisible());
    bar1->SetEditing(true);
    EXPECT_TRUE(bar1->BnOk()->isVisible());
    EXPECT_TRUE(bar1->BnCnl()->isVisible());
    EXPECT_FALSE(bar1->BnNew()->isVisible());
    EXPECT_FALSE(bar1->BnEdt()->isVisible());
    EXPECT_FALSE(bar1->BnDel()->isVisible());

    // A wider bar: the right button follows the edge.
    bar1->resize(800, 33);
    EXPECT_EQ(bar1->BnClose()->geometry().right() + 1, 800 - 4);
    EXPECT_EQ(bar1->BnNew()->x(), 4);

    EXPECT_EQ(bar2->BnOK()->x(), 4);
    EXPECT_EQ(bar2->BnBrk()->x(), 4 + bar2->BnOK()->width() + 2);
    EXPECT_EQ(bar2->BnCls()->geometry().right() + 1, 500 - 4);
    for (const QPushButton* b : {bar2->BnOK(), bar2->BnBrk(), bar2->BnCls()})
        EXPECT_EQ(b->y(), (41 - b->height()) / 2);
    EXPECT_EQ(bar2->BnBrk()->text(), QStringLiteral("A&bbruch"));
    EXPECT_EQ(bar2->BnCls()->text(), QStringLiteral("S&chließen"));

    // "Schließen" closes its dialog with cancel.
    QTest::mouseClick(bar2->BnCls(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(Banner, ClickOpensTheDownloadPage) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    TFrSystem banner;
    banner.resize(420, 64);
    banner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&banner));
    EXPECT_EQ(banner.cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy clicked(&banner, &TFrSystem::clicked);
    QTest::mouseClick(&banner, Qt::LeftButton, {}, QPoint(50, 30));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(clicked.count(), 1);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], TFrSystem::DownloadUrl());
}

class WindowPartsEnv : public shelltest::ShellEnv {};

TEST_F(WindowPartsEnv, SplashDecidesTheNewVersion) {
    for (const bool stored : {false, true}) {
        if (stored)
            RegWrite(ProgramRegKey(), QStringLiteral("vers_Tavo"), QStringLiteral("9.9.9."));
        SysRec().NewVersion = true;
        TFmSplash splash;
        EXPECT_FALSE(splash.ShowHandlerRan());
        splash.show();
        EXPECT_TRUE(splash.ShowHandlerRan());
        EXPECT_EQ(SysRec().NewVersion, stored);
        EXPECT_EQ(splash.size(), QSize(473, 128));
        EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
        const auto* name = splash.findChild<QLabel*>(QStringLiteral("LbName"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("  Tavo.EXE"));
    }
}

TEST_F(WindowPartsEnv, AboutBoxPages) {
    TFmHotline about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Hotline"));
    const auto* pages = about.findChild<QTabWidget*>(QStringLiteral("pcHotline"));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Hotline"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Pfade"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("Extra-Info"));

    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("LbVersion"))->text(),
              QStringLiteral("ADS-Version %1 - 19. April 2024").arg(ProductVersionText()));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("LbMemoryCaption"))->text(),
              QStringLiteral("Memory Available to Windows:"));
    const QString memory = about.findChild<QLabel*>(QStringLiteral("LbMemory"))->text();
    EXPECT_TRUE(memory.endsWith(QStringLiteral(" KB")));
    EXPECT_EQ(memory, MemoryText(TotalPhysicalMemoryKb()));
    EXPECT_GT(TotalPhysicalMemoryKb(), 0);
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("LbUser"))->text(), LoginName());
    EXPECT_FALSE(LoginName().isEmpty());

    const QStringList lines = about.findChild<QPlainTextEdit*>(QStringLiteral("MePaths"))
                                  ->toPlainText()
                                  .split(QLatin1Char('\n'));
    QStringList captions;
    for (const QString& line : lines) captions << line.section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(captions,
              QStringList({"Programm :", "Favoriten :", "Programme :", "Vorlagen :", "Starmenü :",
                           "Dokumente :", "Eigene Dateien :", "Autostart : ", "Internet :"}));
    EXPECT_EQ(lines[0],
              QStringLiteral("Programm :\t") + QDir::toNativeSeparators(PathRec().ProgramDir));

    const auto* grid = about.findChild<QTableWidget*>(QStringLiteral("grdExtra"));
    ASSERT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Programmpfad"));
    const QString expected[] = {PathRec().ProgramDir, PathRec().ListDir, PathRec().ParamDir,
                                PathRec().DllDir,     PathRec().TempDir, PathRec().AcroDir};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(grid->item(row, 1)->text(), QDir::toNativeSeparators(expected[row])) << row;

    // The version line and the grouping of the memory.
    EXPECT_EQ(MemoryText(16384000), QStringLiteral("16.384.000 KB"));
    EXPECT_EQ(MemoryText(512), QStringLiteral("512 KB"));
    EXPECT_TRUE(OperatingSystemLine().contains(QRegularExpression(QStringLiteral(" \\d+\\.\\d+$"))))
        << OperatingSystemLine().toStdString();
    // A click on the e-mail line starts a mail to the support address.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "Open");
    auto* mail = about.findChild<QLabel*>(QStringLiteral("LbMail"));
    EXPECT_TRUE(mail->textInteractionFlags() & Qt::LinksAccessibleByMouse);
    QMetaObject::invokeMethod(mail, "linkActivated",
                              Q_ARG(QString, TFmHotline::SupportMailUrl().toString()));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("mailto:") + QLatin1String(kSupportMail)));
}

TEST_F(WindowPartsEnv, DateAndTimeSettingsOfTheDesktop) {
    const QString none = MakeDir(QStringLiteral("bin-none"));
    EXPECT_FALSE(FindDateTimeSettings({none}).has_value());
    const QString kde = MakeDir(QStringLiteral("bin-kde"));
    const QString program = kde + QStringLiteral("kcmshell5");
    shelltest::WriteAll(program, "#!/bin/sh\n");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto found = FindDateTimeSettings({none, kde});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->program, program);
    EXPECT_EQ(found->arguments, QStringList{QStringLiteral("clock")});
}

TEST_F(WindowPartsEnv, OneProgramPerUser) {
    const QString dir = MakeDir(QStringLiteral("run"));
    auto first = std::make_unique<SingleInstance>(QStringLiteral("OrvoDATA_AFA"), dir);
    ASSERT_TRUE(first->TryAcquire());
    QSignalSpy activated(first.get(), &SingleInstance::activationRequested);

    SingleInstance second(QStringLiteral("OrvoDATA_AFA"), dir);
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_TRUE(second.ActivateRunning());
    EXPECT_TRUE(activated.wait(2000) || activated.count() == 1);
    EXPECT_EQ(activated.count(), 1);

    // Another user (another directory) runs a program of their own.
    SingleInstance other(QStringLiteral("OrvoDATA_AFA"), MakeDir(QStringLiteral("run-other")));
    EXPECT_TRUE(other.TryAcquire());

    // When the first ends, the next start runs.
    first.reset();
    SingleInstance third(QStringLiteral("OrvoDATA_AFA"), dir);
    EXPECT_TRUE(third.TryAcquire());
    EXPECT_FALSE(SingleInstance(QStringLiteral("OrvoDATA_AFA"), MakeDir(QStringLiteral("run-none")))
                     .ActivateRunning(200));
}

}  // namespace

#include "WindowPartsTest.moc"
