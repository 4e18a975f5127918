/*
 * Shows one client record in a dialog and leaves the decisions to the ClientEditor. The
 * constructor prepares the controls and fills them with ShowRecord. Before the navigator moves or
 * Ok saves, CollectRecord writes the controls back into the editor's fields, and ShowRecord then
 * displays what the editor holds. Moving, saving and cancelling go through Run, which turns an
 * exception into a message and keeps the window open.
 */
#include "clients/ui/TFmManSt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>
#include <exception>

#include "clients/ClientEditor.h"
#include "clients/ClientPrompt.h"
#include "clients/ui/TFmWahl.h"
#include "shell/ui/WindowHelpers.h"
#include "store/UserError.h"
#include "ui_TFmManSt.h"

namespace tavo {

namespace {

// Ties an edit to its record field and its hint. `edit` is a pointer to member, so one constant
// table serves every window: ui.*b.edit yields the control of that window.
struct EditBinding {
    TClrEdit* Ui::TFmManSt::*edit;
    const char* field;
    const char* hint;
};

// The edits of the page, their fields and their hints.
const EditBinding kEdits[] = {
    {&Ui::TFmManSt::EdFIRMA, "FIRMA", " Mandantenname (max. 30 Zeichen) |"},
    {&Ui::TFmManSt::EdFIRMA_2, "FIRMA_2",
     " zusätzliche Angabe (z.B. Rechtsanwalt) \r (max. 30 Zeichen) |"},
    {&Ui::TFmManSt::EdFIRMA_3, "FIRMA_3", " weitere zusätzliche Angabe \r (max. 30 Zeichen) |"},
    {&Ui::TFmManSt::EdSTRASSE, "STRASSE", " Straße des Mandanten |"},
    {&Ui::TFmManSt::EdPLZ, "PLZ", " Postleitzahl |"},
    {&Ui::TFmManSt::EdORT, "ORT", " Ort des Mandanten |"},
    {&Ui::TFmManSt::EdFI_NR, "FI_NR", "Nummer des Finanzamtes (auf einem Bescheid nachsehen)|"},
    {&Ui::TFmManSt::EdFI_AMT, "FI_AMT", "Finanzamt (z.B. Innsbruck)"},
    {&Ui::TFmManSt::EdSTNR, "STNR", "Steuernummer (z.B. 912/7894)|"},
    {&Ui::TFmManSt::EdREF, "REF", "Referat (zB. 04)|"},
};

// A UserError carries its own text; for other exceptions what() is read as UTF-8.
QString ErrorText(const std::exception& e) {
    if (const auto* user = dynamic_cast<const UserError*>(&e)) return user->Message();
    return QString::fromStdString(e.what());
}

}  // namespace

// The editor must be open already. SetUpControls comes first, because ShowRecord looks up the year
// and the month in the lists it fills.
TFmManSt::TFmManSt(ClientEditor& editor, ClientPrompt& prompt, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFmManSt>()), m_editor(editor), m_prompt(prompt) {
    m_ui->setupUi(this);
    SetUpControls();
    ShowRecord();
}

// Defined here, where Ui::TFmManSt is a complete type; the unique_ptr cannot delete it from the
// header's forward declaration.
TFmManSt::~TFmManSt() = default;

void TFmManSt::SetUpControls() {
    Ui::TFmManSt& ui = *m_ui;
    setWindowTitle(m_editor.Caption());
    for (const EditBinding& b : kEdits) {
        ApplyHint(ui.*b.edit, QString::fromUtf8(b.hint));
        (ui.*b.edit)->installEventFilter(this);
    }
    // Zero to three digits: the empty text is valid too, so the field can be cleared.
    ui.EdFNR->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this));
    ui.EdPLZ->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), this));
    // These controls are not in kEdits but need the filter as well, or Enter would not move on
    // from them.
    for (QWidget* w : {static_cast<QWidget*>(ui.EdFNR), static_cast<QWidget*>(ui.CbLAST_YEAR),
                       static_cast<QWidget*>(ui.cbxBilMon)})
        w->installEventFilter(this);

    for (const int year : m_editor.YearChoices()) ui.CbLAST_YEAR->addItem(QString::number(year));
    // The item shows the name and carries the value that is compared with and stored in BILAN_MON.
    for (const auto& [value, name] : ClosingMonthItems()) ui.cbxBilMon->addItem(name, value);

    const bool isNew = m_editor.IsNew();
    ui.EdFNR->setEnabled(isNew);
    // The number of a client being edited stays readable.
    ui.EdFNR->SetFontDisableColor(QColor(Qt::black));
    ui.LbLAST_YEAR->setVisible(isNew);
    ui.CbLAST_YEAR->setVisible(isNew);
    ui.PnNav->setVisible(m_editor.NavigatorVisible());
    ui.cbxBilMon->setEnabled(m_editor.MonthListEnabled());

    ui.BnFirst->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    ui.BnPrior->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    ui.BnNext->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    ui.BnLast->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    // Positions count from 0: with 5 clients the last button asks for position 4.
    connect(ui.BnFirst, &QToolButton::clicked, this, [this] { Move(0); });
    connect(ui.BnPrior, &QToolButton::clicked, this, [this] { Move(m_editor.Position() - 1); });
    connect(ui.BnNext, &QToolButton::clicked, this, [this] { Move(m_editor.Position() + 1); });
    connect(ui.BnLast, &QToolButton::clicked, this, [this] { Move(m_editor.Count() - 1); });

    // An action's shortcut works in the window only once the action belongs to a widget there.
    addAction(ui.AcMaOk);
    connect(ui.AcMaOk, &QAction::triggered, this, &TFmManSt::accept);
    connect(ui.BnOk, &QPushButton::clicked, this, &TFmManSt::accept);
    connect(ui.BnCancel, &QPushButton::clicked, this, &TFmManSt::reject);
    connect(ui.EdFNR, &QLineEdit::textChanged, this, &TFmManSt::UpdateOk);
    connect(ui.EdFIRMA, &QLineEdit::textChanged, this, &TFmManSt::UpdateOk);
    connect(ui.EdFNR, &TBtnEdit::BtnClick, this, &TFmManSt::OpenNumberLookup);
}

