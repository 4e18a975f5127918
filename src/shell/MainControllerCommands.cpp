// The commands of the main window (MainCommandList), as the controller runs them.

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "shell/AboutInfo.h"
#include "shell/FormPositionStore.h"
#include "shell/GlobalSettings.h"
#include "shell/MainController.h"
#include "shell/ProgramFiles.h"
#include "shell/Registry.h"
#include "shell/ShellLocations.h"
#include "shell/TDmAFA.h"
#include "shell/YearList.h"
#include "store/ClientYear.h"
#include "store/Locations.h"
#include "store/TableLayouts.h"
#include "store/TableUtil.h"
#include "store/UserError.h"

namespace tavo {

using C = MainCommand;

namespace {

// Removes each ampersand, so "&Sichern" becomes "Sichern" for use in messages and dialog titles.
QString WithoutAccel(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

}  // namespace

bool MainController::CheckNewVersionAndReorganise(bool stopOnNo) {
    // The reorganisation goes through Run, so it meets its own write rule and its errors are shown
    // there; they do not reach the command that asked the question.
    const bool goOn = CheckNewVersion(SysRec().NewVersion, m_prompt, [this] { Run(C::GenReorg); });
    // False comes out in one case: the check said stop and the caller wants to obey it. With
    // stopOnNo false the result is true whatever the answer.
    return goOn || !stopOnNo;
}

bool MainController::Available(bool connected, MainCommand command) {
    if (!connected)
        m_prompt.ShowInfo(QStringLiteral("\"%1\" ist in dieser Version nicht enthalten.")
                              .arg(WithoutAccel(m_view.Caption(command))));
    // Hands the flag back so that a handler can report and guard in one condition before it calls
    // the hook.
    return connected;
}

// ---- Entry ------------------------------------------------------------------------------------

void MainController::Neuz(MainCommand) {
    // Rereads the year's tables first, so the checks below judge current contents and not the
    // cached ones.
    YearChange();
    if (!CheckNewVersionAndReorganise(true)) return;
    // The snapshot is a copy and does not follow later changes. It is taken after the version
    // question because a Yes there can run the general reorganisation.
    const MainSelection s = Selection();
    // The first check that fails ends the command; the second is then not made, so the user gets
    // one message at a time.
    if (!CheckGroups(s, m_prompt) || !CheckAcquisitionYears(s, m_prompt)) return;
    if (!m_hooks.acquisitions) return;
    m_hooks.acquisitions(m_view.HookWindow());
    YearChange();
    // YearChange returns early when no client directory is set, and then leaves the states as they
    // are; this call covers that case.
    UpdateCommandStates();
}

void MainController::Neuz2020(MainCommand) {
    if (!CheckNewVersionAndReorganise(true)) return;
    const MainSelection s = Selection();
    if (!CheckGroups(s, m_prompt) || !CheckAcquisitionYears(s, m_prompt)) return;
    if (!m_hooks.degressiveAcquisitions) return;
    m_hooks.degressiveAcquisitions(m_view.HookWindow());
    YearChange();
    UpdateCommandStates();
}

void MainController::Altu(MainCommand) {
    if (!CheckNewVersionAndReorganise(true)) return;
    const MainSelection s = Selection();
    // The years are checked before the groups here, the reverse of the acquisition commands, which
    // decides the message shown when both fail.
    if (!CheckTakeOverYears(s, m_prompt) || !CheckGroups(s, m_prompt)) return;
    if (!m_hooks.takeOver) return;
    m_hooks.takeOver(m_view.HookWindow());
    YearChange();
}

void MainController::GenReorg(MainCommand) {
    // Throws when no client is chosen, before anything is touched. The number is kept to recognise
    // the client again after the run.
    const QString number = CurrentClientNumber();
    if (!m_hooks.reorganiseAllClients) return;
    const bool unlockedBefore = m_unlocked;
    // While this is set, RefreshClientYear unlocks each client it handles without asking for a
    // password.
    m_generalReorg = true;
    try {
        m_hooks.reorganiseAllClients(m_view.HookWindow());
        ClientSelector& clients = m_view.Clients();
        // The last index is used only if it still exists and the selection has moved away from it.
        // With last index 4 and three clients left, ClientChange runs on whatever is selected now.
        if (m_lastClientIndex >= 0 && m_lastClientIndex < clients.Count() &&
            clients.CurrentIndex() != m_lastClientIndex)
            clients.SetCurrentIndex(m_lastClientIndex);
        else
            ClientChange();
    } catch (...) {
        // The flag must fall on this path too, or later clients would be unlocked without their
        // password.
        m_generalReorg = false;
        throw;
    }
    m_generalReorg = false;
    // Back on the client the user worked on: its lock is the one it had before.
    if (m_view.Clients().FNr() == number) {
        // The refreshes during the run may have set m_unlocked to true, so a client that was
        // locked before is locked again here, and the commands must be updated to match.
        m_unlocked = unlockedBefore;
        UpdateCommandStates();
    }
    DetectNewVersion();
}

// ---- The data root ----------------------------------------------------------------------------

// Without the search dialog the user can still start: its "Neu anlegen" on its own, a new
// data folder below the program folder.
QString MainController::OfferNewDataFolder() {
    // No separator is inserted, so DefaultDataBase has to end with one; PathDat builds its start
    // folder on the same condition.
    const QString folder = DefaultDataBase() + QStringLiteral("AFA/");
    // A No yields an empty string, which SearchY treats like a cancelled search.
    if (!m_prompt.AskYesNo(QStringLiteral("Datei im Verzeichnis '%1' anlegen?")
                               .arg(QDir::toNativeSeparators(folder))))
        return QString();
    // mkpath creates missing parent folders as well and also succeeds when the folder is already
    // there, so an existing folder is simply used.
    if (!QDir().mkpath(folder))
        throw UserError(QStringLiteral("Das Verzeichnis '%1' kann nicht angelegt werden.")
                            .arg(QDir::toNativeSeparators(folder)));
    return folder;
}

void MainController::SearchY(MainCommand) {
    // Both ways give a folder, or an empty string when the user backs out, in which case registry
    // and data root stay untouched.
    const QString path =
        m_hooks.searchMaster
            ? m_hooks.searchMaster(m_view.HookWindow(),
                                   QStringLiteral("Stammdatei AFA suchen [EAFSTAXY.DBF]"))
            : OfferNewDataFolder();
    if (path.isEmpty()) return;
    // Stored before the root is opened, so the path remains in the registry even if the opening or
    // the filling of the list throws.
    RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), QDir::toNativeSeparators(path));
    m_dm.OpenDataRoot(path);
    // Armed again so that ClientChange accepts a client of the new root whose number equals the
    // last one. With 001 in both roots it would otherwise return early and keep the old record.
    m_firstActivation = true;
    FillClientList();
}

