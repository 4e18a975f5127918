#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include "store/Progress.h"

class QProgressBar;

namespace tavo {

class YearPrompt;

// A dialog that runs a long operation on the user-interface thread: it shows the progress
// over the records, keeps the window responsive (events are handled between records), and
// turns Esc or the close button during the run into the question "Vorgang wirklich abbrechen";
// Yes asks the operation to stop at its next chance (asking again with Yes withdraws it).
class RunDialog : public QDialog, public Progress {
    Q_OBJECT
public:
    RunDialog(YearPrompt& prompt, const QString& cancelCaption, QWidget* parent);

    bool Running() const { return m_running; }

    void SetRange(int maximum) override;
    void SetValue(int value) override;
    void SetText(const QString& text) override;
    bool CancelRequested() override;

protected:
    void SetRecordBar(QProgressBar* bar) { m_bar = bar; }
    void BeginRun();
    void EndRun();
    // Handles pending events: at once with `now`, else at most every few hundredths of a second.
    void Pump(bool now = false);
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

    YearPrompt& m_prompt;

private:
    QString m_cancelCaption;
    QProgressBar* m_bar = nullptr;
    bool m_running = false;
    bool m_cancel = false;
    QElapsedTimer m_sincePump;
};

}  // namespace tavo
