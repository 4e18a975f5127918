/*
 * Shows the groups of a year in a grid with edit fields and passes the user's actions to a
 * GroupEditor, which holds the rows, the current row and the mode. Most commands go through Run,
 * which shows errors and then calls Refresh to redraw the window from the editor. The name and the
 * kind reach the editor at once, but a typed number waits in its field, marked as modified, until
 * StoreNumber hands it over. Closing passes through done(), where the editor may refuse.
 */
#include "register/ui/TFmGrupp.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>

#include "engine/ValuationSettings.h"
#include "register/ui/WindowCommands.h"
#include "shell/ui/TFormPosition.h"
#include "shell/ui/WindowHelpers.h"
#include "store/FileUtil.h"
#include "store/UserError.h"
#include "store/UserPrompt.h"
#include "ui_TFmGrupp.h"

namespace tavo {

// The model is built on the editor, so m_editor has to stay declared before m_model in the class.
TFmGrupp::TFmGrupp(const QString& groupTablePath, const QString& assetTablePath,
                   const QString& caption, const ValuationSettings& settings, UserPrompt& prompt,
                   QWidget* parent)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::TFmGrupp>()),
      m_prompt(prompt),
      m_editor(groupTablePath, assetTablePath, prompt),
      m_model(m_editor, settings) {
    m_ui->setupUi(this);
    SetUpTexts(caption);
    AddKindButtons(settings);
    SetUpGrid();
    AddStatusPanels(groupTablePath);
    ConnectSignals();

    m_editor.Open();
    Refresh();
    // After Open the editor may already be outside Browse; the user then starts in the number
    // field and not in the grid.
    if (m_editor.GetMode() == GroupEditor::Mode::Browse) {
        SelectCurrent();
        m_ui->grdGrp->setFocus();
    } else {
        m_ui->edtGRUPPEN_NR->setFocus();
    }
}

void TFmGrupp::SetUpTexts(const QString& caption) {
    setObjectName(QStringLiteral("FmGrupp"));
    new TFormPosition(this);
    m_ui->PnFNr->setText(caption);
    ApplyHint(m_ui->edtGRUPPEN_NR, QStringLiteral(" Gruppennummer 10 bis 999 "));
    ApplyHint(m_ui->edtG_BE, QStringLiteral("Bezeichnung (30 Zeichen)\rEingabe erforderlich|"));
    ApplyHint(m_ui->BnOk, QStringLiteral(" Eingabe bestätigen \r auch mit [Enter]-Taste |"));
    ApplyHint(m_ui->BnCancel, QStringLiteral(" Eingabe abbrechen \r auch mit [ESC]-Taste |"));
    ApplyHint(m_ui->BnClose, QStringLiteral(" Fenster schließen \r (auch mit Esc-Taste) |Fenster "
                                            "schließen (auch mit Esc-Taste)"));
}

// The kinds 1 to 7 as radio buttons, in two columns of four.
void TFmGrupp::AddKindButtons(const ValuationSettings& settings) {
    m_kinds = new QButtonGroup(this);
    // The cast relies on the form giving rgG_Z a grid layout.
    auto* kindLayout = static_cast<QGridLayout*>(m_ui->rgG_Z->layout());
    for (int k = 1; k <= 7; ++k) {
        auto* button = new QRadioButton(settings.KindText(k), m_ui->rgG_Z);
        button->setObjectName(QStringLiteral("rbnG_Z%1").arg(k));
        // The button id is the kind itself: ShowFields finds the button by it, and a click hands
        // it back to the editor as text.
        m_kinds->addButton(button, k);
        // Fills downwards: kind 4 gets row 3 of column 0, kind 5 row 0 of column 1, kind 7 row 2
        // of column 1.
        kindLayout->addWidget(button, (k - 1) % 4, (k - 1) / 4);
        button->installEventFilter(this);
    }
}

