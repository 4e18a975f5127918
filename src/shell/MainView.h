#pragma once

#include <QChar>
#include <QString>

#include "shell/MainCommands.h"

namespace tavo {

class TFmMainAFA;
class YearList;

// The client selector as the main window's controller sees it: a list of the clients of the
// client master (TFrMANDAds).
class ClientSelector {
public:
    virtual ~ClientSelector() = default;
    virtual const QString& PathDat() const = 0;
    virtual void SetPathDat(const QString& path) = 0;
    virtual void SetOrdY(const QString& order) = 0;
    virtual void SetDefFNr(const QString& number) = 0;
    virtual void SetKindLetter(QChar letter) = 0;
    // Reads the list anew; the change is announced when it has entries.
    virtual void Reload() = 0;
    // Empties the list and shows `caption` in its place ("Kein Mandant angelegt").
    virtual void ShowEmpty(const QString& caption) = 0;
    virtual int Count() const = 0;
    virtual int CurrentIndex() const = 0;
    // Selects an entry as the user would (the change is announced).
    virtual void SetCurrentIndex(int index) = 0;
    virtual QString FNr() const = 0;
    virtual QString FullMand() const = 0;
    virtual QString MaskAll() const = 0;
    virtual QString ClientDirectory() const = 0;
    virtual QString ClientIniPath() const = 0;
};

// The main window's year selector (TFrYEAR) as its controller sees it.
class YearSelector {
public:
    virtual ~YearSelector() = default;
    virtual const YearList& List() const = 0;
    virtual void SetClientDirectory(const QString& dir) = 0;
    virtual void SetFNr(const QString& number) = 0;
    virtual void SetBilMon(int month) = 0;
    virtual void SetChangeYear(int year) = 0;
    virtual void SetDefYear(int year) = 0;
    // Whether a client without any year gets the tables of the current year.
    virtual void SetMayCreateTables(bool on) = 0;
    virtual void Fill() = 0;
    // Empties the list (no client).
    virtual void Clear() = 0;
    // Selects an entry as the user would (the change is announced).
    virtual void SelectIndex(int index) = 0;
};

// What the main window's controller needs from the window: its selectors, the display of the
// command states, the check marks, the dialogs it opens itself, and the window the hooks of
// MainWindowHooks get.
class MainView {
public:
    virtual ~MainView() = default;

    virtual TFmMainAFA& HookWindow() = 0;
    virtual ClientSelector& Clients() = 0;
    virtual YearSelector& Years() = 0;

    // Enabling and captions of the commands, the status panels and the selectors.
    virtual void ShowState(const MainViewState& state) = 0;
    virtual void ShowClientSelector(bool visible) = 0;
    virtual void ShowYearSelector(bool visible) = 0;
    virtual QString Caption(MainCommand command) const = 0;
    virtual bool Checked(MainCommand command) const = 0;
    virtual void SetChecked(MainCommand command, bool on) = 0;

    virtual bool ClockRunning() const = 0;
    virtual void SetClockRunning(bool on) = 0;
    virtual void SetHintsShown(bool on) = 0;
    // The stored state of the window is maximised; the window is maximised.
    virtual bool StoredMaximized() const = 0;
    virtual void ShowMaximized() = 0;
    virtual void CloseWindow() = 0;

    // The file dialog of "Pfad für Stammdatei...": the chosen client master, empty when none.
    virtual QString ChooseMasterFile(const QString& startDir) = 0;
    // The settings dialog for the client settings file (empty: none).
    virtual void ShowSettings(const QString& clientIniPath) = 0;
    virtual void ShowAbout() = 0;
    virtual void ShowHelpTopic(int topic) = 0;
};

}  // namespace tavo
