#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "years/Reorganisation.h"
#include "years/YearFiles.h"
#include "years/ui/RunDialog.h"

class QLabel;

namespace Ui {
class TFmReorg;
}

namespace tavo {

class YearStore;

// What the reorganisation dialog is started with.
struct ReorgRequest {
    // 1: the selected year of the client; 2: all years of the client; 3: all clients.
    int mode = 1;
    // The run begins as soon as the dialog is shown.
    bool startImmediately = false;
    QString clientText;  // the client selector's text of the client
    ClientPaths client;
    int year = 0;  // the selected year
    int minYear = 0;
    int maxYear = 0;
    int systemYear = 0;
    // Mode 3: the clients of the client list in its order, with their texts.
    QStringList clientNumbers;
    QStringList clientTexts;
    // Mode 3: the step "Stammdatei aktualisieren", and what follows a completed run.
    std::function<void()> updateMaster;
    std::function<void()> completedGeneral;
    // The program's work-table folder; empty: the configured one.
    QString tempDir;
};

// The dialog of the reorganisation ("Reorganisation"): the steps with their markers, the year
// and the tables in work, the record progress (and in mode 3 the client progress), "&Start"
// and "&Schließen". Esc during the run asks "Vorgang wirklich abbrechen"; the year in work is
// finished, then the loops stop.
class TFmReorg : public RunDialog, public ReorganisationObserver {
    Q_OBJECT
public:
    TFmReorg(ReorgRequest request, YearStore& store, YearPrompt& prompt, QWidget* parent = nullptr);
    ~TFmReorg() override;

    void Start();
    // The run went to its end (in mode 3: through the last client).
    bool Completed() const { return m_completed; }

    void StepStarted(ReorgStep step) override;
    void StepDone(ReorgStep step) override;
    void YearStarted(int year, const QString& groupTable, const QString& assetTable) override;
    void AllYearsDone() override;
    void ClientStarted(int position, int count, const QString& number) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Marker(ReorgStep step) const;
    bool RunSteps();

    ReorgRequest m_request;
    YearStore& m_store;
    std::unique_ptr<Ui::TFmReorg> m_ui;
    bool m_startPending = false;
    bool m_completed = false;
};

}  // namespace tavo