void TFmGrupp::SetUpGrid() {
    m_ui->grdGrp->setModel(&m_model);
    m_ui->grdGrp->verticalHeader()->hide();
    m_ui->grdGrp->horizontalHeader()->setStretchLastSection(false);
    m_ui->grdGrp->setColumnWidth(0, 70);
    m_ui->grdGrp->setColumnWidth(1, 260);
    m_ui->grdGrp->setColumnWidth(2, 280);
    m_ui->grdGrp->setColumnWidth(3, 50);
    m_ui->grdGrp->installEventFilter(this);
    // Has to follow setModel, which gives the view a new selection model.
    connect(m_ui->grdGrp->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Ends the circle in which Refresh selects the editor's row and the grid reports
                // that same row back.
                if (!current.isValid() || current.row() == m_editor.Current()) return;
                m_editor.SetCurrent(current.row());
                Refresh();
            });
    m_ui->edtGRUPPEN_NR->installEventFilter(this);
    m_ui->edtG_BE->installEventFilter(this);
}

void TFmGrupp::AddStatusPanels(const QString& groupTablePath) {
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(this);
        panel->setMinimumWidth(120);
        // The third panel takes the remaining width and shows the name of the group file.
        m_ui->StatusBar->addWidget(panel, i == 2 ? 1 : 0);
        if (i == 2) m_statusFile = panel;
    }
    m_statusFile->setText(FileNameOf(groupTablePath));
}

void TFmGrupp::ConnectSignals() {
    connect(m_ui->BnNew, &QPushButton::clicked, this, [this] { Run([this] { OnNew(); }); });
    connect(m_ui->BnEdit, &QPushButton::clicked, this, [this] { Run([this] { OnEdit(); }); });
    connect(m_ui->BnOk, &QPushButton::clicked, this, [this] { Run([this] { OnOk(); }); });
    connect(m_ui->BnDel, &QPushButton::clicked, this, [this] { Run([this] { OnDelete(); }); });
    // Not wrapped in Run, because OnCancel refreshes by itself and may close the window.
    connect(m_ui->BnCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_ui->BnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->grdGrp, &QTableView::doubleClicked, this, [this] { Run([this] { OnEdit(); }); });
    // textEdited reports only typing, so the setText in ShowFields does not come back here.
    connect(m_ui->edtG_BE, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editor.SetName(text);
        Refresh();
    });
    // The number is not passed on with each key: typing 120 goes through 1, which lies outside the
    // hinted range of 10 to 999. Refresh only brings the Ok button up to date.
    connect(m_ui->edtGRUPPEN_NR, &QLineEdit::textEdited, this, [this] { Refresh(); });
    connect(m_kinds, &QButtonGroup::idClicked, this,
            [this](int id) { m_editor.SetKind(QString::number(id)); });
    AddHelpKey(this, showHelp, kHelpTopic);
    AddWindowKey(this, Qt::Key_F12, this, [this] {
        // F12 acts only when the Ok button could be clicked as well.
        if (m_ui->BnOk->isVisible() && m_ui->BnOk->isEnabled()) Run([this] { OnOk(); });
    });
}

TFmGrupp::~TFmGrupp() = default;

// Refreshes after an error was shown too, so the window matches whatever state the command left in
// the editor.
void TFmGrupp::Run(const std::function<void()>& command) {
    RunShowingErrors(m_prompt, command);
    Refresh();
}

