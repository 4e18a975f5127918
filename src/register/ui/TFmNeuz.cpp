/*
 * Builds the window in which assets are entered and the journal is browsed, and wires its widgets
 * to an EntryController that holds the state. The constructor opens the controller, then sets up
 * commands, journal and fields from what it offers. Typed values travel through field links,
 * choices and commands through handlers that call the controller. Its Changed signal leads back to
 * ShowState, and JournalReloaded renews the totals and the selected row. One class serves three
 * kinds of window, told apart by the context's EntryWindow.
 */
#include "register/ui/TFmNeuz.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include "clients/ui/TFmWahl.h"
#include "controls/ui/TBtnEdit.h"
#include "controls/ui/TGermDateEdit.h"
#include "controls/ui/TSpinDblEdit.h"
#include "engine/ValuationSettings.h"
#include "register/ui/EntryFieldLink.h"
#include "register/ui/WindowCommands.h"
#include "shell/ui/TFormPosition.h"
#include "shell/ui/WindowHelpers.h"
#include "store/UserError.h"
#include "store/UserPrompt.h"
#include "ui_TFmNeuz.h"

namespace tavo {

namespace {

// Texts of one command, in UTF-8 because of the umlauts. An empty hint means that SetUpActions
// applies none.
struct CommandText {
    EntryCommand command;
    const char* caption;
    const char* hint;
};

// The order of the rows is free, because each action is stored under the value of its command.
// ShowCommands uses an action for every command up to kEntryCommandCount, so a new command needs a
// row here.
const CommandText kCommandTexts[] = {
    {EntryCommand::Ok, "Ok", ""},
    {EntryCommand::Cancel, "A&bbruch", ""},
    {EntryCommand::Close, "S&chließen", ""},
    {EntryCommand::Journal, "Journal", "In die Journalansicht wechseln"},
    {EntryCommand::Correction, "&Korrektur", " Neuzugang korrigieren "},
    {EntryCommand::Delete, "&Löschen", " Neuzugang löschen "},
    {EntryCommand::Disposal, "&Abgang", " Anlagenabgang "},
    {EntryCommand::UndoDisposal, "A&bgang zurück", " Anlagenabgang rückgängig machen "},
    {EntryCommand::ChangeLife, "&Nutzdauer ändern", " Änderung der Nutzungsdauer "},
    {EntryCommand::ChangeValue, "&Ansch.-Wert ändern", " Änderung des Anschaffungswerts "},
    {EntryCommand::RestoreValue, "Anschw.Änd.Rückg.",
     " Änderung des Anschaffungswerts rückgängig  "},
    {EntryCommand::Premature, "&Vorz.Abschr.", " Eingabe Vorzeitige Abschreibung "},
    {EntryCommand::GroupView, "&Gruppe", ""},
    {EntryCommand::Back, "Zurück", "Zurück zur Buchungseingabe"},
    {EntryCommand::EuroConvert, "in EURO umrechnen", ""},
    {EntryCommand::SupplierList, "Lieferfirmen", ""},
    {EntryCommand::AddressList, "Anschriften", ""},
};

}  // namespace

// The journal model comes from the controller and the footer model from the journal, so the
// members have to be declared in that order.
TFmNeuz::TFmNeuz(EntryContext context, const ValuationSettings& settings, UserPrompt& prompt,
                 QWidget* parent)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::TFmNeuz>()),
      m_prompt(prompt),
      m_controller(std::move(context), prompt),
      m_journal(m_controller.Journal()),
      m_footer(m_journal) {
    m_ui->setupUi(this);
    setObjectName(m_controller.Window() == EntryWindow::TakenOver    ? QStringLiteral("FmAltu")
                  : m_controller.Window() == EntryWindow::Degressive ? QStringLiteral("FmNeuz2020")
                                                                     : QStringLiteral("FmNeuz"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    new TFormPosition(this);
    // Only a default: the function can be replaced after construction.
    pickList = [](QLineEdit* edit, const QString& tablePath, const QString& field) {
        LookupTextValue(edit, tablePath, field);
    };
    // Opened before the set-up steps, which read columns, groups, kinds and visible commands from
    // the controller.
    m_controller.Open();
    SetUpActions();
    SetUpJournal();
    SetUpFields(settings);
    // The status panels and the warning label have to exist before the first ShowState, since
    // ShowStatus writes to them.
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(this);
        m_status[i]->setMinimumWidth(i == 2 ? 240 : 120);
        m_ui->StatusBar->addWidget(m_status[i]);
    }
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("pnWarning"));
    m_warning->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    // The stretch of 1 gives the warning the width that the three panels leave over.
    m_ui->StatusBar->addWidget(m_warning, 1);
    ApplyHint(m_ui->PnDisp, QStringLiteral(" Klick zurück zur Eingabe |"));
    m_ui->PnDisp->installEventFilter(this);

    connect(&m_controller, &EntryController::Changed, this, [this] {
        ShowState();
        // Reported from the event loop, so the controller's current call is finished before a
        // message can appear. Being bound to this window, the timer is dropped if the window goes
        // first.
        QTimer::singleShot(0, this, [this] { ReportDateMessage(); });
    });
    // Totals first, then the footer's columns, then the row that the controller names.
    connect(&m_controller, &EntryController::JournalReloaded, this, [this](int row) {
        m_footer.SetTotals(m_controller.Totals(), m_controller.Window());
        SyncFooter();
        SelectJournalRow(row);
    });
    // The signals were connected after Open, so the first display is filled in by hand here.
    m_footer.SetTotals(m_controller.Totals(), m_controller.Window());
    ShowState();
    SyncFooter();
    // Starts at the last row; an empty journal gives -1.
    SelectJournalRow(m_journal.rowCount() - 1);
    FocusFirst();
}

