/*
 * Leads the main window through its start, its changes of client and year, and the enabling of its
 * commands, with everything visible going through MainView. ClientChange selects the record, then
 * RefreshClientYear fills the year list, rereads the year and settles the password lock.
 * UpdateCommandStates closes such a change: Selection gathers the facts into a snapshot,
 * ApplyCommandRules works them into m_state, and ShowState hands that to the view. The year facts
 * are cached in m_year, so they must be read before the states are updated. Deeper steps throw,
 * and Guarded turns the exception into a message.
 */
#include "shell/MainController.h"

#include <QDir>
#include <QFileInfo>

#include "shell/GlobalSettings.h"
#include "shell/MainCommandList.h"
#include "shell/Registry.h"
#include "shell/SettingsFiles.h"
#include "shell/ShellLocations.h"
#include "shell/TDmAFA.h"
#include "shell/YearList.h"
#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/UserError.h"
#include "xbase/XbaseError.h"

namespace tavo {

using C = MainCommand;

MainController::MainController(TDmAFA& dataModule, MainPrompt& prompt, MainView& view)
    : m_dm(dataModule), m_prompt(prompt), m_view(view) {
    // The client master's layout question runs the update command.
    m_dm.updateMaster = [this] { UpdateMasterLayout(false); };
}

MainController::~MainController() {
    // The callback captures this controller, while the data module is only referenced and may live
    // longer. Left in place, it would call into a destroyed object.
    m_dm.updateMaster = nullptr;
}

void MainController::Run(MainCommand command) {
    const MainCommandEntry& entry = MainCommandEntryOf(command);
    if (!entry.run) return;
    Guarded([this, &entry, command] {
        // Without a data root the write check is passed over and the handler decides; ManNew, for
        // one, returns on an empty root. The throw sits inside Guarded, so the refusal is shown
        // like any handler error.
        if ((entry.rule & kWrites) && !m_dm.DataRootPath().isEmpty() && !m_dm.DataRootWritable())
            throw UserError(
                NoWriteAccessMessage(m_dm.NoWriteAccessText(), m_view.Caption(command)));
        (this->*entry.run)(command);
    });
}

void MainController::Guarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const UserError& e) {
        m_prompt.ShowError(e.Message());
    } catch (const std::exception& e) {
        m_prompt.ShowError(QString::fromStdString(e.what()));
    }
}

// ---- State -----------------------------------------------------------------------------------

QString MainController::CurrentClientNumber() const {
    // The number is the first three characters of FNr, so "0012" would give "001". Handlers also
    // call this just for its exception, as a check that a client is chosen.
    const QString number = m_view.Clients().FNr().left(3);
    if (number.isEmpty()) throw UserError(QString::fromUtf8(kNoClientChosen));
    return number;
}

MainSelection MainController::Selection() const {
    const ClientSelector& clients = m_view.Clients();
    MainSelection s;
    s.hasDataRoot = !m_dm.DataRootPath().isEmpty();
    s.masterUsable = m_dm.MasterUsable();
    s.writable = m_dm.DataRootWritable();
    // The client list's own path goes first; the data module's root stands in while the list has
    // none.
    const QString root = clients.PathDat().isEmpty() ? m_dm.DataRootPath() : clients.PathDat();
    s.dataRoot = QDir::toNativeSeparators(root);
    s.clientEntries = clients.Count();
    s.clientSelected = clients.CurrentIndex() >= 0 && !clients.FNr().isEmpty();
    s.unlocked = m_unlocked;
    const YearList& years = m_view.Years().List();
    s.yearEntries = years.Count();
    s.yearIndex = years.SelectedIndex();
    s.year = years.Year();
    s.minYear = years.MinYear();
    s.maxYear = years.MaxYear();
    // These four come from the cache filled by ReadYearContents, not from the tables, so the
    // snapshot is as fresh as the last YearChange.
    s.hasAssets = m_year.hasAssets;
    s.hasAcquisitions = m_year.hasAcquisitions;
    s.hasGroups = m_year.hasGroups;
    s.acquiredInYear = m_year.acquiredInYear;
    return s;
}

void MainController::UpdateCommandStates() {
    ApplyCommandRules(Selection(), m_state);
    ShowState();
}

void MainController::ShowState() {
    m_view.ShowState(m_state);
}

// ---- Start and the selection -----------------------------------------------------------------

bool MainController::WantsFirstActivation() const {
    // m_firstActivation stays set until ClientChange has gone through for a client, so a start
    // that found none is tried again on a later activation.
    if (!m_firstActivation || m_inFirstActivation) return false;
    // Without a data root the search and its error come once, not on every activation.
    return !(m_noPathReported && m_dm.DataRootPath().isEmpty());
}

void MainController::FirstActivation() {
    if (m_inFirstActivation) return;
    m_inFirstActivation = true;
    // The destructor runs on return and on exception alike. It stands outside the try block, so
    // the running flag is still set while the catch handler updates the states.
    struct Reset {
        MainController& c;
        ~Reset() {
            c.m_inFirstActivation = false;
            c.m_firstActivationRan = true;
        }
    } reset{*this};
    try {
        FirstActivationSteps();
    } catch (...) {
        // Whatever stopped the start, the commands follow what is there.
        UpdateCommandStates();
        throw;
    }
}

