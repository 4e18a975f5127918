#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "ShellTestSupport.h"
#include "shell/ExtraSettings.h"
#include "shell/FormPositionStore.h"
#include "shell/Registry.h"
#include "shell/SettingsFiles.h"
#include "shell/ui/TFmExtra.h"
#include "shell/ui/TFormPosition.h"

using namespace tavo;
using shelltest::FakePrompt;
using shelltest::ReadAll;
using shelltest::WriteAll;

namespace {

const QString kTavoKey = QStringLiteral("\\Software\\OrvoDATA\\Tavo\\");

class WindowSettingsTest : public shelltest::ShellEnv {};

// A window with its position helper, as the program's windows own one.
class PositionedWindow : public QWidget {
public:
    explicit PositionedWindow(const QString& name) : position(this) {
        setObjectName(name);
        resize(400, 300);
        position.Depot = TDepot::dpRegistry;
        position.RegFileName = kTavoKey;
    }
    TFormPosition position;
};

TEST(FormPositionRulesTest, WindowsAreKeptOnTheScreen) {
    const QSize screen(1024, 768);
    const QSize current(400, 300);
    const struct {
        const char* what;
        StoredBounds stored;
        int left, top;
    } cases[] = {
        {"inside", {100, 80, 400, 300, 0}, 100, 80},
        {"left within 20 of the edge", {1004, 80, 400, 300, 0}, 624, 80},
        {"left 21 from the edge", {1003, 80, 400, 300, 0}, 1003, 80},
        {"as wide as the screen", {1010, 80, 1024, 300, 0}, 0, 80},
        {"top within 50 of the bottom", {100, 718, 400, 300, 0}, 100, 468},
        {"as high as the screen", {100, 760, 400, 800, 0}, 100, 0},
        {"no size stored: the window's own", {1010, 10, 0, 0, 0}, 624, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RestorePlan plan = PlanRestore(c.stored, screen, current);
        EXPECT_TRUE(plan.useStored);
        EXPECT_TRUE(plan.applyBounds);
        EXPECT_EQ(plan.left, c.left);
        EXPECT_EQ(plan.top, c.top);
    }
    EXPECT_FALSE(PlanRestore({0, 50, 0, 0, 0}, screen, current).useStored);  // nothing stored
    EXPECT_FALSE(PlanRestore({10, 10, 400, 300, 2}, screen, current).applyBounds);  // maximised
    const StoredBounds centred = CenteredBounds(screen, current);
    EXPECT_EQ(centred.left, 312);
    EXPECT_EQ(centred.top, 234);
    EXPECT_EQ(CenteredBounds(screen, QSize(1500, 900)).left, 0);
}

TEST_F(WindowSettingsTest, PositionIsSavedOnHideAndRestoredOnShow) {
    {
        PositionedWindow window(QStringLiteral("FmNeuz"));
        window.show();
        window.move(120, 90);
        window.resize(500, 350);
        window.hide();
    }
    const QString key = kTavoKey + QStringLiteral("Form_FmNeuz");
    EXPECT_EQ(RegRead(key, QStringLiteral("XPos"), -1).toInt(), 120);
    EXPECT_EQ(RegRead(key, QStringLiteral("YPos"), -1).toInt(), 90);
    EXPECT_EQ(RegRead(key, QStringLiteral("XSize"), -1).toInt(), 500);
    EXPECT_EQ(RegRead(key, QStringLiteral("YSize"), -1).toInt(), 350);
    EXPECT_EQ(RegRead(key, QStringLiteral("XYMax"), -1).toInt(), 0);

    PositionedWindow again(QStringLiteral("FmNeuz"));
    again.show();
    EXPECT_EQ(again.pos(), QPoint(120, 90));
    EXPECT_EQ(again.size(), QSize(500, 350));
    again.hide();
}

TEST_F(WindowSettingsTest, AWindowAtTheScreenEdgeComesBack) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QString key = kTavoKey + QStringLiteral("Form_FmAltu");
    RegWrite(key, QStringLiteral("XPos"), screen.width() - 10);
    RegWrite(key, QStringLiteral("YPos"), 20);
    RegWrite(key, QStringLiteral("XSize"), 300);
    RegWrite(key, QStringLiteral("YSize"), 200);
    PositionedWindow window(QStringLiteral("FmAltu"));
    window.show();
    EXPECT_EQ(window.pos(), QPoint(screen.width() - 300, 20));
    EXPECT_EQ(window.size(), QSize(300, 200));
    window.position.Active = false;
}

TEST_F(WindowSettingsTest, ResetGivesTheDesignedBoundsBack) {
    {
        PositionedWindow window(QStringLiteral("FmMainAFA"));
        window.show();
        window.move(200, 100);
        window.resize(700, 500);
        window.hide();
    }
    RegWrite(kTavoKey + QStringLiteral("Form_FmMainAFA"), QStringLiteral("XYMax"), 2);
    FakePrompt prompt;
    ResetWindowPositions(prompt);
    ASSERT_EQ(prompt.infos,
              QStringList({QStringLiteral("Grundeinstellungen wurden zurückgesetzt")}));
    for (const char* name : kResetWindowNames) {
        const QString key = kTavoKey + QStringLiteral("Form_") + QLatin1String(name);
        SCOPED_TRACE(name);
        for (const char* value : {"XPos", "YPos", "XSize", "YSize"})
            EXPECT_EQ(RegRead(key, QLatin1String(value), -1).toInt(), 0);
    }
    EXPECT_EQ(RegRead(kTavoKey + QStringLiteral("Form_FmMainAFA"), QStringLiteral("XYMax"), -1),
              QVariant(2));  // left alone
    EXPECT_FALSE(
        RegValueExists(kTavoKey + QStringLiteral("Form_FmNeuz2020"), QStringLiteral("XPos")));

    RegWrite(kTavoKey + QStringLiteral("Form_FmMainAFA"), QStringLiteral("XYMax"), 0);
    PositionedWindow designed(QStringLiteral("FmMainAFA"));
    designed.move(33, 44);  // the designed place
    designed.show();
    EXPECT_EQ(designed.size(), QSize(400, 300));
    EXPECT_EQ(designed.pos(), QPoint(33, 44));
    designed.position.Active = false;
}

TEST_F(WindowSettingsTest, InactiveHelperNeitherRestoresNorSaves) {
    PositionedWindow window(QStringLiteral("FmManSt"));
    window.position.Active = false;
    window.show();
    window.move(10, 10);
    window.hide();
    EXPECT_FALSE(RegKeyExists(kTavoKey + QStringLiteral("Form_FmManSt")));
}

TEST_F(WindowSettingsTest, IniDepotKeepsTheSameKeys) {
    const QString ini = Tmp() + QStringLiteral("Tavo.INI");
    {
        QWidget window;
        window.setObjectName(QStringLiteral("FmRest"));
        TFormPosition position(&window);
        position.IniFileName = ini;
        int saves = 0;
        position.OnSave = [&] { ++saves; };
        window.resize(320, 240);
        window.show();
        window.move(15, 25);
        window.hide();
        EXPECT_EQ(saves, 1);
    }
    EXPECT_EQ(ReadAll(ini), QByteArray("[Form_FmRest]\r\nXYMax=0\r\nXPos=15\r\nYPos=25\r\n"
                                       "XSize=320\r\nYSize=240\r\n"));
}

// ---- settings dialog ----------------------------------------------------------------------

// A click on the box of a check box or radio button (its middle may lie beside its text).
void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// The controls of the settings dialog, found by their names.
struct ExtraForm {
    explicit ExtraForm(QDialog& d) : dialog(d) {}
    QDialog& dialog;  // first: the members below are found in it
    template <class T>
    T* Get(const char* name) const {
        T* w = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QPushButton* btnOk = Get<QPushButton>("btnOk");
    QPushButton* btnBrk = Get<QPushButton>("btnBrk");
    QCheckBox* ckbSDate = Get<QCheckBox>("ckbSDate");
    QCheckBox* ckbWithClr = Get<QCheckBox>("ckbWithClr");
    QCheckBox* ckbDuplex = Get<QCheckBox>("ckbDuplex");
    QCheckBox* ckbUStVonBis = Get<QCheckBox>("ckbUStVonBis");
    QRadioButton* rbnPageSet1 = Get<QRadioButton>("rbnPageSet1");
    QRadioButton* rbnPageSet2 = Get<QRadioButton>("rbnPageSet2");
    QRadioButton* rbnPageSize1 = Get<QRadioButton>("rbnPageSize1");
    QRadioButton* rbnPageSize2 = Get<QRadioButton>("rbnPageSize2");
    QSpinBox* EdMinWKNR = Get<QSpinBox>("EdMinWKNR");
    QSpinBox* EdMaxWKNR = Get<QSpinBox>("EdMaxWKNR");
    QTabWidget* pcExtra = Get<QTabWidget>("pcExtra");
};

TEST_F(WindowSettingsTest, ExtraSettingsDefaultsAndRanges) {
    const ExtraSettings defaults = ExtraSettings::Read();
    EXPECT_EQ(defaults, ExtraSettings());
    EXPECT_TRUE(defaults.ckbSDate);
    EXPECT_TRUE(defaults.ckbWithClr);
    EXPECT_EQ(defaults.rgPageSize, 1);
    WriteAll(OrvoIniPath(),
             "[AFA]\r\nFmExtra_rgPageSet=7\r\nFmExtra_rgPageSize=2\r\n"
             "FmExtra_ckbUStVonBis=1\r\n");
    const ExtraSettings read = ExtraSettings::Read();
    EXPECT_EQ(read.rgPageSet, 0);
    EXPECT_EQ(read.rgPageSize, 2);
    EXPECT_TRUE(read.ckbUStVonBis);
}

TEST_F(WindowSettingsTest, OkStaysDisabledUntilAValueDiffers) {
    WriteAll(OrvoIniPath(), "[AFA]\r\nFmExtra_ckbUStVonBis=1\r\nFmExtra_rgPageSet=1\r\n");
    TFmExtra dialog;
    dialog.show();
    const ExtraForm ui(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_FALSE(ui.btnOk->isEnabled());
    EXPECT_TRUE(ui.rbnPageSet1->isChecked());
    EXPECT_TRUE(ui.rbnPageSize1->isChecked());
    EXPECT_FALSE(ui.ckbUStVonBis->isVisible());
    EXPECT_EQ(dialog.focusWidget(), ui.btnBrk);

    Click(ui.ckbDuplex);
    EXPECT_TRUE(ui.btnOk->isEnabled());
    Click(ui.ckbDuplex);  // back as it was
    EXPECT_FALSE(ui.btnOk->isEnabled());
    Click(ui.rbnPageSize2);
    EXPECT_TRUE(ui.btnOk->isEnabled());
    Click(ui.rbnPageSize1);
    EXPECT_FALSE(ui.btnOk->isEnabled());

    // Accepting while OK is disabled writes nothing.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ReadAll(OrvoIniPath()),
              QByteArray("[AFA]\r\nFmExtra_ckbUStVonBis=1\r\nFmExtra_rgPageSet=1\r\n"));

    Click(ui.ckbSDate);
    Click(ui.rbnPageSet2);
    QTest::mouseClick(ui.btnOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ReadAll(OrvoIniPath()),
              QByteArray("[AFA]\r\nFmExtra_ckbUStVonBis=1\r\nFmExtra_rgPageSet=2\r\n"
                         "FmExtra_ckbSDate=0\r\nFmExtra_ckbWithClr=1\r\nFmExtra_ckbDuplex=0\r\n"
                         "FmExtra_ckbChangeFont=0\r\nFmExtra_rgPageSize=1\r\n"
                         "FmExtra_ckbPageContinue=0\r\n"));
}

TEST_F(WindowSettingsTest, CancelWritesNothing) {
    TFmExtra dialog;
    dialog.show();
    const ExtraForm ui(dialog);
    Click(ui.ckbWithClr);
    EXPECT_TRUE(ui.btnOk->isEnabled());
    QTest::mouseClick(ui.btnBrk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(QFileInfo::exists(OrvoIniPath()));
}

TEST_F(WindowSettingsTest, SecondPageShowsTheClientValues) {
    const QString clientIni = Tmp() + QStringLiteral("AFA/005/DAT005.INI");
    WriteAll(clientIni, "[AFA]\r\nFmAswEAR_EdMinWKNR=5000\r\n");
    TFmExtra dialog(clientIni);
    dialog.show();
    const ExtraForm ui(dialog);
    EXPECT_EQ(ui.EdMinWKNR->value(), 5000);
    EXPECT_EQ(ui.EdMaxWKNR->value(), 9990);
    EXPECT_FALSE(ui.EdMinWKNR->isEnabled());
    EXPECT_TRUE(ui.pcExtra->isTabVisible(1));
    dialog.SetSecondPageVisible(false);
    EXPECT_FALSE(ui.pcExtra->isTabVisible(1));
    EXPECT_EQ(ui.pcExtra->tabText(1), QStringLiteral("Weitere Vorgaben"));
}

}  // namespace