void MainController::PathDat(MainCommand) {
    QString start = m_dm.DataRootPath();
    if (start.isEmpty()) start = DefaultDataBase() + QStringLiteral("AFA");
    const QString file = m_view.ChooseMasterFile(start);
    if (file.isEmpty()) return;
    // The chosen file only tells the folder: "D:/Daten/AFA/EAFSTAXY.DBF" opens "D:/Daten/AFA".
    // Unlike SearchY, this command does not write the path to the registry itself.
    m_dm.OpenDataRoot(QFileInfo(file).absolutePath());
    FillClientList();
    UpdateCommandStates();
}

void MainController::Extra(MainCommand) {
    const ClientSelector& clients = m_view.Clients();
    // With no client selected an empty path is passed, so no client's settings file is named.
    m_view.ShowSettings(clients.FNr().isEmpty() ? QString() : clients.ClientIniPath());
}

// ---- Reports ----------------------------------------------------------------------------------

void MainController::Report(MainCommand command) {
    // One handler serves several report commands; the number derived from the command tells the
    // window which one was meant.
    if (m_hooks.reportWindow) m_hooks.reportWindow(m_view.HookWindow(), ReportNumberOf(command));
}

void MainController::AsciiExport(MainCommand command) {
    if (Available(static_cast<bool>(m_hooks.asciiExport), command))
        m_hooks.asciiExport(m_view.HookWindow(),
                            QStringLiteral("  ") + m_view.Clients().FullMand());
}

// ---- Master data ------------------------------------------------------------------------------

