/*
 * Asks for a client's password or changes it, in one dialog whose mode leaves one of two pages.
 * AskOrEditPassword fetches the stored password, answers a check at once when there is none, and
 * otherwise returns the dialog's result. That result is set to true here only after a matching
 * entry or a successful Store. When changing, the old password is compared on leaving its edit and
 * again on OK, and the new one must be typed twice.
 */
#include "clients/ui/TFmPassw.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <exception>

#include "clients/ClientNumber.h"
#include "clients/ClientPrompt.h"
#include "shell/ClientList.h"
#include "shell/SettingsFiles.h"
#include "shell/ui/WindowHelpers.h"
#include "store/UserError.h"
#include "ui_TFmPassw.h"

namespace tavo {

namespace {

const QString kHiddenKey = QStringLiteral("FmPassw_ckbPassChar");
// The longest password that can be typed when changing it; the hints name the same number.
constexpr int kEditLength = 13;

QString ErrorText(const std::exception& e) {
    if (const auto* user = dynamic_cast<const UserError*>(&e)) return user->Message();
    return QString::fromStdString(e.what());
}

}  // namespace

TFmPassw::TFmPassw(const PasswordStore& store, const QString& number, const QString& stored,
                   const QString& header, PasswordMode mode, const QString& settingsFile,
                   ClientPrompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::TFmPassw>()),
      m_store(store),
      m_number(number),
      m_stored(stored),
      m_mode(mode),
      m_settingsFile(settingsFile),
      m_prompt(prompt) {
    Ui::TFmPassw& ui = *m_ui;
    ui.setupUi(this);
    ui.PnHeader->setText(header);
    ui.LbCheckError->setVisible(false);
    ui.LbEditError->setVisible(false);
    // A label keeps its place while hidden, so that nothing jumps when it appears.
    for (QLabel* label : {ui.LbCheckError, ui.LbEditError}) {
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
    }

    const bool check = mode == PasswordMode::Check;
    ui.PgPassw->setCurrentWidget(check ? ui.TsCheck : ui.TsEdit);
    // Hides the tab of the other mode, so that the user cannot switch to it.
    ui.PgPassw->setTabVisible(ui.PgPassw->indexOf(check ? ui.TsEdit : ui.TsCheck), false);

    // Input is limited to the length of the stored text; the minimum of 1 covers an empty one,
    // which would otherwise give an edit that takes nothing.
    ui.EdPassw->setMaxLength(std::max(1, static_cast<int>(stored.size())));
    ApplyHint(ui.EdPassw, QStringLiteral("Passwort mit maximal 13 Stellen eingeben|"));
    for (PasswordEdit* edit : {ui.EdOld, ui.EdNew, ui.EdConfirm}) {
        edit->setMaxLength(kEditLength);
        ApplyHint(edit, QStringLiteral("Passworteingabe bis zu 13 Zeichen|"));
    }
    ui.EdOld->installEventFilter(this);

    if (check) {
        ui.BnCheckOk->setDefault(true);
        // textChanged has not fired yet for the empty edit, so the button is disabled by hand.
        ui.BnCheckOk->setEnabled(false);
        connect(ui.EdPassw, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_ui->BnCheckOk->setEnabled(!text.isEmpty()); });
        connect(ui.BnCheckOk, &QPushButton::clicked, this, &TFmPassw::OnCheckOk);
        connect(ui.BnCheckClose, &QPushButton::clicked, this, &QDialog::reject);
        ui.EdPassw->setFocus();
    } else {
        ui.BnEditOk->setDefault(true);
        ui.BnEditOk->setEnabled(false);
        connect(ui.BnEditOk, &QPushButton::clicked, this, &TFmPassw::OnEditOk);
        connect(ui.BnEditCancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(ui.ckbPassChar, &QCheckBox::toggled, this, &TFmPassw::ApplyHidden);
        // The signal covers the whole application; `this` as context ends the connection with the
        // dialog.
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
        bool hidden = false;
        if (!m_settingsFile.isEmpty()) hidden = IniRead(m_settingsFile, kHiddenKey, false).toBool();
        ui.ckbPassChar->setChecked(hidden);
        // Called directly as well, because toggled is sent only when setChecked really changes the
        // box.
        ApplyHidden(hidden);
        ui.EdOld->setFocus();
    }
    // The size is fixed last, when pages, labels and texts have their final extent.
    adjustSize();
    setFixedSize(size());
}

// The choice is saved however the dialog was closed, after a cancel too. Check mode never loads it
// and so does not write it either.
TFmPassw::~TFmPassw() {
    if (m_mode != PasswordMode::Edit || m_settingsFile.isEmpty()) return;
    try {
        IniWrite(m_settingsFile, kHiddenKey, m_ui->ckbPassChar->isChecked());
    } catch (const std::exception&) {
        // A settings file that cannot be written loses the choice, nothing else.
    }
}

void TFmPassw::ApplyHidden(bool hidden) {
    for (QLineEdit* edit : {m_ui->EdOld, m_ui->EdNew, m_ui->EdConfirm})
        edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
}

// The button itself must count as well: a click moves the focus to it, and without this case it
// would be disabled before the click is complete.
void TFmPassw::OnFocusChanged(QWidget* now) {
    // "&OK" only from the confirmation: the new password is typed twice first.
    m_ui->BnEditOk->setEnabled(now == m_ui->EdConfirm || now == m_ui->BnEditOk);
}

void TFmPassw::OnCheckOk() {
    if (m_store.Matches(m_stored, m_ui->EdPassw->text())) {
        m_result = true;
        accept();
        return;
    }
    // Clearing the edit also disables the button through textChanged, until something is typed
    // again.
    m_ui->EdPassw->clear();
    m_ui->LbCheckError->setVisible(true);
    m_ui->EdPassw->setFocus();
}

void TFmPassw::RefuseOld() {
    m_ui->EdOld->clear();
    m_ui->LbEditError->setVisible(true);
    m_ui->EdOld->setFocus();
}

// Runs from a timer after the old password's edit has lost the focus. Cancel is exempt, so that
// the dialog can be left with a wrong old password.
void TFmPassw::CheckOldAfterLeaving() {
    if (!isVisible()) return;
    QWidget* focus = QApplication::focusWidget();
    if (focus == m_ui->EdOld || focus == m_ui->BnEditCancel) return;
    // A match also removes the message of an earlier failed attempt.
    if (m_store.Matches(m_stored, m_ui->EdOld->text()))
        m_ui->LbEditError->setVisible(false);
    else
        RefuseOld();
}

void TFmPassw::OnEditOk() {
    // The old password counts only as it stands now, however the focus came here.
    if (!m_store.Matches(m_stored, m_ui->EdOld->text())) {
        RefuseOld();
        return;
    }
    // When the entries differ both are cleared; moving the focus to the first disables OK again
    // through OnFocusChanged.
    if (m_ui->EdNew->text() != m_ui->EdConfirm->text()) {
        m_ui->EdNew->clear();
        m_ui->EdConfirm->clear();
        m_ui->EdNew->setFocus();
        return;
    }
    // When storing fails the dialog stays open with its entries, and the result is not set.
    try {
        m_store.Store(m_number, m_ui->EdNew->text());
    } catch (const std::exception& e) {
        m_prompt.ShowError(ErrorText(e));
        return;
    }
    m_result = true;
    accept();
}

bool TFmPassw::eventFilter(QObject* watched, QEvent* event) {
    // Popups and a change to another window do not count as leaving the edit. The check waits for
    // the event loop, so that it sees the final focus and may move it.
    if (watched == m_ui->EdOld && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
        QTimer::singleShot(0, this, &TFmPassw::CheckOldAfterLeaving);
    return QDialog::eventFilter(watched, event);
}

bool AskOrEditPassword(const QString& dataRoot, const QString& number, const QString& header,
                       PasswordMode mode, ClientPrompt& prompt, QWidget* parent, int iterations) {
    const PasswordStore store(dataRoot, iterations);
    const QString stored = store.Stored(number);
    // A client without a password passes the check with no dialog; in edit mode the dialog opens
    // nevertheless, with an empty stored text.
    if (mode == PasswordMode::Check && stored.isEmpty()) return true;
    QString settingsFile;
    try {
        // Called for its exception alone: a UserError leaves settingsFile empty, and the dialog
        // then neither reads nor writes the checkbox state.
        CheckedClientDirectory(dataRoot, number);
        settingsFile = ClientIniPathOf(dataRoot, number);
    } catch (const UserError&) {
        // No settings file for a client without a proper directory.
    }
    TFmPassw dialog(store, number, stored, header, mode, settingsFile, prompt, parent);
    dialog.exec();
    return dialog.Result();
}

}  // namespace tavo
