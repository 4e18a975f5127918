/*
 * Runs a Reorganisation for one year, all years or all clients and shows its course. Start locks
 * the inputs and calls RunSteps, which hands this dialog to the worker; the worker's calls come
 * back through the Progress and observer methods, which update labels and bars and handle events.
 * Start collects any error as text, ends the run and then either offers a new start, stays open
 * after a stop, or accepts. The mode in the request decides which widgets show and which path
 * RunSteps takes.
 */
#include "years/ui/TFmReorg.h"

#include <QTimer>
#include <exception>

#include "shell/ui/WaitCursor.h"
#include "store/UserError.h"
#include "ui_TFmReorg.h"
#include "years/YearPrompt.h"

namespace tavo {

namespace {

const QString kRunning = QStringLiteral("►");
const QString kDone = QStringLiteral("✓");

}  // namespace

TFmReorg::TFmReorg(ReorgRequest request, YearStore& store, YearPrompt& prompt, QWidget* parent)
    : RunDialog(prompt, QStringLiteral("Reorganisation.."), parent),
      m_request(std::move(request)),
      m_store(store),
      m_ui(std::make_unique<Ui::TFmReorg>()) {
    m_ui->setupUi(this);
    SetRecordBar(m_ui->pbRecords);
    const bool general = m_request.mode == 3;
    const auto clients = static_cast<int>(m_request.clientNumbers.size());
    if (general)
        setWindowTitle(clients == 1
                           ? QStringLiteral("Reorganisation von einem MANDANTEN")
                           : QStringLiteral("Reorganisation von allen %1 MANDANTEN").arg(clients));
    // Mode 1 adds the selected year: the text "900 Name" with year 2025 gives "900 Name  [2025]".
    m_ui->PnTop->setText(
        m_request.mode == 1
            ? QStringLiteral("%1  [%2]").arg(m_request.clientText).arg(m_request.year, 4)
            : m_request.clientText);
    m_ui->ckbAll->setText(
        QStringLiteral("Alle Jahre von %1 bis %2").arg(m_request.minYear).arg(m_request.maxYear));
    // The mode sets just the initial state. RunSteps reads the box in modes 1 and 2, so the user
    // can still switch between one year and all years before starting. With a single year there is
    // nothing to switch.
    m_ui->ckbAll->setChecked(m_request.mode != 1);
    m_ui->ckbAll->setEnabled(m_request.minYear != m_request.maxYear);
    m_ui->ckbAll->setVisible(!general);
    m_ui->lbStep3->setVisible(general);
    m_ui->lbMark3->setVisible(general);
    m_ui->LbClient->setVisible(general);
    m_ui->pbClients->setVisible(general);
    m_ui->pbClients->setRange(0, clients);
    m_ui->lbEsc->setVisible(false);
    connect(m_ui->BnStart, &QPushButton::clicked, this, &TFmReorg::Start);
    connect(m_ui->BnClose, &QPushButton::clicked, this, &TFmReorg::reject);
    m_startPending = m_request.startImmediately;
}

TFmReorg::~TFmReorg() = default;

void TFmReorg::showEvent(QShowEvent* event) {
    RunDialog::showEvent(event);
    // A dialog can receive several show events; clearing the flag first lets the automatic start
    // happen once.
    if (m_startPending) {
        m_startPending = false;
        // The zero timer fires from the event loop after this handler has returned, so the run
        // does not block the thread in the middle of showing the window.
        QTimer::singleShot(0, this, &TFmReorg::Start);
    }
}

QLabel* TFmReorg::Marker(ReorgStep step) const {
    switch (step) {
        case ReorgStep::TempFiles:
            return m_ui->lbMark0;
        case ReorgStep::GroupTable:
            return m_ui->lbMark1;
        case ReorgStep::AssetTable:
            return m_ui->lbMark2;
        case ReorgStep::Master:
            return m_ui->lbMark3;
    }
    // Reached for a value outside the enumeration; the callers use the pointer without a check, so
    // a valid label is returned.
    return m_ui->lbMark0;
}

void TFmReorg::StepStarted(ReorgStep step) {
    Marker(step)->setText(kRunning);
    // Forced, so that the marker can appear before the step keeps the thread busy, however
    // recently events were handled.
    Pump(true);
}

void TFmReorg::StepDone(ReorgStep step) {
    Marker(step)->setText(kDone);
    Pump();
}

void TFmReorg::YearStarted(int year, const QString& groupTable, const QString& assetTable) {
    m_ui->LbYear->setText(QStringLiteral("%1 in Bearbeitung").arg(year));
    m_ui->LbGroupTable->setText(groupTable);
    m_ui->LbAssetTable->setText(assetTable);
    // These two markers belong to the tables of one year and start afresh with each; the other two
    // keep their state across the years.
    m_ui->lbMark1->clear();
    m_ui->lbMark2->clear();
    m_ui->pbRecords->setValue(0);
    Pump(true);
}

void TFmReorg::AllYearsDone() {
    m_ui->LbYear->setText(QStringLiteral("Alle Jahre OK"));
}

// The position counts from 1. At client 3 of 5 the label reads "Mandant 3 von 5", the bar stands
// at 2 clients finished, and the text comes from index 2.
void TFmReorg::ClientStarted(int position, int count, const QString& /*number*/) {
    m_ui->LbClient->setText(QStringLiteral("Mandant %1 von %2").arg(position).arg(count));
    m_ui->pbClients->setValue(position - 1);
    const qsizetype index = position - 1;
    // Numbers and texts are separate lists in the request; a client without a text leaves the
    // previous one standing.
    if (index >= 0 && index < m_request.clientTexts.size())
        m_ui->PnTop->setText(m_request.clientTexts[index]);
    Pump(true);
}

// Returns whether the run went through and lets exceptions pass to Start, which does the cleaning
// up for both paths.
bool TFmReorg::RunSteps() {
    Reorganisation reorganisation(m_store, m_prompt, *this, this);
    if (!m_request.tempDir.isEmpty()) reorganisation.SetTempDirectory(m_request.tempDir);
    if (m_request.mode != 3) {
        // A cancel in modes 1 and 2 ends the run as a completed one.
        reorganisation.ReorganiseClient(m_request.client, m_ui->ckbAll->isChecked(), m_request.year,
                                        m_request.systemYear);
        return true;
    }
    // The master step comes before the first client: if it throws, no client has been reorganised.
    // Without an update function the step is still marked as done.
    StepStarted(ReorgStep::Master);
    if (m_request.updateMaster) m_request.updateMaster();
    StepDone(ReorgStep::Master);
    const bool completed = reorganisation.ReorganiseClients(
        m_request.client.dataRoot, m_request.clientNumbers, m_request.systemYear);
    if (completed) {
        m_ui->pbClients->setValue(m_ui->pbClients->maximum());
        m_ui->pbClients->setVisible(false);
    }
    return completed;
}

void TFmReorg::Start() {
    // Start can be reached from the button, the timer or a caller, and events are handled during a
    // run, so a second call has to be turned away here.
    if (Running()) return;
    m_ui->BnStart->setEnabled(false);
    m_ui->ckbAll->setEnabled(false);
    m_ui->lbEsc->setVisible(true);
    BeginRun();
    QString error;
    bool completed = false;
    try {
        // Ends with the try block, before the error box further down is shown.
        WaitCursor wait;
        completed = RunSteps();
    } catch (const UserError& e) {
        error = e.Message();
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    EndRun();
    m_ui->lbEsc->setVisible(false);
    m_ui->BnClose->setToolTip(QStringLiteral("Fenster schließen"));
    m_ui->BnClose->setFocus();
    if (!error.isEmpty()) {
        // After an error the run can be started again. The year box stays locked, so the
        // repetition covers the same choice.
        m_ui->BnStart->setEnabled(true);
        m_prompt.ShowError(error);
        return;
    }
    m_completed = completed;
    if (!completed) return;  // stopped: the dialog stays open until closed
    // Called before the dialog closes, so its effect is in place when the caller's exec returns.
    if (m_request.mode == 3 && m_request.completedGeneral) m_request.completedGeneral();
    accept();
}

}  // namespace tavo
