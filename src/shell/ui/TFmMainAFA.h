#pragma once

#include <QDateTime>
#include <QLocale>
#include <QMainWindow>
#include <QTimer>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>

#include "shell/MainController.h"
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

// The main window: the only window that stays open. It shows the client and the year selector,
// the commands of MainCommandList with their state, and the status bar; what happens behind a
// command, a choice of client or year or the start lives in MainController, to which it
// forwards. Every other window is opened for one use from a command (see MainWindowHooks).
class TFmMainAFA : public QMainWindow, private MainView {
    Q_OBJECT
public:
    TFmMainAFA(TDmAFA& dataModule, MainPrompt& prompt, QWidget* parent = nullptr);
    ~TFmMainAFA() override;

    MainWindowHooks& Hooks() { return m_controller->Hooks(); }
    TDmAFA& DataModule() { return m_controller->DataModule(); }
    MainPrompt& Prompt() { return m_controller->Prompt(); }
    MainController& Controller() { return *m_controller; }
    TFrMANDAds* FrMAND() const { return m_frMand; }
    TFrYEAR* FrYEAR0() const { return m_frYear; }
    QAction* Action(MainCommand command) const;
    QMenu* Menu(MainCommand command) const;
    // Status panels 0 (client count), 1 (data root) and 2 (date and time).
    QLabel* StatusPanel(int index) const;
    QLabel* PnYears() const;
    QLabel* PnVersion() const;

    // The selected client's number; UserError "Kein Mandant gewählt" when none is selected.
    QString CurrentClientNumber() const { return m_controller->CurrentClientNumber(); }
    bool HasAssets() const { return m_controller->HasAssets(); }
    bool HasAcquisitions() const { return m_controller->HasAcquisitions(); }
    bool HasGroups() const { return m_controller->HasGroups(); }
    qint64 AcquiredInYearCount() const { return m_controller->AcquiredInYearCount(); }
    // Assets were acquired in the newest year (known while or since it was selected).
    bool NewestYearAcquisitions() const { return m_controller->NewestYearAcquisitions(); }
    bool ClientUnlocked() const { return m_controller->ClientUnlocked(); }
    bool GeneralReorganisationRunning() const {
        return m_controller->GeneralReorganisationRunning();
    }
    bool FirstActivationPending() const { return m_controller->FirstActivationPending(); }
    bool FirstActivationRan() const { return m_controller->FirstActivationRan(); }

    // Refills the year selector for the current client (`defaultYear` 0: keep the selection,
    // -1: the newest year, else that year) and updates the commands.
    void RefreshClientYear(int defaultYear = 0) { m_controller->RefreshClientYear(defaultYear); }
    // Recomputes the enabling and the captions of the commands.
    void UpdateCommandStates() { m_controller->UpdateCommandStates(); }
    // Reloads the client list with the client remembered in the registry.
    void FillClientList() { m_controller->FillClientList(); }
    // The selection as the command rules see it.
    MainSelection Selection() const { return m_controller->Selection(); }
    const MainViewState& ViewState() const { return m_controller->ViewState(); }

    // The steps of the window's life (see MainController).
    void FirstActivation() { m_controller->FirstActivation(); }
    void ClientChange() { m_controller->ClientChange(); }
    void YearChange() { m_controller->YearChange(); }
    void LoadWindowSettings() { m_controller->LoadWindowSettings(); }
    void WriteEndSettings();

    // The clock in status panel 2.
    bool ClockRunning() const override { return m_clock.isActive(); }
    void SetClockRunning(bool on) override;
    // "ddd d. mmmm yyyy - hh:nn:ss " in German: "Mo 3. August 2026 - 14:05:09 ".
    static QString ClockText(const QDateTime& time);

    // Where the question after a version change appears: 20 pixels right of the window's left
    // edge and 30 pixels below the tool bar.
    QPoint NewVersionQuestionPosition() const;

    // Opens the page of a help topic (nothing without help).
    void ShowHelpTopic(int topic) override;
    // Opens web pages and help pages; the user's browser unless replaced (tests).
    std::function<bool(const QUrl&)> urlOpener;

    // Runs `body`; errors end it and are shown.
    void RunCommand(const std::function<void()>& body) { m_controller->Guarded(body); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // MainView
    TFmMainAFA& HookWindow() override { return *this; }
    ClientSelector& Clients() override;
    YearSelector& Years() override;
    void ShowState(const MainViewState& state) override;
    void ShowClientSelector(bool visible) override;
    void ShowYearSelector(bool visible) override;
    QString Caption(MainCommand command) const override;
    bool Checked(MainCommand command) const override;
    void SetChecked(MainCommand command, bool on) override;
    void SetHintsShown(bool on) override;
    bool StoredMaximized() const override;
    void ShowMaximized() override { showMaximized(); }
    void CloseWindow() override { close(); }
    QString ChooseMasterFile(const QString& startDir) override;
    void ShowSettings(const QString& clientIniPath) override;
    void ShowAbout() override;

    void BindCommands();
    void SetUpToolBar();
    void SetUpStatusBar();
    void QueueFirstActivation();
    bool HandleKey(int key);
    bool HandleMenuHelp(QMenu* menu);

    std::unique_ptr<Ui::TFmMainAFA> m_ui;
    std::unique_ptr<TFormPosition> m_formPos;
    TFrMANDAds* m_frMand = nullptr;
    TFrYEAR* m_frYear = nullptr;
    std::unique_ptr<MainController> m_controller;
    // The tool bar shows and hides its widgets through their actions.
    QAction* m_frMandAction = nullptr;
    QAction* m_frYearAction = nullptr;
    std::array<QAction*, kMainCommandCount> m_actions{};
    std::array<QMenu*, kMainCommandCount> m_menus{};
    std::array<QLabel*, 3> m_panels{};
    QTimer m_clock;
    QLocale m_savedLocale;
    bool m_activationQueued = false;
};

}  // namespace tavo