TFmNeuz::~TFmNeuz() = default;

QString TFmNeuz::WarningText() const {
    return m_warning->text();
}

// Creates one QAction per command and lets buttons, shortcuts and the grid use the same objects,
// so each command has one handler and one state.
void TFmNeuz::SetUpActions() {
    for (const CommandText& t : kCommandTexts) {
        auto* action = new QAction(QString::fromUtf8(t.caption), this);
        if (*t.hint) ApplyHint(action, QString::fromUtf8(t.hint));
        m_actions[int(t.command)] = action;
    }
    // The window for assets taken over keeps the same commands with other hints. This has to
    // precede the loop over Buttons(), which copies the tooltips.
    if (m_controller.Window() == EntryWindow::TakenOver) {
        ApplyHint(Action(EntryCommand::Correction), QStringLiteral(" Altübernahme korrigieren "));
        ApplyHint(Action(EntryCommand::Delete), QStringLiteral(" Altübernahme löschen "));
        Action(EntryCommand::Delete)->setObjectName(QStringLiteral("M_Sto"));
    }
    Action(EntryCommand::Journal)->setShortcut(Qt::Key_F9);
    // A shortcut works only once its action belongs to a widget; adding it to the window makes F9
    // available outside the grid too.
    for (EntryCommand c : {EntryCommand::Ok, EntryCommand::Journal}) addAction(Action(c));
    // F12 and Esc work in every state: OK first hands over what was typed, then checks.
    AddWindowKey(this, Qt::Key_F12, this, [this] { OnOk(); });
    // Ctrl+E hands over the typed acquisition value before the conversion is checked.
    AddWindowKey(this, QKeySequence(Qt::CTRL | Qt::Key_E), Action(EntryCommand::EuroConvert),
                 [this] { OnEuro(); });
    AddHelpKey(this, showHelp, kHelpTopic);
    AddWindowKey(this, Qt::Key_Escape, this, [this] { OnEscape(); });

    connect(Action(EntryCommand::Ok), &QAction::triggered, this, [this] { OnOk(); });
    connect(Action(EntryCommand::Cancel), &QAction::triggered, this, [this] { OnCancel(); });
    connect(Action(EntryCommand::Close), &QAction::triggered, this, &QDialog::reject);
    // Goes to the last journal row, whichever row was current before.
    connect(Action(EntryCommand::Journal), &QAction::triggered, this,
            [this] { FocusJournal(m_journal.rowCount() - 1); });
    connect(Action(EntryCommand::Back), &QAction::triggered, this, [this] { OnBack(); });
    connect(Action(EntryCommand::EuroConvert), &QAction::triggered, this, [this] { OnEuro(); });
    connect(Action(EntryCommand::SupplierList), &QAction::triggered, this,
            [this] { OnPickList(EntryField::Supplier); });
    connect(Action(EntryCommand::AddressList), &QAction::triggered, this,
            [this] { OnPickList(EntryField::Address); });
    // The row commands share one handler. The command is captured by value, because the loop
    // variable is gone when the action fires.
    for (EntryCommand c :
         {EntryCommand::Correction, EntryCommand::Delete, EntryCommand::Disposal,
          EntryCommand::UndoDisposal, EntryCommand::ChangeLife, EntryCommand::ChangeValue,
          EntryCommand::RestoreValue, EntryCommand::Premature, EntryCommand::GroupView})
        connect(Action(c), &QAction::triggered, this, [this, c] { OnRowCommand(c); });

    // A click only triggers the action, so the handlers connected above are not repeated for the
    // buttons.
    for (const auto& [button, command] : Buttons()) {
        QAction* action = Action(command);
        button->setToolTip(action->toolTip());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    }
    // The grid lists the same action objects in this order; ShowCommands therefore sets their
    // state for the grid as well.
    for (EntryCommand c : {EntryCommand::Correction, EntryCommand::Delete, EntryCommand::Disposal,
                           EntryCommand::UndoDisposal, EntryCommand::ChangeValue,
                           EntryCommand::RestoreValue, EntryCommand::ChangeLife,
                           EntryCommand::Premature, EntryCommand::EuroConvert, EntryCommand::Back})
        m_ui->grdNeu->addAction(Action(c));
}