void MainController::FirstActivationSteps() {
    ClientSelector& clients = m_view.Clients();
    if (!m_dm.DataRootPath().isEmpty()) {
        clients.SetPathDat(m_dm.DataRootPath());
    } else {
        // The view is brought to its empty state before the search, which may hold the user in a
        // dialog.
        m_view.ShowClientSelector(false);
        m_state.yearFrameEnabled = false;
        m_state.SetEnabled(C::ManNew, false);
        ShowState();
        // Called directly and not through Run, so an error leaves as an exception and ends the
        // start instead of being shown while the steps go on.
        SearchY(C::SearchY);
    }
    // Read again, because the search above may have opened a root.
    const QString root = m_dm.DataRootPath();
    const bool hasRoot = !root.isEmpty();
    m_state.SetEnabled(C::ManNew, hasRoot);
    m_view.ShowClientSelector(hasRoot);
    m_view.ShowYearSelector(hasRoot);
    if (!hasRoot) {
        UpdateCommandStates();
        // Set before the throw: from now on WantsFirstActivation answers false until a root is
        // there.
        m_noPathReported = true;
        throw UserError(QString::fromUtf8(kNoPath));
    }
    // A client master that cannot be used: the data module has said why.
    if (!m_dm.MasterUsable()) return ShowNoClients();
    if (m_dm.DataRootWritable()) RemoveEmptySubdirectories(root);
    // The window settings belong to a run with a client master: read once it is open.
    LoadWindowSettings();
    if (m_dm.ClientCount() < 1) return ShowNoClients();
    TY().ReadValuationPercents(root);
    FillClientList();
}

void MainController::ShowNoClients() {
    // A missing master file is not counted as unusable. Root set and file missing gives the text
    // for no client created; root set and file present but unusable gives the other text.
    const bool unusable = !m_dm.DataRootPath().isEmpty() &&
                          m_dm.MasterState().kind != ClientMasterState::Kind::Missing &&
                          !m_dm.MasterUsable();
    m_view.Clients().ShowEmpty(QString::fromUtf8(unusable ? kMasterUnusable : kNoClientCreated));
    m_view.Years().Clear();
    m_view.ShowYearSelector(false);
    m_year = YearContents();
    UpdateCommandStates();
}

void MainController::LoadWindowSettings() {
    const bool byName = ParamIniRead(QStringLiteral("Sort_FNr"), true).toBool();
    m_view.SetChecked(C::ManSort, byName);
    const bool hints = ParamIniRead(QStringLiteral("Tool_Tip"), true).toBool();
    m_view.SetChecked(C::Hints, hints);
    m_view.SetHintsShown(hints);
    m_view.SetClockRunning(ParamIniRead(QStringLiteral("Time_Disp"), false).toBool());
    // The sort field must agree with the check mark: set means FIRMA, clear means FNR.
    // FillClientList and ManSort use the same mapping.
    TY().SetSortField(byName ? QStringLiteral("FIRMA") : QStringLiteral("FNR"));
    m_settingsLoaded = true;
}

void MainController::WriteEndSettings() {
    // The clock's state is taken before it is stopped, otherwise false would be stored each time.
    // It is stopped even when no settings were loaded and nothing is written.
    const bool clock = m_view.ClockRunning();
    m_view.SetClockRunning(false);
    if (!m_settingsLoaded) return;
    ParamIniWrite(QStringLiteral("Sort_FNr"), m_view.Checked(C::ManSort));
    ParamIniWrite(QStringLiteral("Tool_Tip"), m_view.Checked(C::Hints));
    ParamIniWrite(QStringLiteral("Time_Disp"), clock);
    RegWrite(ProgramRegKey(), QStringLiteral("Tavo_Version"), ProductVersionText());
    RegWrite(ProgramRegKey(), QStringLiteral("Tavo_Datum"), QString::fromUtf8(kReleaseDateText));
}

void MainController::FillClientList() {
    ClientSelector& clients = m_view.Clients();
    m_view.ShowClientSelector(!m_dm.DataRootPath().isEmpty());
    if (!m_dm.MasterUsable()) return ShowNoClients();
    // A root opened by SearchY or PathDat can arrive here before any settings were read, and the
    // sort order below depends on the check mark they set. Later roots keep the settings already
    // loaded.
    if (!m_settingsLoaded) LoadWindowSettings();
    clients.SetKindLetter(QLatin1Char('F'));
    clients.SetOrdY(m_view.Checked(C::ManSort) ? QStringLiteral("FIRMA") : QStringLiteral("FNR"));
    clients.SetDefFNr(
        RegRead(ProgramRegKey(), QStringLiteral("use_Fnr"), QStringLiteral("0")).toString());
    clients.SetPathDat(m_dm.DataRootPath());
    clients.Reload();
    if (clients.Count() > 0)
        YearChange();
    else
        ShowNoClients();
}