void MainController::Grupp(MainCommand) {
    // Groups have to exist before the first asset is entered. Once there are groups they stay
    // editable, with or without assets. The facts are those of the last YearChange.
    if (m_year.hasAssets && !m_year.hasGroups)
        throw UserError(
            QStringLiteral("Es sind bereits Anlagegüter erfasst\r\nes kann somit KEINE "
                           "Gliederung angelegt werden"));
    if (m_hooks.groupEditor) m_hooks.groupEditor(m_view.HookWindow());
}

void MainController::ManEdit(MainCommand) {
    // The answer to the version question does not stop this command.
    CheckNewVersionAndReorganise(false);
    if (!m_dm.MasterHasCurrentLayout()) throw UserError(QString::fromUtf8(kLayoutFirst));
    if (!m_hooks.editClient) return;
    // A false from the dialog ends the command without reloading anything.
    if (!m_hooks.editClient(m_view.HookWindow())) return;
    const QString number = CurrentClientNumber();
    ReloadClients(number);
    // The record is loaded explicitly because the number is normally the same as before, and
    // ClientChange skips an unchanged number; the data module would keep the old values.
    m_dm.LoadClientRecord(m_dm.DataRootPath(), number, true);
    UpdateCommandStates();
}

void MainController::ManNew(MainCommand) {
    // Run lets writing commands through when there is no data root, so the empty root has to be
    // caught here.
    if (m_dm.DataRootPath().isEmpty()) return;
    if (!m_dm.MasterHasCurrentLayout()) throw UserError(QString::fromUtf8(kLayoutFirst));
    if (!m_hooks.newClient) return;
    const QString number = m_hooks.newClient(m_view.HookWindow());
    if (number.isEmpty()) return;
    ReloadClients(number);
    RefreshClientYear(0);
}

void MainController::ManSort(MainCommand) {
    // The check mark is read as it stands, not toggled, so the view must have changed it before
    // the command runs.
    const QString order =
        m_view.Checked(C::ManSort) ? QStringLiteral("FIRMA") : QStringLiteral("FNR");
    TY().SetSortField(order);
    m_view.Clients().SetOrdY(order);
    // The current FNr is passed on so that the same client stays selected although its position in
    // the list may change.
    ReloadClients(m_view.Clients().FNr());
}

void MainController::Passw(MainCommand) {
    // Called for its exception: without a chosen client the command ends here with a message. The
    // number itself is not needed.
    CurrentClientNumber();
    if (m_hooks.editPassword) m_hooks.editPassword(m_view.HookWindow());
}

QString MainController::ClientText() const {
    const ClientRecord& c = m_dm.CurrentClient();
    // Both values go into one arg call, which replaces the markers in a single pass. In chained
    // calls, a "%2" inside the first value would be taken for a marker.
    return QStringLiteral("[%1] %2").arg(c.FNR, c.FIRMA);
}

BackupRequest MainController::MakeBackupRequest(MainCommand command) const {
    // Fills the parts common to all backups; the caller still has to set the source folder and the
    // file mask.
    BackupRequest r;
    r.caption = WithoutAccel(m_view.Caption(command));
    r.panelText = m_view.Clients().FullMand();
    r.clientText = ClientText();
    return r;
}

RestoreRequest MainController::MakeRestoreRequest(MainCommand command) const {
    RestoreRequest r;
    r.caption = WithoutAccel(m_view.Caption(command));
    r.panelText = m_view.Clients().FullMand();
    r.clientText = ClientText();
    return r;
}

void MainController::MasterSafe(MainCommand command) {
    if (!Available(static_cast<bool>(m_hooks.backup), command)) return;
    BackupRequest r = MakeBackupRequest(command);
    r.sourceDir = m_dm.DataRootPath();
    r.files = QLatin1String(kClientMasterFileName);
    m_hooks.backup(m_view.HookWindow(), r);
}