// "in EURO umrechnen": only while the acquisition value has the focus.
void TFmNeuz::OnEuro() {
    // The shortcut can arrive in any state, so visibility and focus are checked here before
    // anything is handed over.
    if (!m_controller.Visible(EntryCommand::EuroConvert) || focusWidget() != m_ui->edANSCH_WERT)
        return;
    // Enabled is asked only after CommitInput, because the value just typed can change the answer.
    if (!CommitInput() || !m_controller.Enabled(EntryCommand::EuroConvert)) return;
    Run([this] { m_controller.ConvertToEuro(); });
    // Leaves the converted value selected, so that typing replaces it.
    m_ui->edANSCH_WERT->selectAll();
}

// Sets up the journal and, below it, a second table for the totals. The two have separate headers
// and scroll bars, so width, order and scroll position are carried from the grid to the footer by
// signals.
void TFmNeuz::SetUpJournal() {
    QTableView* grid = m_ui->grdNeu;
    QTableView* footer = m_ui->grdFooter;
    grid->setModel(&m_journal);
    footer->setModel(&m_footer);
    QHeaderView* rows = grid->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Room for two lines of text: with a font height of 16 a row is 2 * 16 + 6 = 38 pixels high.
    rows->setDefaultSectionSize(2 * grid->fontMetrics().height() + 6);
    footer->verticalHeader()->hide();
    footer->horizontalHeader()->hide();
    footer->verticalHeader()->setDefaultSectionSize(2 * footer->fontMetrics().height() + 6);
    // Four pixels more than the footer's single row: 42 against 38 at a font height of 16.
    footer->setFixedHeight(2 * footer->fontMetrics().height() + 10);
    grid->horizontalHeader()->setMinimumHeight(2 * grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setSectionsMovable(true);
    const int widths[] = {60, 260, 90, 110, 55, 70, 110, 110, 120, 45, 50};
    for (int c = 0; c < m_journal.columnCount(); ++c) {
        // Columns beyond the eleventh reuse the last width: column 12 is looked up at index 10 and
        // gets 50.
        grid->setColumnWidth(c, widths[std::min(c, 10)]);
        grid->setColumnHidden(c, m_journal.Columns().hidden.value(c));
    }
    // Keeps the selected row readable, black on grey, while the window is not the active one.
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(192, 192, 192));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    grid->setPalette(palette);
    grid->installEventFilter(this);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { SyncFooter(); });
    // The signal's last two values are visual positions, which is what moveSection expects; the
    // logical index is not needed.
    connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [footer](int, int from, int to) { footer->horizontalHeader()->moveSection(from, to); });
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, footer->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // In NewEntry the grid stays enabled, so rows can be selected there; only in
                // Browse may this change the controller's row.
                if (current.isValid() && m_controller.Mode() == EntryMode::Browse)
                    m_controller.SetJournalRow(current.row());
            });
}

