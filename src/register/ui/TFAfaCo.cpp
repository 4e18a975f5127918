/*
 * Lets the user edit six percentages held in a settings object that the caller owns. The
 * constructor loads them into the fields and then starts to watch for changes. Ok, the close
 * button and Esc all end in done(), which saves or asks first and may keep the dialog open. Save
 * gathers the six values and hands them over in one call.
 */
#include "register/ui/TFAfaCo.h"

#include <QAction>
#include <QKeyEvent>

#include "controls/ui/TSpinDblEdit.h"
#include "engine/ValuationSettings.h"
#include "register/ui/WindowCommands.h"
#include "shell/ui/MessageBoxPrompt.h"
#include "shell/ui/WindowHelpers.h"
#include "store/UserError.h"
#include "ui_TFAfaCo.h"

namespace tavo {

TFAfaCo::TFAfaCo(ValuationSettings& settings, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFAfaCo>()), m_settings(settings) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FAfaCo"));
    askSave = [this](const QString& text) {
        return QMessageBox::question(this, windowTitle(), MessageBoxPrompt::DisplayText(text),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    };
    showError = [this](const QString& text) { ErrorBox(text, this); };

    m_settings.LoadValuationPercents();
    const auto fields = Fields();
    for (int i = 0; i < 6; ++i) {
        TSpinDblEdit* edit = fields[i];
        edit->SetDigitsNo(0);
        edit->SetMinValue(0);
        edit->SetMaxValue(100);
        edit->SetMaxLength(3);
        edit->SetIncrement(1);
        edit->SetSpin(true);
        edit->SetThousSeparator(false);
        ApplyHint(edit, i == 0 ? QStringLiteral("Eingabe 0-50\rPfeil nach unten 1 weiter|")
                               : QStringLiteral(" Größtmöglicher Wert =        100 "));
        edit->SetValue(m_settings.ValuationPercent(i + 1));
        // Connected after SetValue, so that filling the field does not count as a change by the
        // user.
        connect(edit, &QLineEdit::textChanged, this, [this] { m_changed = true; });
    }
    connect(m_ui->BnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->BnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Esc closes like "Schließen", also from a field (the fields keep Esc for themselves).
    AddHelpKey(this, showHelp, kHelpTopic);
    AddWindowKey(this, Qt::Key_Escape, this, [this] { reject(); });
    setFixedSize(sizeHint());
    // Needs the final size, so it follows setFixedSize. With a parent from x = 100, 800 wide, the
    // centre is 499; a dialog 300 wide has its own centre at 149 and is placed at 350.
    if (parent) move(parent->geometry().center() - rect().center());
}

TFAfaCo::~TFAfaCo() = default;

// The constructor and Save both depend on this order: element 0 is percentage 1.
std::array<TSpinDblEdit*, 6> TFAfaCo::Fields() const {
    return {m_ui->edtAllg, m_ui->edtWPap, m_ui->edtGWGL,
            m_ui->edtGWGV, m_ui->edtGWG1, m_ui->edtGWG2};
}

// Reads all six fields before storing, so one refused entry leaves the settings untouched. False
// means that the error was already shown and the dialog has to stay open.
bool TFAfaCo::Save() {
    std::array<double, 6> values{};
    const auto fields = Fields();
    for (int i = 0; i < 6; ++i) {
        QString error;
        if (!fields[i]->CompleteInput(&error)) {
            showError(error);
            return false;
        }
        values[i] = fields[i]->Value();
    }
    try {
        m_settings.SaveValuationPercents(values);
    } catch (const UserError& e) {
        showError(e.Message());
        return false;
    }
    return true;
}

// Returning without QDialog::done keeps the dialog open. Ok saves even if nothing was changed;
// other ways out ask only after a change, and a Yes whose saving fails also stays here.
void TFAfaCo::done(int result) {
    if (m_closing) return QDialog::done(result);
    if (result == QDialog::Accepted) {
        if (!Save()) return;
    } else if (m_changed) {
        const auto answer = askSave(QStringLiteral("Änderung in %1 speichern?").arg(windowTitle()));
        if (answer == QMessageBox::Cancel) return;
        if (answer == QMessageBox::Yes && !Save()) return;
    }
    // From here on a further call passes straight through, without asking or saving a second time.
    m_closing = true;
    QDialog::done(result);
}

void TFAfaCo::keyPressEvent(QKeyEvent* event) {
    // Enter moves to the next field; left to QDialog it would press the default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tavo
