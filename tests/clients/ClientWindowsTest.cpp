/*
 * Drives the client editor, the lookup list, the client choice dialog and the password window as a
 * user would, mostly by sending keys to whichever widget has the focus. Windows are shown and
 * activated first, because the key helpers have nothing to send to until a widget holds the focus.
 * The fixtures build on ClientEditorEnv, which supplies a data root with an empty client master
 * and a prompt that records messages and answers from a queue. Where a call waits on a popup list,
 * a zero timer is queued beforehand to operate that list. Once a window is done, tests read the
 * tables, the password store or the settings to see what was really kept.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ClientsTestSupport.h"
#include "clients/ClientEditor.h"
#include "clients/ClientPassword.h"
#include "clients/ui/TFmManSt.h"
#include "clients/ui/TFmPassw.h"
#include "clients/ui/TFmWahl.h"
#include "clients/ui/TFmWahlFNR.h"
#include "controls/ui/ClrControls.h"
#include "shell/SettingsFiles.h"
#include "store/FileUtil.h"
#include "store/SqlTemplate.h"
#include "store/TableNames.h"
#include "store/TableUtil.h"
#include "support/GuiTests.h"

using namespace tavo;
using clientstest::ClientEditorEnv;
using clientstest::kYear;

namespace {

// Passed both to the fixture's PasswordStore and to AskOrEditPassword, so that both work with the
// same figure; change it here only.
constexpr int kFast = 1000;

// Keys go to the widget that has the focus, as the user's keys do.
QWidget* Focus() {
    return QApplication::focusWidget();
}
// The focus widget is looked up again on each call, since the key before may have moved the focus.
// Without a focus the assertion records a failure and leaves this helper only; the calling test
// runs on.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_NE(Focus(), nullptr);
    QTest::keyClick(Focus(), key, modifiers);
}
void Type(const QString& text) {
    for (const QChar c : text) {
        ASSERT_NE(Focus(), nullptr);
        // Each character travels as the event's text with no key code, so umlauts and "ß" need no
        // matching Qt::Key. The focus is asked for per character, so text follows the focus if a
        // keystroke moves it.
        QTest::sendKeyEvent(QTest::Click, Focus(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
using tavotest::Child;
// Saves a picture of a window when TAVO_CLIENTS_SCREENSHOTS names a directory.
void Screenshot(QWidget* window, const char* name) {
    tavotest::SavePicture(*window, "TAVO_CLIENTS_SCREENSHOTS", QLatin1String(name));
}

class ClientWindowsTest : public ClientEditorEnv {
protected:
    // Waits until the window is active, because QApplication::focusWidget() is null before that
    // and Key and Type would fail. The assertion ends Show alone, so the helper must stay void and
    // the test itself goes on after a failure.
    static void Show(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

// Walks through the whole form with Enter, so the tab order is part of what is tested: a field
// added or moved in the window changes the number of Return keys needed here.
TEST_F(ClientWindowsTest, ANewClientWithTheKeyboardAlone) {
    auto editor = Editor(true);
    TFmManSt window(*editor, prompt);
    Show(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mandanten neu anlegen"));
    auto* fnr = Child<QLineEdit>(&window, "EdFNR");
    auto* ok = Child<QPushButton>(&window, "BnOk");
    EXPECT_FALSE(Child<QWidget>(&window, "PnNav")->isVisible());
    // With an empty master the window proposes 001 and has it selected, which is why the first
    // digit typed below replaces it.
    ASSERT_EQ(Focus(), fnr);
    EXPECT_EQ(fnr->text(), QStringLiteral("001"));
    EXPECT_FALSE(ok->isEnabled());  // no name yet

    Type(QStringLiteral("a7"));  // only digits go in; the selected "001" is replaced
    EXPECT_EQ(fnr->text(), QStringLiteral("7"));
    // Removes the "7" so that the number can be entered with its leading zeros; otherwise the new
    // digits would be put behind it.
    Key(Qt::Key_Backspace);
    Type(QStringLiteral("007"));
    Key(Qt::Key_Return);  // Enter moves on: the year list
    ASSERT_EQ(Focus(), Child<QComboBox>(&window, "CbLAST_YEAR"));
    // One step down lands on the year before the current one; the LAST_YEAR value and the table
    // name checked at the end depend on this single step.
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    Type(QStringLiteral("Müller & Söhne"));
    EXPECT_TRUE(ok->isEnabled());
    Key(Qt::Key_Return);
    Type(QStringLiteral("Rechtsanwälte"));
    Key(Qt::Key_Return);
    // The second Return in a row passes over a field that is left empty, between the second name
    // line and the street.
    Key(Qt::Key_Return);
    Type(QStringLiteral("Maria-Theresien-Straße 1"));
    Key(Qt::Key_Return);
    Type(QStringLiteral("6020x"));  // four digits at most, letters not at all
    Key(Qt::Key_Return);
    Type(QStringLiteral("Innsbruck"));
    // Five steps from the town reach the month list, so the four stops in between keep what they
    // had.
    for (int i = 0; i < 5; ++i) Key(Qt::Key_Return);
    ASSERT_EQ(Focus(), Child<QComboBox>(&window, "cbxBilMon"));
    for (int i = 0; i < 6; ++i) Key(Qt::Key_Up);  // Dezember -> Juni
    EXPECT_EQ(Child<QComboBox>(&window, "cbxBilMon")->currentText(), QStringLiteral("Juni"));
    Screenshot(&window, "TFmManSt-neu.png");
    // F12 accepts the form from the month list, without the focus ever reaching the Ok button.
    Key(Qt::Key_F12);

    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('|').toStdString();
    EXPECT_EQ(editor->Result(), QStringLiteral("007"));
    // Reads the record back from the file by SQL, so the checks cover what was written and not
    // what the editor still holds in memory.
    const xbase::sql::Result r =
        Sql(QStringLiteral("SELECT fnr, firma, firma_2, strasse, plz, ort, bilan_mon, last_year "
                           "FROM \"EAFSTAXY.DBF\""));
    ASSERT_EQ(r.RowCount(), 1u);
    EXPECT_EQ(r.At(0, "FNR").Text(), "007");
    EXPECT_EQ(r.At(0, "FIRMA").Text(), "Müller & Söhne");
    EXPECT_EQ(r.At(0, "FIRMA_2").Text(), "Rechtsanwälte");
    EXPECT_EQ(r.At(0, "STRASSE").Text(), "Maria-Theresien-Straße 1");
    EXPECT_EQ(r.At(0, "PLZ").Text(), "6020");
    EXPECT_EQ(r.At(0, "ORT").Text(), "Innsbruck");
    // The month is stored right-aligned in two places: Juni becomes " 6", not "6" or "06".
    EXPECT_EQ(r.At(0, "BILAN_MON").Text(), " 6");
    EXPECT_EQ(r.At(0, "LAST_YEAR").Text(), QString::number(kYear - 1).toStdString());
    // Saving a new client also creates its directory and the asset table of the chosen year, not
    // just the master record.
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("007/") +
                                  AssetTableName(QStringLiteral("007"), kYear - 1)));
}

// Client 001 exists from the start, so the proposed number is 002 and typing 001 is a duplicate.
TEST_F(ClientWindowsTest, TheNumberIsCheckedWhenTheFieldIsLeft) {
    AddClient(QStringLiteral("001"), QStringLiteral("Erster"));
    auto editor = Editor(true);
    TFmManSt window(*editor, prompt);
    Show(window);
    auto* fnr = Child<QLineEdit>(&window, "EdFNR");
    EXPECT_EQ(fnr->text(), QStringLiteral("002"));
    const struct {
        const char* typed;
        const char* error;
    } cases[] = {
        {"000", "Die Mandantennummer muß zwischen 001 und 999 liegen"},
        {"001", "Die Mandantennummer '001' wurde bereits vergeben"},
        {"", nullptr},  // empty: the focus stays without a word
    };
    for (const auto& c : cases) {
        // Cleared in each round because the comparison below is with the whole list; a message
        // left from the previous case would fail this one.
        prompt.errors.clear();
        fnr->setFocus();
        fnr->selectAll();
        Key(Qt::Key_Delete);
        Type(QLatin1String(c.typed));
        Key(Qt::Key_Tab);
        // The event loop runs for up to a second here, so a focus that comes back only after the
        // Tab key has been handled counts as well.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Focus() == fnr; }, 1000)) << c.typed;
        // A null error stands for an empty list, so the case without input also fails if some
        // message does appear.
        EXPECT_EQ(prompt.errors, c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList())
            << c.typed;
    }
    // The Down key shows the numbers given so far and leaves the field as it is.
    AddClient(QStringLiteral("003"), QStringLiteral("Dritter"));
    fnr->setFocus();
    fnr->setText(QStringLiteral("00"));
    QStringList listed;
    // Must be queued before the Down key is sent: the list holds that call until it is closed, and
    // the timer fires from the event loop running meanwhile. That also keeps the reference to
    // `listed` valid.
    QTimer::singleShot(0, [&listed] {
        auto* list = qobject_cast<TFmWahl*>(QApplication::activePopupWidget());
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->RecordCount(); ++row)
            listed << list->Grid()->model()->index(row, 0).data().toString();
        // Return closes the list with the first row current, yet the field must still read "00"
        // afterwards: here the list only informs and does not fill in a number.
        QTest::keyClick(list->Grid(), Qt::Key_Return);
    });
    Key(Qt::Key_Down);
    // 002 is missing because it was only ever proposed; the master holds 001 and 003.
    EXPECT_EQ(listed, (QStringList{"001", "003"}));
    EXPECT_EQ(fnr->text(), QStringLiteral("00"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Focus() == fnr; }, 1000));
    // Selects the "00" so that the next number typed replaces it instead of being added to it.
    fnr->selectAll();
    prompt.errors.clear();

    // A free number lets the focus go on.
    Type(QStringLiteral("005"));
    Key(Qt::Key_Tab);
    // Gives a focus that is sent back late the time to arrive. Checked at once, the next line
    // could pass although the number had been refused.
    QTest::qWait(20);
    EXPECT_NE(Focus(), fnr);
    EXPECT_TRUE(prompt.errors.isEmpty());

    // Ok checks again, even when the number was not left (F12 in the field).
    fnr->setFocus();
    fnr->selectAll();
    Type(QStringLiteral("001"));
    // Set directly and not typed, so the focus stays in the number field and its check on leaving
    // does not run before F12. The name is needed because Ok is disabled without one.
    Child<QLineEdit>(&window, "EdFIRMA")->setText(QStringLiteral("Zweiter"));
    Key(Qt::Key_F12);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(prompt.errors.last(),
              QStringLiteral("Die Mandantennummer '001' wurde bereits vergeben"));
    // Still the two records added above, 001 and 003: the refused save has appended nothing.
    EXPECT_EQ(CountRecords(master), 2);
    // AddClient writes a master record without a directory, so a directory 001 could only come
    // from the editor having gone on to create the client.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("001")));
}

TEST_F(ClientWindowsTest, CancelOnAnEmptyMasterAsks) {
    auto editor = Editor(true);
    TFmManSt window(*editor, prompt);
    Show(window);
    // Answers are used up in order: No to the question after Esc keeps the window open, Yes to the
    // one after the Cancel button closes it.
    prompt.answers = {false, true};
    Key(Qt::Key_Escape);  // Esc in the number field: Cancel
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Focus(), Child<QLineEdit>(&window, "EdFNR"));
    Child<QPushButton>(&window, "BnCancel")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    // The same text twice shows that Esc and the button both ask, and that neither asks more than
    // once.
    EXPECT_EQ(
        prompt.questions,
        QStringList(2, QStringLiteral("Kein Mandant angelegt !\r\nZurück zum Hauptfenster ?")));
    // The master is still the only entry of the data root, so giving up leaves no client directory
    // behind.
    EXPECT_EQ(Entries(root), QStringList{QStringLiteral("EAFSTAXY.DBF")});
}

TEST_F(ClientWindowsTest, EditingAnExistingClient) {
    AddClient(QStringLiteral("001"), QStringLiteral("Erster"), QStringLiteral("bilan_mon, curr"),
              QStringLiteral("' 6', 'EUR'"));
    AddClient(QStringLiteral("002"), QStringLiteral("Zweiter"), QStringLiteral("strasse"),
              QStringLiteral("'Museumstraße 5'"));
    // Opens client 001 in number order with two years in the main window's list; it is the second
    // year that locks the closing month below.
    auto editor = Editor(false, QStringLiteral("001"), QStringLiteral("FNR"), 2);
    int saves = 0;
    // Counts completed saves, to tell a save made by moving to the next record from one made by
    // closing the window.
    editor->afterSave = [&saves] { ++saves; };
    TFmManSt window(*editor, prompt);
    Show(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mandantenstamm bearbeiten"));
    EXPECT_FALSE(Child<QLineEdit>(&window, "EdFNR")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(&window, "CbLAST_YEAR")->isVisible());
    EXPECT_FALSE(Child<QLabel>(&window, "LbLAST_YEAR")->isVisible());
    EXPECT_FALSE(Child<QComboBox>(&window, "cbxBilMon")->isEnabled());  // two years
    EXPECT_EQ(Child<QComboBox>(&window, "cbxBilMon")->currentText(), QStringLiteral("Juni"));
    EXPECT_EQ(Child<QLabel>(&window, "PnTop")->text(), QStringLiteral("Erster  "));
    // The text in the brackets is the listHint of the editor setup, including its outer spaces;
    // the position and count before it come from the records.
    EXPECT_EQ(Child<QStatusBar>(&window, "stBar")->currentMessage(),
              QStringLiteral("  1 von 2 ( Nach \"Mandantennummer\" sortiert )"));
    EXPECT_EQ(Focus(), Child<QLineEdit>(&window, "EdFIRMA"));
    EXPECT_EQ(Child<QLineEdit>(&window, "EdFIRMA")->toolTip(),
              QStringLiteral(" Mandantenname (max. 30 Zeichen) "));

    Type(QStringLiteral("Erster & Co"));  // the name was selected on entering
    // Moving on saves the changed record first, without a question. Without that save the new name
    // would be lost, and the column check at the end would still find "Erster".
    Child<QToolButton>(&window, "BnNext")->click();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(Child<QLineEdit>(&window, "EdSTRASSE")->text(), QStringLiteral("Museumstraße 5"));
    // Ten characters cover just the position, "  2 von 2 ", and leave out the sort hint already
    // compared in full above.
    EXPECT_EQ(Child<QStatusBar>(&window, "stBar")->currentMessage().left(10),
              QStringLiteral("  2 von 2 "));
    Screenshot(&window, "TFmManSt.png");
    Key(Qt::Key_F12);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The result is the client shown when the window closes, 002, and not the one it was opened
    // with.
    EXPECT_EQ(editor->Result(), QStringLiteral("002"));
    EXPECT_EQ(Column(QStringLiteral("firma")), (QStringList{"Erster & Co", "Zweiter"}));
}

// Gives the lists a visible window with an edit to open from. The host owns the edit as its child,
// so the pointer must not be deleted.
class LookupListTest : public ClientWindowsTest {
protected:
    void SetUp() override {
        ClientWindowsTest::SetUp();
        host.resize(300, 100);
        edit = new QLineEdit(&host);
        edit->setGeometry(10, 10, 120, 22);
        Show(host);
    }
    void AddClients(int n) {
        // Numbers are padded to three digits, so i = 7 gives "007" and "Mandant 7". Counting
        // starts at 001 on every call.
        for (int i = 1; i <= n; ++i)
            AddClient(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')),
                      QStringLiteral("Mandant %1").arg(i));
    }
    // The rows the list shows completely.
    static int VisibleRows(QTableView* grid) {
        int rows = 0;
        const int height = grid->viewport()->height();
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            // A row counts only if its lower edge lies within the viewport, so a row cut off at
            // the bottom does not. Use it with the list at its top: rows scrolled out above have
            // negative positions and would pass the test too.
            if (grid->rowViewportPosition(row) + grid->rowHeight(row) <= height) ++rows;
        }
        return rows;
    }
    QWidget host;
    QLineEdit* edit = nullptr;
};

// Nine is the smallest count that goes beyond the eight rows the list shows, so together with the
// eight-record test it pins the limit from both sides.
TEST_F(LookupListTest, NineRecordsShowEightAndAScrollBar) {
    AddClients(9);
    TFmWahl list(edit);
    ASSERT_EQ(list.Load(master, QStringLiteral("FNR,FIRMA"), QString(), QStringLiteral("FNR")), 9);
    list.PlaceAt(edit);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QTableView* grid = list.Grid();
    EXPECT_EQ(VisibleRows(grid), 8);
    EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
    // Headings and widths follow from the field names alone, which is why FIRMA reads
    // "Lieferfirma" here although the table holds clients.
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("MNr"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Lieferfirma"));
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(0), 35);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), 216);
    // Directly below the edit.
    EXPECT_EQ(list.pos(), edit->mapToGlobal(QPoint(0, edit->height())));

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End);
    EXPECT_EQ(list.CurrentKey(), QStringLiteral("009"));
    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_EQ(list.CurrentKey(), QStringLiteral("001"));
    // From the first record, one step down and Return must give 002. The key is still readable
    // after the list has closed.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.CurrentKey(), QStringLiteral("002"));
}

TEST_F(LookupListTest, EightRecordsNeedNoScrollBar) {
    AddClients(8);
    TFmWahl list(edit);
    ASSERT_EQ(list.Load(master, QStringLiteral("FNR,FIRMA"), QString(), QStringLiteral("FNR")), 8);
    list.PlaceAt(edit);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(VisibleRows(list.Grid()), 8);
    EXPECT_FALSE(list.Grid()->verticalScrollBar()->isVisible());
    // Esc closes the list as rejected, which is how a caller can tell it from a choice.
    QTest::keyClick(list.Grid(), Qt::Key_Escape);
    EXPECT_EQ(list.result(), QDialog::Rejected);
}

TEST_F(LookupListTest, ChooseOpensOnlyWithSomethingToChoose) {
    const QString fields = QStringLiteral("FNR,FIRMA");
    // An empty master or a missing table gives an empty result without a window. No timer is
    // queued for these calls, so a list that did open would hold the test.
    EXPECT_FALSE(TFmWahl::Choose(edit, master, fields, QString(), QStringLiteral("FNR")));
    EXPECT_FALSE(TFmWahl::Choose(&host, master, fields, QString(), QStringLiteral("FNR")));
    EXPECT_FALSE(TFmWahl::Choose(edit, root + QStringLiteral("FEHLT.DBF"), fields, QString(),
                                 QStringLiteral("FNR")));
    AddClients(1);
    EXPECT_EQ(TFmWahl::Choose(edit, master, fields, QString(), QStringLiteral("FNR")),
              QStringLiteral("001"));  // one record: no window
    AddClients(3);
    QTimer::singleShot(0, [] {
        auto* list = qobject_cast<TFmWahl*>(QApplication::activePopupWidget());
        ASSERT_NE(list, nullptr);
        QTest::keyClick(list->Grid(), Qt::Key_End);
        // The Enter key of the number pad chooses just as Return does in the other list tests.
        QTest::keyClick(list->Grid(), Qt::Key_Enter);
    });
    EXPECT_EQ(TFmWahl::Choose(edit, master, fields, QString(), QStringLiteral("FNR")),
              QStringLiteral("003"));
}

TEST_F(LookupListTest, TextValueLookupFillsTheEdit) {
    AddYear(QStringLiteral("001"), 2024);
    const QString dir = root + QStringLiteral("001/");
    const QString table = dir + AssetTableName(QStringLiteral("001"), 2024);
    int n = 0;
    // "Bau AG" is there twice to show that a value is listed once, and "Anker" to show that names
    // with another first letter drop out.
    for (const char* firma : {"Bau AG", "Berger", "Bau AG", "Anker"})
        Sql(SqlFormat("INSERT INTO \"%s\" (invent_nr, firma) VALUES ('%s', '%s')",
                      {FileNameOf(table), QString::number(++n), QString::fromUtf8(firma)}),
            dir);
    // A single character works as a filter on the first letter whatever its case, so "b" leaves
    // "Bau AG" and "Berger".
    edit->setText(QStringLiteral("b"));
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        auto* list = qobject_cast<TFmWahl*>(QApplication::activePopupWidget());
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->RecordCount(); ++row)
            shown << list->Grid()->model()->index(row, 0).data().toString();
        QTest::keyClick(list->Grid(), Qt::Key_Down);
        QTest::keyClick(list->Grid(), Qt::Key_Return);
    });
    EXPECT_TRUE(LookupTextValue(edit, table, QStringLiteral("FIRMA")));
    EXPECT_EQ(shown, (QStringList{"Bau AG", "Berger"}));
    EXPECT_EQ(edit->text(), QStringLiteral("Berger"));
    // The value filled in is selected completely, so typing on would replace it.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("Berger"));
}

TEST_F(ClientWindowsTest, ClientChoiceDialog) {
    ClientChoiceRequest request;
    request.fields = QStringLiteral("FIRMA,FNR");
    request.caption = QStringLiteral("Mandantenstamm löschen");
    request.okCaption = QStringLiteral("&Löschen");
    // The dialog shows the rows in the order given, here by name, so the numbers are deliberately
    // out of sequence.
    const QList<ChosenClient> rows = {{"002", "Anton"}, {"001", "Berta"}, {"003", "Cäsar"}};
    TFmWahlFNR dialog(request, rows);
    Show(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Mandantenstamm löschen"));
    EXPECT_EQ(dialog.BnOk()->text(), QStringLiteral("&Löschen"));
    EXPECT_EQ(dialog.BnCancel()->text(), QStringLiteral("Abbrechen"));
    QTableView* grid = dialog.Grid();
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Mandantenbezeichnung"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("MNr"));
    // Masked with the one flag under test, so a vertical alignment in the same value does not
    // disturb the comparison.
    EXPECT_EQ(grid->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHCenter,
              Qt::AlignHCenter);
    EXPECT_EQ(Focus(), grid);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The result is an index into the rows passed in, counted from 0: two steps down from the
    // first row give 2, the entry "003".
    EXPECT_EQ(dialog.CurrentRow(), 2);

    // Esc needs a dialog of its own, because the first one has already been accepted.
    TFmWahlFNR second(request, rows);
    Show(second);
    Key(Qt::Key_Escape);
    EXPECT_EQ(second.result(), QDialog::Rejected);
}

// Prepares one client with a year of tables and a password store on the same data root. The
// dialogs and the checks share this store, so what a dialog saves can be read at once through
// Store().
class PasswordWindowTest : public ClientWindowsTest {
protected:
    void SetUp() override {
        ClientWindowsTest::SetUp();
        AddClient(QStringLiteral("001"), QStringLiteral("Geheim GmbH"));
        AddYear(QStringLiteral("001"), 2024);
        m_store = std::make_unique<PasswordStore>(root, kFast);
        ini = root + QStringLiteral("001/DAT001.INI");
    }
    // The stored password is read when the dialog is built, so a test has to store one before
    // calling this. The caller owns the dialog and can look at its widgets after it has closed.
    std::unique_ptr<TFmPassw> Dialog(PasswordMode mode) {
        auto dialog = std::make_unique<TFmPassw>(
            *m_store, QStringLiteral("001"), Store().Stored(QStringLiteral("001")),
            QStringLiteral("[001] Geheim GmbH"), mode, ini, prompt);
        Show(*dialog);
        return dialog;
    }
    const PasswordStore& Store() const { return *m_store; }

    std::unique_ptr<PasswordStore> m_store;
    QString ini;
};

TEST_F(PasswordWindowTest, CheckingThePassword) {
    Store().Store(QStringLiteral("001"), QStringLiteral("SESAM1"));
    auto dialog = Dialog(PasswordMode::Check);
    auto* pages = Child<QTabWidget>(dialog.get(), "PgPassw");
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Passwort"));
    EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("  Passwort überprüfen  "));
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(Child<QWidget>(dialog.get(), "TsEdit"))));
    auto* edit = Child<QLineEdit>(dialog.get(), "EdPassw");
    auto* ok = Child<QPushButton>(dialog.get(), "BnCheckOk");
    auto* error = Child<QLabel>(dialog.get(), "LbCheckError");
    EXPECT_EQ(Focus(), edit);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->maxLength(), 12);
    EXPECT_FALSE(ok->isEnabled());

    Type(QStringLiteral("sesam0z2"));  // "0" and "z" cannot be typed; the rest in capitals
    EXPECT_EQ(edit->text(), QStringLiteral("SESAM2"));
    Key(Qt::Key_Return);  // on to "&OK"
    EXPECT_EQ(Focus(), ok);
    Key(Qt::Key_Return);
    // A wrong password keeps the window open, empties the field, shows the message and returns the
    // focus, so the next try can be typed straight away.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Ungültiges Passwort"));
    EXPECT_EQ(Focus(), edit);

    // Small letters are enough, since the field turns them into the capitals that were stored.
    Type(QStringLiteral("sesam1"));
    ok->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->Result());

    auto closed = Dialog(PasswordMode::Check);
    Child<QPushButton>(closed.get(), "BnCheckClose")->click();
    // Closing without an entry counts as not passed, although nothing wrong was typed.
    EXPECT_FALSE(closed->Result());
    // Without a password nothing is asked.
    Store().Store(QStringLiteral("001"), QString());
    EXPECT_TRUE(AskOrEditPassword(root, QStringLiteral("001"), QString(), PasswordMode::Check,
                                  prompt, nullptr, kFast));
}

TEST_F(PasswordWindowTest, SettingChangingAndRemoving) {
    // No password yet: the empty old password matches.
    auto dialog = Dialog(PasswordMode::Edit);
    auto* pages = Child<QTabWidget>(dialog.get(), "PgPassw");
    EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("  Passwort vergeben  "));
    auto* ok = Child<QPushButton>(dialog.get(), "BnEditOk");
    auto* oldEdit = Child<QLineEdit>(dialog.get(), "EdOld");
    auto* newEdit = Child<QLineEdit>(dialog.get(), "EdNew");
    auto* confirm = Child<QLineEdit>(dialog.get(), "EdConfirm");
    EXPECT_EQ(Focus(), oldEdit);
    EXPECT_FALSE(ok->isEnabled());
    Key(Qt::Key_Return);
    EXPECT_EQ(Focus(), newEdit);
    EXPECT_FALSE(ok->isEnabled());
    Type(QStringLiteral("neu1"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Focus(), confirm);
    EXPECT_TRUE(ok->isEnabled());
    Type(QStringLiteral("neu2"));
    Key(Qt::Key_Return);  // on to "&OK", which stays usable
    EXPECT_EQ(Focus(), ok);
    Key(Qt::Key_Return);
    // They differ: both cleared, nothing stored.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(newEdit->text().isEmpty());
    EXPECT_TRUE(confirm->text().isEmpty());
    EXPECT_EQ(Focus(), newEdit);
    EXPECT_TRUE(Store().Stored(QStringLiteral("001")).isEmpty());

    // The two spellings agree because both fields turn input into capitals; the password kept is
    // "NEU1".
    Type(QStringLiteral("neu1"));
    Key(Qt::Key_Return);
    Type(QStringLiteral("NEU1"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Kept for comparison further down, where a refused change must leave exactly this value in
    // place.
    const QString stored = Store().Stored(QStringLiteral("001"));
    EXPECT_TRUE(Store().Matches(stored, QStringLiteral("NEU1")));

    // Changing needs the old one: a wrong one is cleared when it is left.
    auto change = Dialog(PasswordMode::Edit);
    // Points the variable at the second dialog; the first one still exists, and its fields would
    // otherwise be addressed by mistake.
    oldEdit = Child<QLineEdit>(change.get(), "EdOld");
    auto* error = Child<QLabel>(change.get(), "LbEditError");
    Type(QStringLiteral("alt"));
    Key(Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Focus() == oldEdit; }, 1000));
    EXPECT_TRUE(oldEdit->text().isEmpty());
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Ungültiges Passwort"));

    // "&OK" checks the old password again, however it got there.
    oldEdit->setText(QStringLiteral("ALT"));
    Child<QLineEdit>(change.get(), "EdNew")->setText(QStringLiteral("X"));
    Child<QLineEdit>(change.get(), "EdConfirm")->setText(QStringLiteral("X"));
    Child<QLineEdit>(change.get(), "EdConfirm")->setFocus();
    Child<QPushButton>(change.get(), "BnEditOk")->click();
    EXPECT_TRUE(change->isVisible());
    EXPECT_EQ(Store().Stored(QStringLiteral("001")), stored);

    // The right old password and an empty new one remove the protection.
    oldEdit->setFocus();
    Type(QStringLiteral("neu1"));
    // Two empty fields agree with each other, so they pass as a new password and the stored one
    // becomes empty.
    Child<QLineEdit>(change.get(), "EdNew")->clear();
    Child<QLineEdit>(change.get(), "EdConfirm")->clear();
    Child<QLineEdit>(change.get(), "EdConfirm")->setFocus();
    Child<QPushButton>(change.get(), "BnEditOk")->click();
    EXPECT_EQ(change->result(), QDialog::Accepted);
    EXPECT_TRUE(Store().Stored(QStringLiteral("001")).isEmpty());
}

TEST_F(PasswordWindowTest, HiddenTypingIsKeptPerClient) {
    {
        // The inner block destroys this dialog before the settings file is read and a second
        // dialog is opened, so the choice can only have survived through the file.
        auto dialog = Dialog(PasswordMode::Edit);
        auto* hidden = Child<QCheckBox>(dialog.get(), "ckbPassChar");
        EXPECT_FALSE(hidden->isChecked());
        EXPECT_EQ(Child<QLineEdit>(dialog.get(), "EdNew")->echoMode(), QLineEdit::Normal);
        hidden->click();
        EXPECT_EQ(Child<QLineEdit>(dialog.get(), "EdNew")->echoMode(), QLineEdit::Password);
        // Shown by hand for the picture only; no wrong password was entered.
        Child<QLabel>(dialog.get(), "LbEditError")->setVisible(true);
        Child<QLineEdit>(dialog.get(), "EdOld")->setFocus();
        Screenshot(dialog.get(), "TFmPassw.png");
        // Leaving with Cancel still keeps the check box, as it is a setting and not part of the
        // password change.
        Child<QPushButton>(dialog.get(), "BnEditCancel")->click();
    }
    // The default is false, so true can only come from an entry in the client's own file,
    // DAT001.INI.
    EXPECT_TRUE(IniRead(ini, QStringLiteral("FmPassw_ckbPassChar"), false).toBool());
    auto again = Dialog(PasswordMode::Edit);
    EXPECT_TRUE(Child<QCheckBox>(again.get(), "ckbPassChar")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(again.get(), "EdConfirm")->echoMode(), QLineEdit::Password);
}

}  // namespace
