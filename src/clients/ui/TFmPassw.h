#pragma once

#include <QDialog>
#include <memory>

#include "clients/ClientPassword.h"

namespace Ui {
class TFmPassw;
}

namespace tavo {

class ClientPrompt;

// What the password dialog does.
enum class PasswordMode {
    Check,  // "  Passwort überprüfen  ": the password of a client being selected
    Edit,   // "  Passwort vergeben  ": set, change or remove the password
};

// The password dialog "Passwort" of one client: a header with the client, and the one page of
// its mode (the other cannot be reached).
class TFmPassw : public QDialog {
    Q_OBJECT
public:
    // `stored`: PASSW of the client as read; `settingsFile`: the client's settings file, which
    // keeps "Worte verdeckt eingeben" (none: not kept).
    TFmPassw(const PasswordStore& store, const QString& number, const QString& stored,
             const QString& header, PasswordMode mode, const QString& settingsFile,
             ClientPrompt& prompt, QWidget* parent = nullptr);
    ~TFmPassw() override;

    // Check: the right password was given. Edit: a new one was stored.
    bool Result() const { return m_result; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCheckOk();
    void OnEditOk();
    void CheckOldAfterLeaving();
    // Clears the old password, shows "Ungültiges Passwort" below it and gives it the focus.
    void RefuseOld();
    void ApplyHidden(bool hidden);
    void OnFocusChanged(QWidget* now);

    std::unique_ptr<Ui::TFmPassw> m_ui;
    const PasswordStore& m_store;
    QString m_number;
    QString m_stored;
    PasswordMode m_mode;
    QString m_settingsFile;
    ClientPrompt& m_prompt;
    bool m_result = false;
};

// Asks for or edits the password of a client of `dataRoot`. Check: true at once, without a
// window, when the client has no password; otherwise true only after the right password.
// Edit: the dialog to set, change or remove it; true when something was stored.
bool AskOrEditPassword(const QString& dataRoot, const QString& number, const QString& header,
                       PasswordMode mode, ClientPrompt& prompt, QWidget* parent = nullptr,
                       int iterations = kPasswordIterations);

}  // namespace tavo