// Redraws everything that depends on the editor's mode. The model is reloaded first, because
// SelectCurrent at the end checks the row against the model's row count.
void TFmGrupp::Refresh() {
    const bool browse = m_editor.GetMode() == GroupEditor::Mode::Browse;
    m_model.Reload();
    m_ui->StGrid->setCurrentWidget(m_editor.Rows().isEmpty() ? static_cast<QWidget*>(m_ui->PnEmpty)
                                                             : static_cast<QWidget*>(m_ui->grdGrp));
    m_ui->PnTop->setText(m_editor.ModeText());
    m_ui->BnNew->setVisible(browse);
    m_ui->BnEdit->setVisible(browse);
    m_ui->BnDel->setVisible(browse);
    m_ui->BnOk->setVisible(!browse);
    m_ui->BnCancel->setVisible(!browse);
    m_ui->BnNew->setEnabled(m_editor.CanNew());
    m_ui->BnEdit->setEnabled(m_editor.CanEdit());
    m_ui->BnDel->setEnabled(m_editor.CanDelete());
    // Checks only that number and name are filled in; whether the number is accepted shows in
    // StoreNumber.
    m_ui->BnOk->setEnabled(!browse && !m_ui->edtGRUPPEN_NR->text().trimmed().isEmpty() &&
                           !m_ui->edtG_BE->text().trimmed().isEmpty());
    m_ui->BnClose->setEnabled(browse);
    // While a group is being edited the grid takes no focus, so neither Tab nor a click leads away
    // from the fields into it.
    m_ui->grdGrp->setFocusPolicy(browse ? Qt::StrongFocus : Qt::NoFocus);
    m_ui->rgG_Z->setEnabled(m_editor.KindEnabled());
    ShowFields();
    SelectCurrent();
}

// Fills the fields from the current row in Browse, or from the editor's pending values otherwise.
// In Browse without a current row the texts stay empty.
void TFmGrupp::ShowFields() {
    if (m_showing) return;
    m_showing = true;
    const bool browse = m_editor.GetMode() == GroupEditor::Mode::Browse;
    QString number, name, kind;
    if (browse && m_editor.Current() >= 0) {
        const GroupRow& g = m_editor.Rows()[m_editor.Current()];
        number = g.number;
        name = g.name;
        kind = g.kind;
    } else if (!browse) {
        number =
            m_ui->edtGRUPPEN_NR->isModified() ? m_ui->edtGRUPPEN_NR->text() : m_editor.EditNumber();
        name = m_editor.EditName();
        kind = m_editor.EditKind();
    }
    // A modified field holds typing that was not yet handed over and must not be overwritten. This
    // is why the commands reset the flag before they refresh.
    if (!m_ui->edtGRUPPEN_NR->isModified()) m_ui->edtGRUPPEN_NR->setText(number.trimmed());
    // setText moves the cursor to the end, so writing an equal text would disturb typing in the
    // middle of a name.
    if (m_ui->edtG_BE->text() != name) m_ui->edtG_BE->setText(name);
    // An empty kind converts to 0, for which there is no button; the previous choice then stays
    // marked.
    if (QAbstractButton* button = m_kinds->button(kind.toInt())) button->setChecked(true);
    m_showing = false;
}

void TFmGrupp::SelectCurrent() {
    const int row = m_editor.Current();
    // Skips a row that the model does not have, and one that is already selected.
    if (row >= 0 && row < m_model.rowCount() && m_ui->grdGrp->currentIndex().row() != row)
        m_ui->grdGrp->setCurrentIndex(m_model.index(row, 0));
}

// The typed group number goes to the editor; false (the field keeps the focus) when refused.
bool TFmGrupp::StoreNumber() {
    // Nothing typed counts as stored, so callers may ask at any time.
    if (m_editor.GetMode() == GroupEditor::Mode::Browse || !m_ui->edtGRUPPEN_NR->isModified())
        return true;
    try {
        m_editor.SetNumberText(m_ui->edtGRUPPEN_NR->text());
    } catch (const UserError& e) {
        m_prompt.ShowError(e.Message());
        m_ui->edtGRUPPEN_NR->setFocus();
        m_ui->edtGRUPPEN_NR->selectAll();
        return false;
    }
    // Reset before ShowFields, which can then replace the typed text with the number as the editor
    // holds it.
    m_ui->edtGRUPPEN_NR->setModified(false);
    ShowFields();
    return true;
}

void TFmGrupp::OnNew() {
    // Asked again here because the Insert key arrives without passing the button's enabled state.
    if (!m_editor.CanNew()) return;
    m_editor.StartNew();
    m_ui->edtGRUPPEN_NR->setModified(false);
    Refresh();
    m_ui->edtGRUPPEN_NR->setFocus();
}

