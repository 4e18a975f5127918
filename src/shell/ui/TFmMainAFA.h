#pragma once

#include <QDateTime>
#include <QLocale>
#include <QMainWindow>
#include <QTimer>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>

#include "shell/MainCommands.h"
#include "shell/ui/MainWindowHooks.h"

class QAction;
class QLabel;
class QMenu;

namespace Ui {
class TFmMainAFA;
}

namespace tavo {

class TDmAFA;
class TFormPosition;
class TFrMANDAds;
class TFrYEAR;

// The main window: the only window that stays open. It owns the client and the year selector,
// keeps the state of the selection (client unlocked, assets, acquisitions, groups of the
// selected year), enables its commands by that state and runs them. Every other window is
// opened for one use from a command (see MainWindowHooks).
class TFmMainAFA : public QMainWindow {
    Q_OBJECT
public:
    TFmMainAFA(TDmAFA& dataModule, MainPrompt& prompt, QWidget* parent = nullptr);
    ~TFmMainAFA() override;

    MainWindowHooks& Hooks() { return m_hooks; }
    TDmAFA& DataModule() { return m_dm; }
    MainPrompt& Prompt() { return m_prompt; }
    TFrMANDAds* FrMAND() const { return m_frMand; }
    TFrYEAR* FrYEAR0() const { return m_frYear; }
    QAction* Action(MainCommand command) const;
    QMenu* Menu(MainCommand command) const;
    // Status panels 0 (client count), 1 (data root) and 2 (date and time).
    QLabel* StatusPanel(int index) const;
    QLabel* PnYears() const;
    QLabel* PnVersion() const;

    // The selected client's number; UserError "Kein Mandant gewählt" when none is selected.
    QString CurrentClientNumber() const;
    bool HasAssets() const { return m_hasAssets; }
    bool HasAcquisitions() const { return m_hasAcquisitions; }
    bool HasGroups() const { return m_hasGroups; }
    qint64 AcquiredInYearCount() const { return m_acquiredInYear; }
    // Assets were acquired in the newest year (known while or since it was selected).
    bool NewestYearAcquisitions() const { return m_view.newestYearAcquisitions; }
    bool ClientUnlocked() const { return m_unlocked; }
    bool GeneralReorganisationRunning() const { return m_generalReorg; }
    bool FirstActivationPending() const { return m_firstActivation; }

    // Refills the year selector for the current client (`defaultYear` 0: keep the selection,
    // -1: the newest year, else that year) and updates the commands.
    void RefreshClientYear(int defaultYear = 0);
    // Recomputes the enabling and the captions of the commands.
    void UpdateCommandStates();
    // Reloads the client list with the client remembered in the registry.
    void FillClientList();
    // The selection as the command rules see it.
    MainSelection Selection() const;
    const MainViewState& ViewState() const { return m_view; }

    // The steps of the window's life: the first activation (data root, client list, first
    // client), a change of client or year, the settings read at the start and written at the
    // end.
    void FirstActivation();
    void ClientChange();
    void YearChange();
    void LoadWindowSettings();
    void WriteEndSettings();

    // The clock in status panel 2.
    bool ClockRunning() const { return m_clock.isActive(); }
    void SetClockRunning(bool on);
    // "ddd d. mmmm yyyy - hh:nn:ss " in German: "Mo 3. August 2026 - 14:05:09 ".
    static QString ClockText(const QDateTime& time);

    // Where the question after a version change appears: 20 pixels right of the window's left
    // edge and 30 pixels below the tool bar.
    QPoint NewVersionQuestionPosition() const;

    // Opens the page of a help topic (nothing without help).
    void ShowHelpTopic(int topic);
    // Opens web pages and help pages; the user's browser unless replaced (tests).
    std::function<bool(const QUrl&)> urlOpener;

    // The commands, as the menus run them. Errors end the command and are shown.
    void RunCommand(const std::function<void()>& body);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetUpCommands();
    void SetUpToolBarAndStatus();
    void ApplyViewState();
    void QueueFirstActivation();
    void OnFrameClientChanged();
    void OnFrameYearChanged();
    bool HandleKey(int key);
    // The client list reloaded with `number` selected; the client master open afterwards.
    void ReloadClients(const QString& number);
    void ReopenMaster();
    BackupRequest MakeBackupRequest(MainCommand command) const;
    RestoreRequest MakeRestoreRequest(MainCommand command) const;
    QString ClientText() const;
    QString CaptionWithoutAccel(MainCommand command) const;
    void UpdateMasterLayout(bool fromMenu);
    void ChooseMasterFile();

    // The commands.
    void OnNeuz();
    void OnNeuz2020();
    void OnAltu();
    void OnGenReorg();
    void OnSearchY();
    void OnPathDat();
    void OnExtra();
    void OnReport(int report);
    void OnAsciiExport();
    void OnGrupp();
    void OnManEdit();
    void OnManNew();
    void OnManSort();
    void OnPassw();
    void OnMasterSafe();
    void OnMasterRest();
    void OnManMove();
    void OnManDel();
    void OnManInfo();
    void OnManInsert();
    void OnReorg();
    void OnReorgAll();
    void OnNewY();
    void OnDelFirst();
    void OnDelLast();
    void OnDelBook();
    void OnSafeYear();
    void OnSafeAll();
    void OnRestYear();
    void OnRestAll();
    void OnAfaCo();
    void OnSysInfo();
    void OnSetDate();

    TDmAFA& m_dm;
    MainPrompt& m_prompt;
    std::unique_ptr<Ui::TFmMainAFA> m_ui;
    std::unique_ptr<TFormPosition> m_formPos;
    MainWindowHooks m_hooks;
    TFrMANDAds* m_frMand = nullptr;
    TFrYEAR* m_frYear = nullptr;
    // The tool bar shows and hides its widgets through their actions.
    QAction* m_frMandAction = nullptr;
    QAction* m_frYearAction = nullptr;
    std::array<QAction*, kMainCommandCount> m_actions{};
    std::array<QMenu*, kMainCommandCount> m_menus{};
    std::array<QLabel*, 3> m_panels{};
    QTimer m_clock;
    MainViewState m_view;
    QLocale m_savedLocale;

    bool m_firstActivation = true;
    bool m_inFirstActivation = false;
    bool m_activationQueued = false;
    bool m_noPathReported = false;
    bool m_generalReorg = false;
    bool m_updatingMaster = false;
    bool m_unlocked = false;
    bool m_hasAssets = false;
    bool m_hasAcquisitions = false;
    bool m_hasGroups = false;
    qint64 m_acquiredInYear = 0;
    QString m_lastClientNumber;
    int m_lastClientIndex = -1;
};

}  // namespace tavo