// Copies visibility and width by logical column, so it stays right after columns were moved. Their
// order is carried over separately by sectionMoved.
void TFmNeuz::SyncFooter() {
    QTableView* grid = m_ui->grdNeu;
    for (int c = 0; c < m_journal.columnCount(); ++c) {
        m_ui->grdFooter->setColumnHidden(c, grid->isColumnHidden(c));
        m_ui->grdFooter->setColumnWidth(c, grid->columnWidth(c));
    }
}

// Registers a control and its label under the field's index, where ShowField finds them, and
// connects the control to the controller through a link owned by the window. Combo boxes and check
// boxes match none of the casts and get their handlers in SetUpChoices.
void TFmNeuz::Bind(EntryField field, QWidget* control, QWidget* label) {
    m_controls[int(field)] = control;
    m_labels[int(field)] = label;
    auto* link = new EntryFieldLink(m_controller, field, this);
    m_links[int(field)] = link;
    const auto showError = [this](const QString& message) { m_prompt.ShowError(message); };
    // A TDBBtnEdit is also a TClrDBEdit, so the more special type has to be tested first.
    if (auto* e = qobject_cast<TDBBtnEdit*>(control)) {
        e->SetFieldLink(link);
        connect(e, &TClrDBEdit::DataError, this, showError);
    } else if (auto* e = qobject_cast<TClrDBEdit*>(control)) {
        e->SetFieldLink(link);
        connect(e, &TClrDBEdit::DataError, this, showError);
    } else if (auto* d = qobject_cast<TDBGermDateEdit*>(control)) {
        d->SetFieldLink(link);
        connect(d, &TDBGermDateEdit::DataError, this, showError);
    } else if (auto* n = qobject_cast<TDBSpinDblEdit*>(control)) {
        n->SetFieldLink(link);
        // Sets the starting number of decimals; ShowField changes it later only when the field's
        // state differs.
        n->SetDigitsNo(m_controller.Field(field).decimals);
        connect(n, &TDBSpinDblEdit::DataError, this, showError);
    }
}

// BindFields has to run first, because SetUpPickLists walks the controls it registered.
void TFmNeuz::SetUpFields(const ValuationSettings& settings) {
    BindFields();
    SetUpChoices(settings);
    SetUpPickLists();
}

// Pairs every entry field with its widgets. Those without a label pass nullptr; for check boxes
// ShowField writes the text to the control itself.
void TFmNeuz::BindFields() {
    auto& u = *m_ui;
    Bind(EntryField::Group, u.cbGRUPPEN_NR, nullptr);
    Bind(EntryField::InventNr, u.edINVENT_NR, u.lbINVENT_NR);
    Bind(EntryField::Description, u.edBEZEICHNUN, u.lbBEZEICHNUN);
    Bind(EntryField::Supplier, u.edFIRMA, u.lbFIRMA);
    Bind(EntryField::Address, u.edANSCHRIFT, u.lbANSCHRIFT);
    Bind(EntryField::AcquisitionDate, u.edZUG_DATUM, u.lbZUG_DATUM);
    Bind(EntryField::InServiceDate, u.edINB_DATUM, u.lbINB_DATUM);
    Bind(EntryField::DisposalDate, u.edABG_DATUM, u.lbABG_DATUM);
    Bind(EntryField::KeepResidual, u.ckbNotNull, nullptr);
    Bind(EntryField::Kind, u.cbxGRUPPEN_ZE, nullptr);
    Bind(EntryField::AcquisitionValue, u.edANSCH_WERT, u.lbANSCH_WERT);
    Bind(EntryField::Life, u.edNUTZDAUER, u.lbNUTZDAUER);
    Bind(EntryField::Rate, u.edAFA_PROZ, u.lbAFA_PROZ);
    Bind(EntryField::Ifb, u.edIFB_PROZ, u.lbIFB_PROZ);
    Bind(EntryField::ProfitAllowance, u.cbxFBiG, nullptr);
    Bind(EntryField::DegressiveRate, u.edVORZ_PROZ, u.lbVORZ_PROZ);
    Bind(EntryField::CurrentAmount, u.edAFA_BETRAG, u.lbAFA_BETRAG);
    Bind(EntryField::PlannedAmount, u.edAFA_FOLGE, u.lbAFA_FOLGE);
    Bind(EntryField::NewBookValue, u.edBUCHW_NEU, u.lbBUCHW_NEU);
    Bind(EntryField::OldBookValue, u.edBUCHW_ALT, u.lbBUCHW_ALT);
    Bind(EntryField::Residual, u.edREST_ABSCH, u.lbREST_ABSCH);
    Bind(EntryField::Accumulated, u.edAFA_KUM, u.lbAFA_KUM);
}