void TFmGrupp::OnEdit() {
    if (!m_editor.CanEdit()) return;
    m_editor.StartEdit();
    m_ui->edtGRUPPEN_NR->setModified(false);
    Refresh();
    m_ui->edtGRUPPEN_NR->setFocus();
}

void TFmGrupp::OnOk() {
    // F12 can arrive while the number field still has the focus, so the number is handed over here
    // as well; a refused one stops the command before the name is touched.
    if (!StoreNumber()) return;
    m_editor.SetName(m_ui->edtG_BE->text());
    m_editor.Ok();
    m_ui->edtGRUPPEN_NR->setModified(false);
    Refresh();
    if (m_editor.GetMode() == GroupEditor::Mode::Browse) m_ui->grdGrp->setFocus();
}

void TFmGrupp::OnDelete() {
    if (!m_editor.CanDelete()) return;
    m_editor.DeleteCurrent();
    Refresh();
    // Deleting can leave the editor in New mode; the user then goes on with a number.
    if (m_editor.GetMode() == GroupEditor::Mode::New) m_ui->edtGRUPPEN_NR->setFocus();
}

void TFmGrupp::OnCancel() {
    m_editor.Cancel();
    m_ui->edtGRUPPEN_NR->setModified(false);
    Refresh();
    // Without groups there is no list to return to, so cancelling the entry also closes the
    // window.
    if (m_editor.Rows().isEmpty()) {
        reject();
        return;
    }
    m_ui->grdGrp->setFocus();
}

bool TFmGrupp::eventFilter(QObject* watched, QEvent* event) {
    // The cast pointer is only compared with the buttons in the list, so the watched object need
    // not be a button.
    const bool field = watched == m_ui->edtGRUPPEN_NR || watched == m_ui->edtG_BE ||
                       m_kinds->buttons().contains(static_cast<QAbstractButton*>(watched));
    // Entering a field in Browse starts editing. OnEdit is not used for this, since it would move
    // the focus to the number field, away from the one the user chose.
    if (event->type() == QEvent::FocusIn && field &&
        m_editor.GetMode() == GroupEditor::Mode::Browse && m_editor.CanEdit()) {
        m_editor.StartEdit();
        m_ui->edtGRUPPEN_NR->setModified(false);
        Refresh();
    }
    if (event->type() == QEvent::FocusOut && watched == m_ui->edtGRUPPEN_NR) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup or a switch to another window does not count as leaving the field. The check is
        // queued so that its error message and setFocus come after the current focus change has
        // finished.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            QMetaObject::invokeMethod(
                this, [this] { StoreNumber(); }, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::KeyPress && watched == m_ui->grdGrp) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            Run([this] { OnNew(); });
            return true;
        }
        if (key == Qt::Key_Delete) {
            Run([this] { OnDelete(); });
            return true;
        }
    }
    // Entering the grid makes its selected row the editor's current one.
    if (event->type() == QEvent::FocusIn && watched == m_ui->grdGrp) {
        const QModelIndex index = m_ui->grdGrp->currentIndex();
        if (index.isValid()) m_editor.SetCurrent(index.row());
    }
    return QDialog::eventFilter(watched, event);
}

void TFmGrupp::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter steps through the fields and does nothing in the grid; returning here also
            // keeps QDialog from pressing a default button.
            if (focusWidget() != m_ui->grdGrp) focusNextChild();
            return;
        case Qt::Key_Escape:
            // Esc takes back one step: it first cancels the input and closes the window only from
            // Browse.
            if (m_editor.GetMode() != GroupEditor::Mode::Browse)
                OnCancel();
            else
                reject();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void TFmGrupp::done(int result) {
    // If the editor refuses, the base class is not called and the window stays open with the focus
    // on the number. Otherwise the editor is closed before the dialog ends.
    if (!m_editor.MayClose()) {
        m_ui->edtGRUPPEN_NR->setFocus();
        return;
    }
    m_editor.Close();
    QDialog::done(result);
}

}  // namespace tavo