void TFmManSt::ShowRecord() {
    Ui::TFmManSt& ui = *m_ui;
    const ClientFields& f = m_editor.Fields();
    ui.EdFNR->setText(f.Text("FNR"));
    for (const EditBinding& b : kEdits) (ui.*b.edit)->setText(f.Text(b.field));
    // A year that is not in the list gives -1, which leaves the box without a selection.
    ui.CbLAST_YEAR->setCurrentIndex(ui.CbLAST_YEAR->findText(f.Text("LAST_YEAR")));
    // Values are compared without surrounding blanks, so " 6" finds "6"; without a match the index
    // stays -1 and no month is selected.
    int month = -1;
    for (int i = 0; i < ui.cbxBilMon->count(); ++i) {
        if (ui.cbxBilMon->itemData(i).toString().trimmed() == f.Text("BILAN_MON").trimmed())
            month = i;
    }
    ui.cbxBilMon->setCurrentIndex(month);
    ui.PnTop->setText(m_editor.TopPanelText());
    ui.stBar->showMessage(m_editor.StatusText());
    for (QToolButton* b : {ui.BnFirst, ui.BnPrior, ui.BnNext, ui.BnLast})
        b->setEnabled(m_editor.NavigatorEnabled());
    // Needed although textChanged is connected, because setting an unchanged text sends no signal.
    UpdateOk();
}

void TFmManSt::CollectRecord() {
    Ui::TFmManSt& ui = *m_ui;
    ClientFields& f = m_editor.Fields();
    // Number and year are taken over only for a new client; for an existing one they are never
    // written.
    if (m_editor.IsNew()) {
        f.SetText("FNR", ui.EdFNR->text().trimmed());
        if (ui.CbLAST_YEAR->currentIndex() >= 0)
            f.SetText("LAST_YEAR", ui.CbLAST_YEAR->currentText());
    }
    for (const EditBinding& b : kEdits) {
        const QString text = (ui.*b.edit)->text();
        // Only a changed text is written, so untouched fields see no SetText.
        if (text != f.Text(b.field)) f.SetText(b.field, text);
    }
    // Without a selection, as after an unknown month, the stored value stays instead of being
    // overwritten with an empty one.
    if (ui.cbxBilMon->currentIndex() >= 0) {
        const QString month = ui.cbxBilMon->currentData().toString();
        // " 6" and "6" count as equal here, so the stored spelling stays when the month is the
        // same.
        if (month.trimmed() != f.Text("BILAN_MON").trimmed()) f.SetText("BILAN_MON", month);
    }
}

