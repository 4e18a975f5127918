/*
 * Shows the progress of a long operation and handles its cancel on the same thread that does the
 * work. The operation's progress calls update the bar and then handle pending events; an Esc or
 * close event arriving there sets a flag, which CancelRequested hands back at the operation's next
 * query. BeginRun and EndRun must enclose the operation, on failure too, because m_running decides
 * whether closing closes the dialog or asks.
 */
#include "years/ui/RunDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressBar>

#include "years/YearPrompt.h"

namespace tavo {

namespace {

constexpr qint64 kPumpMilliseconds = 40;

}  // namespace

RunDialog::RunDialog(YearPrompt& prompt, const QString& cancelCaption, QWidget* parent)
    : QDialog(parent), m_prompt(prompt), m_cancelCaption(cancelCaption) {}

void RunDialog::SetRange(int maximum) {
    if (m_bar) {
        m_bar->setRange(0, maximum);
        m_bar->setValue(0);
    }
    Pump(true);
}

void RunDialog::SetValue(int value) {
    if (m_bar) m_bar->setValue(value);
    Pump();
}

void RunDialog::SetText(const QString& text) {
    if (m_bar) m_bar->setFormat(text);
    Pump();
}

bool RunDialog::CancelRequested() {
    Pump();
    return m_cancel;
}

void RunDialog::BeginRun() {
    m_running = true;
    m_cancel = false;
    // An invalid timer lets the first Pump of a run handle events without waiting for the
    // interval.
    m_sincePump.invalidate();
}

void RunDialog::EndRun() {
    m_running = false;
}

void RunDialog::Pump(bool now) {
    if (!now && m_sincePump.isValid() && m_sincePump.elapsed() < kPumpMilliseconds) return;
    // Restarted before the events are handled, so an unforced Pump nested in an event handler
    // returns at once while the interval lasts.
    m_sincePump.start();
    QCoreApplication::processEvents();
}

void RunDialog::reject() {
    if (!m_running) {
        QDialog::reject();
        return;
    }
    if (m_prompt.AskYesNo(QStringLiteral("Vorgang wirklich abbrechen"), m_cancelCaption))
        m_cancel = !m_cancel;
}

void RunDialog::closeEvent(QCloseEvent* event) {
    if (!m_running) {
        QDialog::closeEvent(event);
        return;
    }
    // The window must stay while the operation still reports to it; the close becomes the cancel
    // question.
    event->ignore();
    reject();
}

}  // namespace tavo
