/*
 * Drives the entry windows, the group editor and the valuation dialog mainly with key events, and
 * checks the widgets, the controller's state and the stored records. A test builds its tables,
 * opens a window on them with the shared settings and the recording prompt, and types its way
 * through. Key and Type send input to whatever has the focus, so ShowActive must come first, and a
 * focus check also guards the keys sent after it. On screen numbers have a decimal comma; in the
 * dumped records they have a point.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "RegisterFixture.h"
#include "controls/ui/TGermDateEdit.h"
#include "controls/ui/TSpinDblEdit.h"
#include "engine/ValuationSettings.h"
#include "register/ui/TFAfaCo.h"
#include "register/ui/TFmGrupp.h"
#include "register/ui/TFmNeuz.h"
#include "register/ui/TFmNeuz2020.h"
#include "store/TableUtil.h"
#include "ui_TFmGrupp.h"
#include "ui_TFmNeuz.h"

using namespace tavo;
using namespace regtest;

namespace {

// Sends a key to the widget that has the focus, as the keyboard does (shortcuts first).
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Looked up anew at each call, since the key before may have moved the focus. Without a focus
    // widget the assertion ends only this helper, not the calling test.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void Type(const char* text) {
    // Looked up once: all the characters go to this widget even if one of them moves the focus. A
    // key meant to change the field therefore needs its own call of Key.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClicks(target, QString::fromUtf8(text));
}

// Until Qt regards the window as active there is no focus widget for Key and Type to use. The
// window is therefore activated explicitly and waited for, and the last call handles events still
// queued from showing it.
void ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QApplication::processEvents();
}

// Saves a picture of a window into TAVO_SCREENSHOT_DIR when that is set.
void Screenshot(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("TAVO_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QApplication::processEvents();
    // The directory has to exist already, since save does not create it; a picture that cannot be
    // written fails the test.
    EXPECT_TRUE(window.grab().save(dir + QLatin1Char('/') + name));
}

class WindowTest : public RegisterEnv {
protected:
    void SetUp() override {
        RegisterEnv::SetUp();
        // Has to follow the base SetUp, which sets root. Whatever the settings save then lands in
        // the temporary directory, where the valuation test reads it again.
        settings.SetIniPath(root + QStringLiteral("Tavo.INI"));
    }

    // Twelve assets whose variety the journal test relies on: with the default year 2023, ten are
    // carried over, one is disposed of (i = 4) and one is a plain acquisition of the year (i = 9).
    std::vector<Asset> Dozen() {
        const char* names[] = {"Drehbank",     "Fräsmaschine", "Lieferwagen",  "Computer",
                               "Schreibtisch", "Regalsystem",  "Gabelstapler", "Kompressor",
                               "Bohrmaschine", "Laptop",       "Drucker",      "Telefonanlage"};
        std::vector<Asset> assets;
        for (int i = 0; i < 12; ++i) {
            Asset a = Named(QString::number(i + 1), QString::fromUtf8(names[i]));
            // The first six go to group 10 and the rest to 20, padded to match the numbers given
            // to MakeYear.
            a.group = i < 6 ? QStringLiteral(" 10") : QStringLiteral(" 20");
            a.kind = i == 9 ? QStringLiteral("5") : QStringLiteral("1");
            // Days run from 1 to 23 and months from 1 to 12, so each date is valid. The years
            // cycle from 2019 to 2023, which puts only i = 4 and i = 9 in 2023.
            a.acquired = D(1 + i * 2, 1 + i % 12, 2019 + i % 5);
            a.value = 1000.0 * (i + 1) + 0.5 * i;
            a.life = i == 9 ? 1 : 5 + i % 4;
            a.rate = Round(100.0 / a.life);
            a.planned = Round(a.value / a.life);
            // Carried-over assets start at 60 % of their value: for i = 0, value 1000 and life 5
            // give an opening of 600, an amount of 200 and a closing value of 400. Their lives are
            // at least five years, so the amount stays near 20 % or below and the closing value
            // stays positive.
            a.opening = a.acquired.year < year ? Round(a.value * 0.6) : 0;
            a.merker = a.acquired.year < year ? QStringLiteral("L") : QStringLiteral("Z");
            a.amount = a.planned;
            // An acquisition of the year has no opening value, so its amount comes off the full
            // value. For i = 9, with a life of one year, that leaves 0.
            a.closing = (a.opening > 0 ? a.opening : a.value) - a.amount;
            // Acquired on 9 May 2023 and disposed of on 30 September: value 5002 less 1000.40
            // leaves 4001.60, which is stored as the residual as well as the closing value.
            if (i == 4) {
                a.merker = QStringLiteral("A");
                a.disposed = D(30, 9, year);
                a.residual = a.closing;
            }
            assets.push_back(a);
        }
        return assets;
    }

    // Rounds to cents, halves away from zero: a life of 6 gives a rate of 16.67.
    static double Round(double v) { return std::round(v * 100) / 100; }

    ValuationSettings settings;
    FakePrompt prompt;
};

TEST_F(WindowTest, AnAcquisitionTypedWithTheKeyboardIsPosted) {
    MakeYear();
    TFmNeuz window(Context(), settings, prompt);
    ShowActive(window);
    Ui::TFmNeuz& ui = window.Form();
    ASSERT_EQ(QApplication::focusWidget(), ui.edINVENT_NR);
    // The inventory number is left as the window proposes it.
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), ui.edBEZEICHNUN);
    Type("Drehbank");
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);  // supplier
    Key(Qt::Key_Return);  // address
    ASSERT_EQ(QApplication::focusWidget(), ui.edZUG_DATUM);
    // From 31.12.2023 back five days and forward two with "-" and "+".
    for (int i = 0; i < 5; ++i) Type("-");
    Type("++");
    EXPECT_EQ(ui.edZUG_DATUM->text(), QStringLiteral("28.12.2023"));
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), ui.cbxGRUPPEN_ZE);
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), ui.edANSCH_WERT);
    Type("1000");
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), ui.edNUTZDAUER);
    Type("5");
    EXPECT_FALSE(ui.BnOk->isEnabled());  // the life is not handed over yet
    Key(Qt::Key_F12);                    // takes what was typed and posts
    // The window is still open, so the post must already have reached the file for another process
    // to find the record.
    const auto rows = Dump(AssetPath());
    ASSERT_EQ(rows.size(), 1);
    // 1000 over five years is 200 a year; the acquisition at the end of December gets half of
    // that, 100, and 900 remains.
    ExpectStored(rows[0], {{"BEZEICHNUN", "Drehbank"},
                           {"ZUG_DATUM", "28.12.2023"},
                           {"ANSCH_WERT", "1000.00"},
                           {"NUTZDAUER", "5.00"},
                           {"AFA_BETRAG", "100.00"},
                           {"BUCHW_NEU", "900.00"}});
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('|').toStdString();
    // The next entry starts on the first field with the last date.
    EXPECT_EQ(QApplication::focusWidget(), ui.edINVENT_NR);
    // Nothing was typed into this field, so the number is the window's own proposal after the
    // first post.
    EXPECT_EQ(ui.edINVENT_NR->text(), QStringLiteral("2"));
    EXPECT_EQ(ui.edZUG_DATUM->text(), QStringLiteral("28.12.2023"));
    EXPECT_TRUE(ui.edBEZEICHNUN->text().isEmpty());
    // Starts at a value that is not the expected topic, so an F1 that does nothing fails the check
    // below.
    int topic = 0;
    window.showHelp = [&topic](int t) { topic = t; };
    Key(Qt::Key_F1);
    EXPECT_EQ(topic, 1010);
    // Esc in another field goes back to the first; Esc there closes the window.
    ui.edBEZEICHNUN->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), ui.edINVENT_NR);
    EXPECT_TRUE(window.isVisible());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// F12 with the focus on a control that posting disables (OK, the check box) starts the next
// entry; the journal does not take the focus that moves on.
TEST_F(WindowTest, PostingFromTheOkButtonOrTheCheckBoxStartsTheNextEntry) {
    MakeYear();
    TFmNeuz window(Context(), settings, prompt);
    ShowActive(window);
    Ui::TFmNeuz& ui = window.Form();
    int posted = 0;
    // The casts give the list one element type, which it needs because the two controls are of
    // different classes.
    for (QWidget* target : {static_cast<QWidget*>(ui.BnOk), static_cast<QWidget*>(ui.cbxFBiG)}) {
        SCOPED_TRACE(target->objectName().toStdString());
        ui.edBEZEICHNUN->setFocus();
        Type("Drehbank");
        ui.edANSCH_WERT->setFocus();
        Type("1000");
        ui.edNUTZDAUER->setFocus();
        Type("5");
        // Hands the life over to the entry. Until then OK stays disabled, and a disabled control
        // cannot take the focus below.
        Key(Qt::Key_Return);
        ASSERT_TRUE(target->isVisible() && target->isEnabled());
        target->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), target);
        Key(Qt::Key_F12);
        // Counted up within the check: one record after the first pass, two after the second, so a
        // post that is lost or doubled shows.
        ASSERT_EQ(Dump(AssetPath()).size(), static_cast<size_t>(++posted));
        EXPECT_EQ(QApplication::focusWidget(), ui.edINVENT_NR);
        EXPECT_TRUE(ui.edBEZEICHNUN->isEnabled());
        EXPECT_TRUE(ui.edBEZEICHNUN->text().isEmpty());
    }
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('|').toStdString();
}

TEST_F(WindowTest, ADateBeyondTheYearIsRefusedAndReset) {
    MakeYear();
    TFmNeuz window(Context(), settings, prompt);
    ShowActive(window);
    Ui::TFmNeuz& ui = window.Form();
    ui.edZUG_DATUM->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // The field itself steps past the end of the year without complaint; the limit is checked only
    // when Return leaves it.
    Type("+");
    EXPECT_EQ(ui.edZUG_DATUM->text(), QStringLiteral("01.01.2024"));
    Key(Qt::Key_Return);
    // QTRY_COMPARE keeps processing events until the message is there, so the check does not
    // depend on the refusal coming during the key press itself.
    QTRY_COMPARE(prompt.errors.size(), 1);
    EXPECT_EQ(prompt.errors[0],
              QStringLiteral("Ungültiges Datum\r\n\r\nDatum muss kleiner gleich 31.12.2023 sein"));
    EXPECT_EQ(ui.edZUG_DATUM->text(), QStringLiteral("31.12.2023"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ui.edZUG_DATUM));
}

TEST_F(WindowTest, TheJournalIsBrowsedCorrectedAndLeftWithKeys) {
    MakeYear({{QStringLiteral(" 10"), QStringLiteral("Maschinen"), QStringLiteral("1")},
              {QStringLiteral(" 20"), QStringLiteral("Büro"), QStringLiteral("1")}});
    AddAssets(Dozen());
    TFmNeuz window(Context(), settings, prompt);
    window.resize(1280, 800);
    ShowActive(window);
    Ui::TFmNeuz& ui = window.Form();
    // In this year with groups of its own the entry begins in the group choice, not in the
    // inventory number as in the first test.
    ASSERT_EQ(QApplication::focusWidget(), ui.cbGRUPPEN_NR)
        << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_EQ(ui.grdNeu->model()->rowCount(), 12);
    EXPECT_EQ(window.Footer().CellText(1), QStringLiteral("Gesamtsummen"));
    // The footer follows the journal's columns when the user resizes or moves them.
    ui.grdNeu->horizontalHeader()->resizeSection(3, 150);
    EXPECT_EQ(ui.grdFooter->columnWidth(3), 150);
    ui.grdNeu->horizontalHeader()->moveSection(3, 5);
    EXPECT_EQ(ui.grdFooter->horizontalHeader()->visualIndex(3), 5);
    // moveSection takes visual positions, so moving 5 to 3 undoes the move from 3 to 5 and the
    // rest of the test sees the original column order.
    ui.grdNeu->horizontalHeader()->moveSection(5, 3);
    Key(Qt::Key_F9);
    ASSERT_EQ(QApplication::focusWidget(), ui.grdNeu);
    EXPECT_EQ(window.Controller().Mode(), EntryMode::Browse);
    EXPECT_EQ(ui.PnDisp->text(), QStringLiteral("Ansicht Anlagegüter"));
    // Rows count from 0, so F9 has entered the journal on the last of the twelve.
    EXPECT_EQ(ui.grdNeu->currentIndex().row(), 11);
    Key(Qt::Key_Home);
    EXPECT_EQ(ui.grdNeu->currentIndex().row(), 0);
    // A carried-over asset offers no correction; row 9, an acquisition of the year, can be
    // corrected with Enter.
    Key(Qt::Key_End);
    EXPECT_FALSE(ui.BnKorr->isEnabled());
    EXPECT_TRUE(ui.BnAbg->isEnabled());
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    // Laptop from Dozen, acquired on 19 October 2023 and marked "Z"; two rows up from row 11.
    ASSERT_EQ(ui.grdNeu->currentIndex().row(), 9);
    ASSERT_TRUE(ui.BnKorr->isEnabled());
    Key(Qt::Key_Return);
    EXPECT_EQ(window.Controller().Mode(), EntryMode::Correction);
    EXPECT_EQ(ui.PnDisp->text(), QStringLiteral("Korrektur Neuzugang"));
    EXPECT_EQ(ui.edBEZEICHNUN->text(), QStringLiteral("Laptop"));
    Screenshot(window, QStringLiteral("journal-correction.png"));
    // Queued before the key, because the question is put and answered while Esc is being handled.
    // With an empty queue FakePrompt would answer No.
    prompt.answers = {true};
    Key(Qt::Key_Escape);
    EXPECT_EQ(prompt.questions.last(), QStringLiteral("Korrektur Neuzugang abbrechen?"));
    EXPECT_EQ(QApplication::focusWidget(), ui.grdNeu);
    Key(Qt::Key_Escape);  // back to the entry
    EXPECT_EQ(window.Controller().Mode(), EntryMode::NewEntry);
    EXPECT_EQ(ui.PnDisp->text(), QStringLiteral("Anlagenneuzugang"));
    // From here on the test only gives the journal the focus and a current row for the picture.
    ui.grdNeu->setFocus();
    QApplication::processEvents();
    ui.grdNeu->setCurrentIndex(ui.grdNeu->model()->index(2, 1));
    Screenshot(window, QStringLiteral("journal.png"));
}

TEST_F(WindowTest, ADisposalIsEnteredFromTheJournalWithKeys) {
    MakeYear();
    Asset a = Carried(QStringLiteral("1"), QStringLiteral("Lieferwagen"), D(1, 2, 2020));
    AddAssets({a});
    TFmNeuz window(Context(), settings, prompt);
    ShowActive(window);
    Ui::TFmNeuz& ui = window.Form();
    Key(Qt::Key_F9);
    ASSERT_EQ(QApplication::focusWidget(), ui.grdNeu);
    EXPECT_FALSE(ui.BnKorr->isEnabled());
    ASSERT_TRUE(ui.BnAbg->isEnabled());
    QTest::mouseClick(ui.BnAbg, Qt::LeftButton);
    EXPECT_EQ(ui.PnDisp->text(), QStringLiteral("Abgang Wirtschaftsgut"));
    ASSERT_EQ(QApplication::focusWidget(), ui.edABG_DATUM);
    // For a disposal the form shows the residual in place of the new book value.
    EXPECT_FALSE(ui.edBUCHW_NEU->isVisible());
    EXPECT_TRUE(ui.edREST_ABSCH->isVisible());
    // Selected first so that the typed digits replace the date already there; they are typed
    // without dots, which the field supplies.
    ui.edABG_DATUM->selectAll();
    Type("15052023");
    EXPECT_EQ(ui.edABG_DATUM->text(), QStringLiteral("15.05.2023"));
    Key(Qt::Key_Return);
    // A disposal in May takes half of the yearly 200, so the amount is 100 and 600 less 100 leaves
    // a residual of 500.
    EXPECT_EQ(ui.lbAFA_BETRAG->text(), QStringLiteral("AfA laufend 1/2"));
    EXPECT_EQ(ui.edAFA_BETRAG->text(), QStringLiteral("100,00"));
    EXPECT_EQ(ui.edREST_ABSCH->text(), QStringLiteral("500,00"));
    EXPECT_TRUE(ui.edREST_ABSCH->isEnabled());
    Key(Qt::Key_F12);
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('|').toStdString();
    const auto row = Dump(AssetPath()).value(0);
    ExpectStored(row, {{"MERKER", "A"},
                       {"ABG_DATUM", "15.05.2023"},
                       {"AFA_BETRAG", "100.00"},
                       {"REST_ABSCH", "500.00"}});
    // After the post the journal has the focus and the row offers the undo.
    EXPECT_EQ(QApplication::focusWidget(), ui.grdNeu);
    // The two buttons replace each other: a row already disposed of offers only the way back.
    EXPECT_TRUE(ui.BnAbgZur->isVisible());
    EXPECT_FALSE(ui.BnAbg->isVisible());
    // The only asset is disposed of, so the column's total is 0,00 and its 500,00 appears on a
    // second line of the cell.
    EXPECT_EQ(window.Footer().CellText(8), QStringLiteral("0,00\nRb. 500,00"));
}

TEST_F(WindowTest, DownArrowInTheSupplierOffersTheSuppliersEnteredBefore) {
    MakeYear();
    Asset a = Named(QStringLiteral("1"), QStringLiteral("Presse"));
    a.value = 100;
    AddAssets({a});
    // Asset has no field for the supplier, so it is written straight into the table, before the
    // window opens.
    UpdateRecords(AssetPath(), QStringLiteral("FIRMA = 'Hofer KG'"), QString());
    TFmNeuz window(Context(), settings, prompt);
    ShowActive(window);
    Ui::TFmNeuz& ui = window.Form();
    ui.edFIRMA->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    Key(Qt::Key_Down);  // one value: taken at once
    EXPECT_EQ(ui.edFIRMA->text(), QStringLiteral("Hofer KG"));
    Key(Qt::Key_Return);
    // Text in the field is not enough: Return has to hand it to the controller, whose record is
    // checked here.
    EXPECT_EQ(window.Controller().Record().FIRMA, QStringLiteral("Hofer KG"));
}

TEST_F(WindowTest, GroupEditorCreatesAGroupWithTheKeyboard) {
    MakeYear({{QStringLiteral(" 10"), QStringLiteral("Maschinen"), QStringLiteral("1")},
              {QStringLiteral(" 20"), QStringLiteral("Büro"), QStringLiteral("6")}});
    AddAssets(Dozen());
    // AddAssets writes only to the asset table, so the record counts in the group table have to be
    // brought up to date before the editor opens.
    RecountGroupRecords(GroupPath(), AssetPath());
    TFmGrupp window(GroupPath(), AssetPath(), QStringLiteral(" [900] Muster GmbH  [2023]"),
                    settings, prompt);
    ShowActive(window);
    Ui::TFmGrupp& ui = window.Form();
    ASSERT_EQ(QApplication::focusWidget(), ui.grdGrp);
    EXPECT_EQ(ui.PnTop->text(), QStringLiteral(" Gliederung auswählen "));
    EXPECT_FALSE(ui.BnDel->isEnabled());  // group 10 has assets
    Key(Qt::Key_Insert);
    ASSERT_EQ(QApplication::focusWidget(), ui.edtGRUPPEN_NR);
    EXPECT_EQ(ui.PnTop->text(), QStringLiteral(" Neue Gliederung anlegen "));
    Type("20");
    Key(Qt::Key_Return);
    QTRY_COMPARE(prompt.errors.size(), 1);
    // The typed "20" is compared in its padded form, " 20", which is how the existing group is
    // stored.
    EXPECT_EQ(prompt.errors[0], QStringLiteral("Die Gliederung ' 20' wurde bereits vergeben"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ui.edtGRUPPEN_NR));
    // The refused number is still in the field; selecting it lets "30" replace it instead of being
    // added to it.
    ui.edtGRUPPEN_NR->selectAll();
    Type("30");
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), ui.edtG_BE);
    ui.edtG_BE->selectAll();
    Type("Fahrzeuge");
    Key(Qt::Key_F12);
    EXPECT_EQ(window.Editor().GetMode(), GroupEditor::Mode::Browse);
    // The two groups given to MakeYear and the new one; group 999 does not count among the rows.
    ASSERT_EQ(window.Editor().Rows().size(), 3);
    EXPECT_EQ(window.Editor().Rows()[2].number, QStringLiteral(" 30"));
    EXPECT_EQ(window.Editor().Rows()[2].name, QStringLiteral("Fahrzeuge"));
    EXPECT_EQ(QApplication::focusWidget(), ui.grdGrp);
    Screenshot(window, QStringLiteral("groups.png"));
    int topic = 0;
    window.showHelp = [&topic](int t) { topic = t; };
    Key(Qt::Key_F1);
    EXPECT_EQ(topic, 2030);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowTest, ValuationDialogAsksBeforeClosingAndSavesAtOnce) {
    TFAfaCo dialog(settings);
    QString asked;
    // Answers in place of a message box, which would wait for a user, and keeps the text so that
    // the question can be checked.
    dialog.askSave = [&asked](const QString& text) {
        asked = text;
        return QMessageBox::Yes;
    };
    ShowActive(dialog);
    const auto fields = dialog.Fields();
    // Nothing has been saved to this test's INI file, so 15 is the default.
    EXPECT_EQ(fields[0]->Value(), 15);
    fields[0]->setFocus();
    fields[0]->selectAll();
    Type("10");
    Key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), fields[1]);
    int topic = 0;
    dialog.showHelp = [&topic](int t) { topic = t; };
    Key(Qt::Key_F1);
    EXPECT_EQ(topic, 4020);
    Key(Qt::Key_Escape);
    EXPECT_EQ(asked, QStringLiteral("Änderung in Teilwerte-Prozente speichern?"));
    EXPECT_FALSE(dialog.isVisible());
    // The dialog's fields count from 0 and the percentages from 1, so fields[0] holds percentage
    // 1. The shared settings object has the new value without being loaded again.
    EXPECT_EQ(settings.ValuationPercent(1), 10);
    EXPECT_EQ(settings.KindText(QStringLiteral("1")),
              QStringLiteral("Normale AfA und Teilwert (min. 10%)"));
    // A second object that knows only the file shows that the value was written, not merely kept
    // in memory.
    ValuationSettings reread(root + QStringLiteral("Tavo.INI"));
    reread.LoadValuationPercents();
    EXPECT_EQ(reread.ValuationPercent(1), 10);
}

TEST_F(WindowTest, DegressiveWindowLimitsTheRateByKindAndPostsWithKeys) {
    // Set before MakeYear and Context, which take the table names and the calendar from it.
    year = 2021;
    MakeYear();
    std::vector<Asset> assets;
    const char* names[] = {"Lagerhalle", "Bagger", "Server"};
    for (int i = 0; i < 3; ++i) {
        Asset a = Named(QString::number(i + 1), QString::fromUtf8(names[i]));
        a.kind = i == 0 ? QStringLiteral("7") : QStringLiteral("1");
        a.art = QStringLiteral("D");
        a.merker = QStringLiteral("Z");
        a.acquired = D(10 + i, 2 + 3 * i, 2021);
        a.value = 100000.0 / (i + 1);
        a.life = i == 0 ? 40 : 8;
        a.rate = i == 0 ? 2.5 : 12.5;
        a.degressiveRate = i == 0 ? 7.5 : 30;
        // The third asset, acquired in August, gets half a year: 30 % of 33333.33 is 10000, halved
        // to 5000. The first gets its full 7.5 % of 100000, which is 7500.
        a.amount = Round(a.value * a.degressiveRate / 100 / (i == 2 ? 2 : 1));
        a.closing = a.value - a.amount;
        // The rate applies to what is left, not to the original value: 7.5 % of 92500 gives
        // 6937.50 for the first asset.
        a.planned = Round(a.closing * a.degressiveRate / 100);
        assets.push_back(a);
    }
    AddAssets(assets);
    TFmNeuz2020 window(Context(), settings, prompt);
    window.resize(1280, 800);
    ShowActive(window);
    Ui::TFmNeuz& ui = window.Form();
    EXPECT_FALSE(ui.lbBUCHW_ALT->isVisible());
    EXPECT_FALSE(ui.cbxFBiG->isVisible());
    EXPECT_EQ(ui.lbAFA_BETRAG->text(), QStringLiteral("Degressive AfA laufend"));
    EXPECT_EQ(ui.cbxGRUPPEN_ZE->count(), 7);
    ui.cbxGRUPPEN_ZE->setFocus();
    ui.cbxGRUPPEN_ZE->setCurrentIndex(6);
    // Setting the index in code does not emit activated, which Qt sends only for a choice by the
    // user, so the test emits it itself.
    emit ui.cbxGRUPPEN_ZE->activated(6);
    EXPECT_EQ(ui.lbVORZ_PROZ->text(), QStringLiteral("degressive Abschr. max. 7,5% (4,5%)"));
    EXPECT_EQ(ui.edVORZ_PROZ->MaxValue(), 7.5);
    EXPECT_EQ(ui.edNUTZDAUER->text(), QStringLiteral("40,00"));
    // This kind fixes the life at 40 years, which is why Return goes from the value straight to
    // the rate further down.
    EXPECT_FALSE(ui.edNUTZDAUER->isEnabled());
    ui.edBEZEICHNUN->setFocus();
    Type("Werkhalle");
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), ui.edZUG_DATUM);
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);  // the kind
    ASSERT_EQ(QApplication::focusWidget(), ui.edANSCH_WERT);
    Type("200000");
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), ui.edVORZ_PROZ);
    ui.edVORZ_PROZ->selectAll();
    Type("8");  // above 7,5: refused by the field
    // Only the limit is checked, whatever text the field keeps after refusing the digit.
    EXPECT_LE(ui.edVORZ_PROZ->Value(), 7.5);
    ui.edVORZ_PROZ->selectAll();
    Type("7,5");
    Key(Qt::Key_F12);
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('|').toStdString();
    const auto row = Dump(AssetPath()).last();
    // 7.5 % of 200000 is 15000, taken for the full year; 7.5 % of the remaining 185000 gives 13875
    // for the year after.
    ExpectStored(row, {{"BEZEICHNUN", "Werkhalle"},
                       {"GRUPPEN_ZE", "7"},
                       {"AFA_BETRAG", "15000.00"},
                       {"AFA_FOLGE", "13875.00"}});
    ui.grdNeu->setFocus();
    QApplication::processEvents();
    Screenshot(window, QStringLiteral("degressive.png"));
}

TEST_F(WindowTest, TakeOverWindowStepsTheDateWithTheArrowsAndConvertsToEuro) {
    year = 2002;
    MakeYear();
    std::vector<Asset> assets;
    const char* names[] = {"Werkbank", "Stapler", "Kopierer"};
    for (int i = 0; i < 3; ++i) {
        Asset a = Named(QString::number(i + 1), QString::fromUtf8(names[i]));
        a.merker = QStringLiteral("U");
        a.acquired = D(15, 3 + 3 * i, 1998 + i);
        a.value = 5000.0 * (i + 1);
        a.life = 5;
        a.rate = 20;
        a.planned = a.value / 5;
        // Takes 7, 5 and 3 half-years of depreciation off the three values: the third asset has
        // 15000 less 3000 * 3 / 2, which is 10500. Enough is left in each case to take off this
        // year's amount as well.
        a.opening = a.value - a.planned * (7 - 2 * i) / 2;
        a.amount = a.planned;
        a.closing = a.opening - a.amount;
        assets.push_back(a);
    }
    AddAssets(assets);
    TFmAltu window(Context(), settings, prompt);
    window.resize(1280, 800);
    ShowActive(window);
    Ui::TFmNeuz& ui = window.Form();
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Anlagegüter Altübernahme bis 31.12.2001 (EUR)"));
    EXPECT_FALSE(ui.BnAbg->isVisible());
    ui.edZUG_DATUM->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(ui.edZUG_DATUM->text(), QStringLiteral("15.09.2000"));  // the last record's date
    Key(Qt::Key_Up);
    EXPECT_EQ(ui.edZUG_DATUM->text(), QStringLiteral("14.09.2000"));
    Key(Qt::Key_Down);
    // Up goes back one day and Down goes forward one, so two steps from the 14th pass the starting
    // date and reach the 16th.
    Key(Qt::Key_Down);
    EXPECT_EQ(ui.edZUG_DATUM->text(), QStringLiteral("16.09.2000"));
    Key(Qt::Key_Return);
    EXPECT_EQ(window.Controller().Record().ZUG_DATUM, D(16, 9, 2000));
    ASSERT_EQ(QApplication::focusWidget(), ui.cbxGRUPPEN_ZE);
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), ui.edANSCH_WERT);
    Type("137603");
    // Converts the typed schillings at the fixed rate of 13.7603 to the euro: 137603 / 13.7603 is
    // 10000. The record has the new amount at once, without Return.
    Key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(ui.edANSCH_WERT->text(), QStringLiteral("10.000,00"));
    EXPECT_EQ(window.Controller().Record().ANSCH_WERT, 10000);
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), ui.edNUTZDAUER);
    Type("5");
    Key(Qt::Key_Return);
    // 16 September 2000 to 1 January 2002: three half-years.
    EXPECT_EQ(window.Controller().HalfYears(), 3);
    // 10000 over five years is 2000 a year or 1000 a half-year, so three half-years add up to 3000
    // and leave 7000.
    EXPECT_EQ(ui.edBUCHW_ALT->text(), QStringLiteral("7.000,00"));
    EXPECT_EQ(ui.edAFA_KUM->text(), QStringLiteral("3.000,00"));
    ui.edBEZEICHNUN->setFocus();
    Type("Drehbank");
    Key(Qt::Key_F12);
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('|').toStdString();
    const auto row = Dump(AssetPath()).last();
    // The current year takes a full 2000 off the 7000 carried in, which leaves 5000.
    ExpectStored(row, {{"MERKER", "U"},
                       {"BUCHW_ALT", "7000.00"},
                       {"AFA_BETRAG", "2000.00"},
                       {"BUCHW_NEU", "5000.00"}});
    Screenshot(window, QStringLiteral("takeover.png"));
}

}  // namespace