void MainController::MasterRest(MainCommand command) {
    if (!Available(static_cast<bool>(m_hooks.restore), command)) return;
    RestoreRequest r = MakeRestoreRequest(command);
    // Restoring the client master needs no selected client, so the panel text can be empty and
    // gets a wording of its own.
    if (r.panelText.isEmpty()) r.panelText = QStringLiteral("KEIN Mandant gewählt");
    r.targetDir = m_dm.DataRootPath();
    r.files = QLatin1String(kClientMasterFileName);
    const bool wasOpen = m_dm.MasterOpen();
    // The master is closed while the restore may replace its file. Whether it was open is noted
    // first, so that each way out can bring it back.
    m_dm.CloseMaster();
    int result = 0;
    try {
        result = m_hooks.restore(m_view.HookWindow(), r);
    } catch (...) {
        if (wasOpen) ReopenMaster();
        throw;
    }
    // Only 99 leads to a fresh opening and a new client list; other results leave the list as it
    // was.
    if (result == 99) {
        // The restored master is looked at like any other that is opened.
        m_dm.OpenDataRoot(m_dm.DataRootPath());
        FillClientList();
    }
    // ReopenMaster does nothing when the master is already open, so this is harmless after the
    // branch above.
    if (wasOpen) ReopenMaster();
}

void MainController::ManMove(MainCommand command) {
    CheckNewVersionAndReorganise(false);
    if (!Available(static_cast<bool>(m_hooks.moveClient), command)) return;
    const QString oldNumber = CurrentClientNumber();
    const QString newNumber = m_hooks.moveClient(m_view.HookWindow());
    // An empty number means cancelled, and an unchanged one leaves nothing to do; neither touches
    // the master.
    if (newNumber.isEmpty() || newNumber == oldNumber) return;
    // Renumbered before the reload, so that the list can find and select the client under its new
    // number.
    RenumberClientRecord(m_dm.MasterFilePath(), oldNumber, newNumber);
    ReloadClients(newNumber);
    if (m_hooks.reorganiseAllYears) m_hooks.reorganiseAllYears(m_view.HookWindow());
    // Written last and under the new number, after the years have been reorganised.
    WriteClientExportRecord(m_dm.DataRootPath(), newNumber);
}

void MainController::ManDel(MainCommand) {
    if (!m_hooks.deleteClient) return;
    if (!m_hooks.deleteClient(m_view.HookWindow())) return;
    // The file is packed while closed. ReloadClients below opens the master again through
    // ReopenMaster.
    m_dm.CloseMaster();
    PackFile(m_dm.MasterFilePath());
    ReloadClients(m_view.Clients().FNr());
}

void MainController::ManInfo(MainCommand command) {
    if (!CheckNewVersionAndReorganise(true)) return;
    if (Available(static_cast<bool>(m_hooks.clientInfo), command))
        m_hooks.clientInfo(m_view.HookWindow());
}

void MainController::ManUpdate(MainCommand command) {
    if (!Available(static_cast<bool>(m_hooks.updateMaster), command)) return;
    UpdateMasterLayout(true);
}

void MainController::UpdateMasterLayout(bool fromMenu) {
    // Two ways lead here: the menu command, and the data module's layout question through the
    // callback set in the constructor. The flag keeps a second call from starting inside a running
    // update.
    if (!m_hooks.updateMaster || m_updatingMaster) return;
    m_updatingMaster = true;
    const bool wasOpen = m_dm.MasterOpen();
    m_dm.CloseMaster();
    qint64 processed = 0;
    try {
        processed = m_hooks.updateMaster(m_view.HookWindow());
    } catch (...) {
        m_updatingMaster = false;
        if (wasOpen) ReopenMaster();
        throw;
    }
    // The flag is still set while reopening, so a layout question raised by that opening cannot
    // start another update.
    if (wasOpen) ReopenMaster();
    m_updatingMaster = false;
    if (processed > 0) m_prompt.ShowInfo(ProcessedRecordsText(processed));
    // Coming from the layout question, the year list is left alone: the master is then just being
    // opened and a client need not be selected yet. The menu command refreshes it.
    if (fromMenu) RefreshClientYear(0);
}

void MainController::ManInsert(MainCommand command) {
    if (!Available(static_cast<bool>(m_hooks.insertClient), command)) return;
    const QString number = m_hooks.insertClient(m_view.HookWindow());
    if (number.isEmpty()) return;
    ReloadClients(number);
    // Runs after the reload, when the inserted client's number has been given to the list as the
    // one to select.
    if (m_hooks.reorganiseAllYears) m_hooks.reorganiseAllYears(m_view.HookWindow());
    UpdateCommandStates();
}

