#pragma once

#include <QSet>
#include <QString>
#include <functional>

#include "shell/MainCommands.h"
#include "shell/MainView.h"
#include "shell/ui/MainWindowHooks.h"

namespace tavo {

class TDmAFA;

// What the main window does, without a widget: the start (data root, client list, first
// client), the changes of client and year, the state that decides which commands are enabled,
// and the commands themselves (MainCommandList). The window shows, and forwards its events
// here.
class MainController {
public:
    MainController(TDmAFA& dataModule, MainPrompt& prompt, MainView& view);
    ~MainController();
    MainController(const MainController&) = delete;
    MainController& operator=(const MainController&) = delete;

    MainWindowHooks& Hooks() { return m_hooks; }
    TDmAFA& DataModule() { return m_dm; }
    MainPrompt& Prompt() { return m_prompt; }

    // Runs a command of the list: its rule first, then its handler. Errors end the command and
    // are shown.
    void Run(MainCommand command);
    // Runs `body`; errors end it and are shown.
    void Guarded(const std::function<void()>& body);

    // The selected client's number; UserError "Kein Mandant gewählt" when none is selected.
    QString CurrentClientNumber() const;
    bool HasAssets() const { return m_year.hasAssets; }
    bool HasAcquisitions() const { return m_year.hasAcquisitions; }
    bool HasGroups() const { return m_year.hasGroups; }
    qint64 AcquiredInYearCount() const { return m_year.acquiredInYear; }
    bool NewestYearAcquisitions() const { return m_state.newestYearAcquisitions; }
    bool ClientUnlocked() const { return m_unlocked; }
    bool GeneralReorganisationRunning() const { return m_generalReorg; }
    bool FirstActivationPending() const { return m_firstActivation; }
    // The first activation has run at least once (whatever its outcome).
    bool FirstActivationRan() const { return m_firstActivationRan; }
    // The first activation is to run on the next activation of the window.
    bool WantsFirstActivation() const;

    MainSelection Selection() const;
    const MainViewState& ViewState() const { return m_state; }

    // See TFmMainAFA.
    void FirstActivation();
    void ClientChange();
    void YearChange();
    void RefreshClientYear(int defaultYear = 0);
    void UpdateCommandStates();
    void FillClientList();
    void LoadWindowSettings();
    void WriteEndSettings();
    // Page Up and Page Down on the year list.
    void StepYear(bool newer);
    // The question after a version change, and the general reorganisation behind its Yes.
    bool CheckNewVersionAndReorganise(bool stopOnNo);

    // The command handlers of MainCommandList.
    void Neuz(MainCommand);
    void Neuz2020(MainCommand);
    void Altu(MainCommand);
    void GenReorg(MainCommand);
    void SearchY(MainCommand);
    void PathDat(MainCommand);
    void Extra(MainCommand);
    void Report(MainCommand command);
    void AsciiExport(MainCommand);
    void Grupp(MainCommand);
    void ManEdit(MainCommand);
    void ManNew(MainCommand);
    void ManSort(MainCommand);
    void Passw(MainCommand);
    // Whether a command's window is part of this build; when not, says so.
    bool Available(bool connected, MainCommand command);
    QString OfferNewDataFolder();
    void MasterSafe(MainCommand command);
    void MasterRest(MainCommand command);
    void ManMove(MainCommand);
    void ManDel(MainCommand);
    void ManInfo(MainCommand);
    void ManUpdate(MainCommand);
    void ManInsert(MainCommand);
    void Reorg(MainCommand);
    void ReorgAll(MainCommand);
    void NewY(MainCommand);
    void DelFirst(MainCommand);
    void DelLast(MainCommand);
    void DelBook(MainCommand);
    void SafeYear(MainCommand command);
    void SafeAll(MainCommand command);
    void RestYear(MainCommand command);
    void RestAll(MainCommand command);
    void AfaCo(MainCommand);
    void ResetPos(MainCommand);
    void Help(MainCommand);
    void Hotline(MainCommand);
    void SysInfo(MainCommand);
    void SetDate(MainCommand);
    void Hints(MainCommand);
    void Exit(MainCommand);

private:
    void FirstActivationSteps();
    // No client to list (none there, or a client master that cannot be used): an empty window.
    void ShowNoClients();
    void ShowState();
    // The client list reloaded with `number` selected; the client master open afterwards.
    void ReloadClients(const QString& number);
    void ReopenMaster();
    void ReadYearContents();
    BackupRequest MakeBackupRequest(MainCommand command) const;
    RestoreRequest MakeRestoreRequest(MainCommand command) const;
    QString ClientText() const;
    // The client master brought to the current layout (the command, and the answer Yes to the
    // question when it is opened).
    void UpdateMasterLayout(bool fromMenu);
    // After a restore: the year list for `result` and the reorganisation it needs.
    void AfterYearRestore(int result);

    TDmAFA& m_dm;
    MainPrompt& m_prompt;
    MainView& m_view;
    MainWindowHooks m_hooks;
    MainViewState m_state;
    YearContents m_year;

    // Table files whose damage was reported (once per run each).
    QSet<QString> m_reportedTables;
    // The window settings were read from a client master's data root: only then are they
    // written at the end.
    bool m_settingsLoaded = false;
    bool m_firstActivation = true;
    bool m_firstActivationRan = false;
    bool m_inFirstActivation = false;
    bool m_noPathReported = false;
    bool m_generalReorg = false;
    bool m_updatingMaster = false;
    bool m_unlocked = false;
    QString m_lastClientNumber;
    int m_lastClientIndex = -1;
};

}  // namespace tavo