// Button and action are switched together, because the shortcut reaches the action without the
// button, and accept asks the action.
void TFmManSt::UpdateOk() {
    const bool ok = ClientEditor::OkEnabled(m_ui->EdFNR->text(), m_ui->EdFIRMA->text());
    m_ui->BnOk->setEnabled(ok);
    m_ui->AcMaOk->setEnabled(ok);
}

// After an exception whatever the step was to set keeps its earlier value; accept and reject rely
// on this with `close` starting as false.
bool TFmManSt::Run(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        m_prompt.ShowError(ErrorText(e));
        return false;
    }
}

// Collects first, so that the typed values reach the editor before it leaves the record. When the
// move fails the controls are not refilled and keep the input.
void TFmManSt::Move(int position) {
    CollectRecord();
    if (Run([this, position] { m_editor.MoveTo(position); })) ShowRecord();
}

void TFmManSt::accept() {
    // accept can be called directly, not just by the button, so the condition for Ok is asked
    // again.
    if (!m_ui->AcMaOk->isEnabled()) return;
    CollectRecord();
    bool close = false;
    Run([this, &close] { close = m_editor.Ok(); });
    if (close) {
        QDialog::accept();
        return;
    }
    // Reached when the editor refuses or the step failed: shows the editor's fields, which already
    // hold the collected input.
    ShowRecord();
    FocusNumber();
}

// Does not collect the controls, so text typed since the last collection never reaches the editor.
// When the editor does not allow closing, the window stays open.
void TFmManSt::reject() {
    bool close = false;
    Run([this, &close] { close = m_editor.Cancel(); });
    if (close) {
        QDialog::reject();
        return;
    }
    FocusNumber();
}

void TFmManSt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // For an existing client the number edit is disabled, so the focus starts on the name.
    if (m_editor.IsNew())
        FocusNumber();
    else
        FocusIfPossible(m_ui->EdFIRMA);
}

void TFmManSt::FocusNumber() {
    FocusIfPossible(m_ui->EdFNR);
}

void TFmManSt::CheckNumberAfterLeaving() {
    // The call comes from a timer; by then the window may have closed.
    if (!isVisible() || !m_editor.IsNew()) return;
    // Leaving towards a button (Ok, Abbruch) does not check: those decide themselves.
    QWidget* focus = QApplication::focusWidget();
    // Focus that has come back to the number means that it was not left after all.
    if (focus == m_ui->EdFNR || qobject_cast<QAbstractButton*>(focus)) return;
    if (!m_editor.CheckNumber(m_ui->EdFNR->text())) FocusNumber();
}

void TFmManSt::OpenNumberLookup() {
    // Shows the numbers given so far; the field stays as it is.
    TFmWahl::Choose(m_ui->EdFNR, m_editor.MasterPath(), QStringLiteral("FNR,FIRMA"), QString(),
                    QStringLiteral("FNR"));
}

bool TFmManSt::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true ends the key here, so Enter moves through the fields instead of pressing
        // a default button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (watched == m_ui->EdFNR && key->key() == Qt::Key_Down) {
            OpenNumberLookup();
            return true;
        }
    }
    // A popup, such as the context menu, takes the focus only for a while and does not count as
    // leaving. The timer of 0 ms lets the focus change finish before the check, which may set the
    // focus back; with `this` as context it lapses when the window is destroyed.
    if (watched == m_ui->EdFNR && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        QTimer::singleShot(0, this, &TFmManSt::CheckNumberAfterLeaving);
    return QDialog::eventFilter(watched, event);
}

}  // namespace tavo