// ---- Years ------------------------------------------------------------------------------------

void MainController::Reorg(MainCommand) {
    CurrentClientNumber();
    if (m_hooks.reorganiseYear) m_hooks.reorganiseYear(m_view.HookWindow());
}

void MainController::ReorgAll(MainCommand) {
    // Taken before the reorganisation, so the export record is written for the client the command
    // began with. If the hook throws, no record is written.
    const QString number = CurrentClientNumber();
    if (!m_hooks.reorganiseAllYears) return;
    m_hooks.reorganiseAllYears(m_view.HookWindow());
    WriteClientExportRecord(m_dm.DataRootPath(), number);
}

void MainController::NewY(MainCommand) {
    if (!m_hooks.yearTransfer) return;
    // -1 differs from 0, so RefreshClientYear hands it to SetDefYear instead of keeping the
    // present default.
    if (m_hooks.yearTransfer(m_view.HookWindow())) RefreshClientYear(-1);
}

void MainController::DelFirst(MainCommand) {
    YearSelector& years = m_view.Years();
    // Remembered before the deletion, because Fill rebuilds the list; the user's year is then
    // offered as the default again.
    const int year = years.List().Year();
    if (!m_hooks.deleteOldestYear) return;
    if (!m_hooks.deleteOldestYear(m_view.HookWindow())) return;
    years.SetDefYear(year);
    years.Fill();
    YearChange();
}

void MainController::DelLast(MainCommand) {
    YearSelector& years = m_view.Years();
    const int year = years.List().Year();
    if (!m_hooks.deleteNewestYear) return;
    if (!m_hooks.deleteNewestYear(m_view.HookWindow())) return;
    years.SetDefYear(year);
    // The change year is taken anew from the client record before Fill, as the selector otherwise
    // keeps the value of the last refresh.
    years.SetChangeYear(m_dm.CurrentClient().CHANGE_Y);
    years.Fill();
    if (years.List().Count() > 0) m_view.ShowYearSelector(true);
    YearChange();
    // RefreshClientYear is not run here, so the record's last year is brought down directly: with
    // 2024 deleted and 2023 left as the newest, 2023 is stored.
    m_dm.UpdateCurrentClient(LastYearSetList(years.List().MaxYear()));
}

void MainController::DelBook(MainCommand) {
    const YearList& years = m_view.Years().List();
    // Bookings can be deleted in the newest year alone. With years up to 2024, 2023 is refused and
    // 2024 goes on.
    if (years.Year() < years.MaxYear())
        throw UserError(QStringLiteral(
            "Es existiert ein Folgejahr\r\ndie Löschung der Buchungsdaten ist nicht möglich."));
    if (!m_hooks.deleteBookings) return;
    // The year is reorganised only after the hook has reported a deletion; a cancelled dialog
    // leaves it as it is.
    if (m_hooks.deleteBookings(m_view.HookWindow()) && m_hooks.reorganiseYear)
        m_hooks.reorganiseYear(m_view.HookWindow());
}

// ---- Utilities --------------------------------------------------------------------------------

void MainController::SafeYear(MainCommand command) {
    if (!Available(static_cast<bool>(m_hooks.backup), command)) return;
    const QString number = CurrentClientNumber();
    const YearList& years = m_view.Years().List();
    BackupRequest r = MakeBackupRequest(command);
    r.sourceDir = m_view.Clients().ClientDirectory();
    if (years.IsSingleYear()) {
        // The export record travels with the backup; a data root that may only be read keeps
        // the one it has.
        if (m_dm.DataRootWritable()) WriteClientExportRecord(m_dm.DataRootPath(), number);
        r.files = m_view.Clients().MaskAll();
    } else {
        // The question mark stands where a table name has its letter and matches any one
        // character, so one mask covers the tables of the selected year.
        r.files = years.YearTableName(QLatin1Char('?'));
    }
    m_hooks.backup(m_view.HookWindow(), r);
}