// The group and kind lists and the check boxes, each change going to the controller.
void TFmNeuz::SetUpChoices(const ValuationSettings& settings) {
    auto& u = *m_ui;
    // The trimmed number is only for display. The item data keeps it as the controller delivers
    // it, so that ShowCombos can find the record's number and ChooseGroup gets it unchanged.
    for (const GroupInfo& g : m_controller.Groups())
        u.cbGRUPPEN_NR->addItem(g.number.trimmed() + QLatin1Char(' ') + g.name, g.number);
    u.cbGRUPPEN_NR->view()->setMinimumWidth(280);
    for (const QString& kind : m_controller.Kinds())
        u.cbxGRUPPEN_ZE->addItem(settings.KindLine(kind), kind);
    // Makes room for all kinds at once, so the list opens without scrolling.
    u.cbxGRUPPEN_ZE->setMaxVisibleItems(m_controller.Kinds().size());
    // activated is sent only for a choice by the user, so the index set in ShowCombos does not
    // return to the controller as a new choice.
    connect(u.cbGRUPPEN_NR, &QComboBox::activated, this, [this](int index) {
        Run([this, index] {
            m_controller.ChooseGroup(m_ui->cbGRUPPEN_NR->itemData(index).toString());
        });
    });
    connect(u.cbxGRUPPEN_ZE, &QComboBox::activated, this, [this](int index) {
        Run([this, index] {
            m_controller.ChooseKind(m_ui->cbxGRUPPEN_ZE->itemData(index).toString());
        });
    });
    // clicked and not toggled, because ShowField calls setChecked, which would send toggled and
    // write the value back.
    connect(u.cbxFBiG, &QCheckBox::clicked, this, [this](bool on) {
        Run([this, on] { m_controller.SetFieldValue(EntryField::ProfitAllowance, on); });
    });
    connect(u.ckbNotNull, &QCheckBox::clicked, this, [this](bool on) {
        Run([this, on] { m_controller.SetFieldValue(EntryField::KeepResidual, on); });
    });
}

void TFmNeuz::SetUpPickLists() {
    auto& u = *m_ui;
    for (TDBBtnEdit* edit : {u.edFIRMA, u.edANSCHRIFT}) {
        // Worked out once per edit and captured by value, so each button opens the list of its own
        // field.
        const EntryField field = edit == u.edFIRMA ? EntryField::Supplier : EntryField::Address;
        connect(edit, &TDBBtnEdit::BtnClick, this, [this, field] { OnPickList(field); });
        edit->installEventFilter(this);
        // Supplier and address of an asset taken over are plain fields without a list.
        edit->Btn()->Button()->setVisible(m_controller.Visible(field == EntryField::Supplier
                                                                   ? EntryCommand::SupplierList
                                                                   : EntryCommand::AddressList));
    }
    u.edINVENT_NR->installEventFilter(this);
    u.edZUG_DATUM->SetSpin(false);
    // Covers the bound controls and skips fields without one. Qt keeps a filter object only once
    // per widget, so the fields that already got it above are not filtered twice.
    for (QWidget* w : m_controls)
        if (w) w->installEventFilter(this);
}

}  // namespace tavo