void MainController::ClientChange() {
    ClientSelector& clients = m_view.Clients();
    if (clients.Count() == 0) return;
    const QString number = CurrentClientNumber();
    // The same client again is passed over, so a reloaded list does not repeat the password query.
    // A pending first activation goes through regardless.
    if (number == m_lastClientNumber && !m_firstActivation) return;
    // Must come before RefreshClientYear, which works on the data module's current client.
    m_dm.SelectClient(number);
    RefreshClientYear(0);
    // The report and utility menus follow the selection; a client that is not unlocked keeps
    // them closed.
    const bool selected = clients.CurrentIndex() >= 0;
    for (const MainCommand menu : {C::MenuHilfsp, C::MenuAsw})
        m_state.SetEnabled(menu, selected && m_unlocked);
    ShowState();
    if (m_firstActivation) {
        if (m_view.StoredMaximized()) m_view.ShowMaximized();
        m_firstActivation = false;
    }
    // Noted last: if a step above throws, the next change to the same number is carried out in
    // full and not skipped.
    m_lastClientNumber = number;
}

void MainController::RefreshClientYear(int defaultYear) {
    const ClientRecord& client = m_dm.CurrentClient();
    YearSelector& years = m_view.Years();
    years.SetClientDirectory(m_view.Clients().ClientDirectory());
    years.SetFNr(m_view.Clients().FNr());
    years.SetBilMon(client.ClosingMonth);
    years.SetChangeYear(client.CHANGE_Y);
    // 0 leaves the selector's default year alone. Other values are handed on, such as the year of
    // a restore or the -1 from NewY.
    if (defaultYear != 0) years.SetDefYear(defaultYear);
    years.SetMayCreateTables(m_dm.DataRootWritable());
    years.Fill();
    m_view.ShowYearSelector(years.List().Count() > 0);
    YearChange();
    // The client master remembers the newest year, where it may be written and has changed.
    const QString lastYear = QString::number(years.List().MaxYear());
    // A stored "2023 " with 2023 as the newest year causes no write, since the field is trimmed
    // before the comparison.
    if (m_dm.DataRootWritable() && client.LAST_YEAR.trimmed() != lastYear)
        m_dm.UpdateCurrentClient(LastYearSetList(years.List().MaxYear()));

    const ClientRecord& current = m_dm.CurrentClient();
    // During a general reorganisation each client counts as unlocked, so no password is asked;
    // GenReorg puts the earlier lock back afterwards.
    if (current.PASSW.trimmed().isEmpty() || m_generalReorg) {
        m_unlocked = true;
    } else {
        // Without the password query nobody can give the password: the client stays locked.
        m_unlocked = m_hooks.checkPassword &&
                     m_hooks.checkPassword(m_view.HookWindow(), CurrentClientNumber());
    }
    // The commands follow the client's lock at once.
    UpdateCommandStates();
    m_lastClientIndex = m_view.Clients().CurrentIndex();
}

void MainController::YearChange() {
    const YearList& years = m_view.Years().List();
    if (years.ClientDirectory().isEmpty()) return;
    ReadYearContents();
    UpdateCommandStates();
}

void MainController::ReadYearContents() {
    const YearList& years = m_view.Years().List();
    // Emptied first, so that no years or a damaged table leave no facts of the year shown before.
    m_year = YearContents();
    if (years.Count() == 0) return;
    try {
        // The qualifier is needed: inside the class the plain name finds this member function, not
        // the free function.
        m_year =
            tavo::ReadYearContents(years.AssetTablePath(), years.GroupTablePath(), years.Year());
    } catch (const xbase::XbaseError& e) {
        // A damaged table of the year: said once; the year counts as empty, the others work.
        const QString file =
            e.Path().empty() ? years.AssetTablePath() : QString::fromStdString(e.Path());
        if (m_reportedTables.contains(file)) return;
        m_reportedTables.insert(file);
        m_prompt.ShowError(DamagedYearTableMessage(file, EngineReason(e)));
    }
}

void MainController::StepYear(bool newer) {
    const YearList& years = m_view.Years().List();
    const int index = years.SelectedIndex();
    // Index 0 is the newest year. With three years, a newer step at 0 and an older step at 2 stay
    // put, and without a selection (-1) neither moves.
    if (newer && index > 0) m_view.Years().SelectIndex(index - 1);
    if (!newer && index >= 0 && index + 1 < years.Count()) m_view.Years().SelectIndex(index + 1);
    UpdateCommandStates();
}

void MainController::ReloadClients(const QString& number) {
    // The number to select has to be set before Reload, which builds the list anew.
    m_view.Clients().SetDefFNr(number);
    m_view.Clients().Reload();
    ReopenMaster();
}

void MainController::ReopenMaster() {
    if (!m_dm.MasterOpen() && !m_dm.DataRootPath().isEmpty()) m_dm.OpenMaster();
}

}  // namespace tavo