void MainController::SafeAll(MainCommand command) {
    if (!Available(static_cast<bool>(m_hooks.backup), command)) return;
    const QString number = CurrentClientNumber();
    // Written before the backup starts, so the backup can take the current record. With a
    // read-only root this step is left out and the backup still runs.
    if (m_dm.DataRootWritable()) WriteClientExportRecord(m_dm.DataRootPath(), number);
    BackupRequest r = MakeBackupRequest(command);
    r.panelText = QStringLiteral("%1  [ALLE Jahre]").arg(m_view.Clients().FullMand());
    r.sourceDir = m_view.Clients().ClientDirectory();
    r.files = m_view.Clients().MaskAll();
    m_hooks.backup(m_view.HookWindow(), r);
}

void MainController::RestYear(MainCommand command) {
    if (!Available(static_cast<bool>(m_hooks.restore), command)) return;
    CurrentClientNumber();
    const YearList& years = m_view.Years().List();
    RestoreRequest r = MakeRestoreRequest(command);
    r.programKey = QStringLiteral("TAVO");
    r.targetDir = m_view.Clients().ClientDirectory();
    // Label and file mask are joined by a bar, which offers all years as a choice beside the
    // selected one; the hook's result tells what was restored.
    r.yearChoices = QStringLiteral("  Alle Jahre |") + m_view.Clients().MaskAll();
    r.year = years.Year();
    r.files = years.YearTableName(QLatin1Char('?'));
    AfterYearRestore(m_hooks.restore(m_view.HookWindow(), r));
}

void MainController::RestAll(MainCommand command) {
    if (!Available(static_cast<bool>(m_hooks.restore), command)) return;
    CurrentClientNumber();
    RestoreRequest r = MakeRestoreRequest(command);
    r.programKey = QStringLiteral("TAVO");
    r.targetDir = m_view.Clients().ClientDirectory();
    r.yearChoices = QStringLiteral("  Alle Jahre |") + m_view.Clients().MaskAll();
    r.files = m_view.Clients().MaskAll();
    const int result = m_hooks.restore(m_view.HookWindow(), r);
    // This command restores all years, so only the code for all years is followed up; 0 or a
    // single year changes nothing here.
    if (result == 9999) AfterYearRestore(result);
}

void MainController::AfterYearRestore(int result) {
    // The result is a code: 0 means nothing to follow up, 9999 means all years, anything else is
    // the restored year. So 2023 makes 2023 the default year and reorganises that year alone. The
    // refresh comes first, so the list already holds the restored years when the reorganisation
    // starts.
    if (result == 9999) {
        RefreshClientYear(0);
        if (m_hooks.reorganiseAllYears) m_hooks.reorganiseAllYears(m_view.HookWindow());
    } else if (result != 0) {
        RefreshClientYear(result);
        if (m_hooks.reorganiseYear) m_hooks.reorganiseYear(m_view.HookWindow());
    }
}

void MainController::AfaCo(MainCommand) {
    if (m_hooks.valuationPercents) m_hooks.valuationPercents(m_view.HookWindow());
}

void MainController::ResetPos(MainCommand) {
    ResetWindowPositions(m_prompt);
}

// ---- Help -------------------------------------------------------------------------------------

void MainController::Help(MainCommand) {
    m_view.ShowHelpTopic(10);
}

void MainController::Hotline(MainCommand) {
    m_view.ShowAbout();
}

void MainController::SysInfo(MainCommand) {
    if (!RunSystemInformation(SystemInfoLibraryPath())) m_prompt.ShowError(SystemInfoErrorText());
}

void MainController::SetDate(MainCommand) {
    const auto command = FindDateTimeSettings();
    // One message covers both failures: no settings program found, or one that does not start. The
    // test for a found command must stand first, as the second part dereferences it. The started
    // program runs on its own and is not waited for.
    if (!command || !QProcess::startDetached(command->program, command->arguments))
        m_prompt.ShowInfo(QString::fromUtf8(kNoDateTimeSettings));
}

void MainController::Hints(MainCommand) {
    // Follows the check mark as the view has set it. The choice is stored when WriteEndSettings
    // runs, not here.
    m_view.SetHintsShown(m_view.Checked(C::Hints));
}

void MainController::Exit(MainCommand) {
    m_view.CloseWindow();
}

}  // namespace tavo
