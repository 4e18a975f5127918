/*
 * Carries out the commands of the year menu for the client and year selected in the main window.
 * Each command copies what it needs from the window, gives the worker the shared store and a
 * prompt, and runs to its end before returning. The transfer and the deletions reload the client
 * record when they report success. Deleting the bookings also leaves a flag that the next
 * reorganisation consumes, so these two commands depend on their order. ConnectYearHooks merely
 * enters the functions; nothing runs until a command is called.
 */
#include "years/ui/YearHooks.h"

#include <QComboBox>
#include <QDate>
#include <utility>

#include "shell/Registry.h"
#include "shell/TDmAFA.h"
#include "shell/ui/MainWindowHooks.h"
#include "shell/ui/TFmMainAFA.h"
#include "shell/ui/TFrMANDAds.h"
#include "shell/ui/TFrYEAR.h"
#include "store/Locations.h"
#include "store/TableNames.h"
#include "store/TableUpgrade.h"
#include "years/TransferJournal.h"
#include "years/YearDeletion.h"
#include "years/YearStore.h"
#include "years/YearTransfer.h"
#include "years/ui/TFNewY.h"
#include "years/ui/TFmReorg.h"
#include "years/ui/YearDialogPrompt.h"

namespace tavo {

namespace {

// Created at the first use and kept until the program ends, so the commands share one store and
// the workers can hold references to it.
DiskYearStore& Store() {
    static DiskYearStore store;
    return store;
}

// "Buchungen löschen..." hands the reorganisation that follows it a start without "&Start".
bool g_startNextReorganisation = false;

ClientPaths PathsOf(TFmMainAFA& window) {
    return {window.DataModule().DataRootPath(), window.CurrentClientNumber()};
}

void ReloadClient(TFmMainAFA& window, const ClientPaths& client) {
    window.DataModule().LoadClientRecord(client.dataRoot, client.clientNumber, true);
}

bool YearTransferCommand(TFmMainAFA& window) {
    // A copy taken before the work, so that the reload at the end names the client the command
    // began with.
    const ClientPaths client = PathsOf(window);
    const ClientRecord& record = window.DataModule().CurrentClient();
    const TFrYEAR& years = *window.FrYEAR0();
    TransferRequest request;
    request.client = client;
    request.clientName = record.FIRMA;
    request.year = years.Year();
    request.maxYear = years.MaxYear();
    request.bilanMon = record.BILAN_MON;
    request.changeYear = record.CHANGE_Y;
    request.yearCurrency = years.YearCurrency();
    request.today = xbase::Date::Today();
    // Comes before the checks and before the dialog: an exception here or from the preconditions
    // leaves the command without a window having opened.
    CompletePendingTransfers(client, Store());
    YearTransfer::CheckPreconditions(request);

    YearTransfer transfer(request, Store());
    // The prompt is needed to build the dialog, so it starts with the main window as parent and
    // moves to the dialog afterwards. The dialog refers to the transfer and the prompt; being
    // declared last, it is destroyed first.
    YearDialogPrompt prompt(&window);
    TFNewY dialog(transfer, prompt, &window);
    prompt.SetParent(&dialog);
    dialog.exec();
    // The transfer's own result decides, not the return code of the dialog.
    if (transfer.Result()) ReloadClient(window, client);
    return transfer.Result();
}

// The step "Stammdatei aktualisieren": the client-master update of the main window when one
// is connected, else the layout upgrade itself.
void UpdateMaster(TFmMainAFA& window) {
    TDmAFA& dm = window.DataModule();
    // The master is closed for the update and opened again on success and on failure, but only if
    // it was open before.
    const bool wasOpen = dm.MasterOpen();
    dm.CloseMaster();
    try {
        if (window.Hooks().updateMaster)
            window.Hooks().updateMaster(window);
        else
            UpgradeClientMaster(dm.MasterFilePath());
    } catch (...) {
        if (wasOpen) dm.OpenMaster();
        // Passed on after reopening, so that the dialog's Start ends the run and shows the
        // message.
        throw;
    }
    if (wasOpen) dm.OpenMaster();
}

void ReorganisationCommand(TFmMainAFA& window, int mode) {
    ReorgRequest request;
    request.mode = mode;
    // Reads and clears the flag in one step: one reorganisation starts by itself, the next waits
    // for the button again.
    request.startImmediately = std::exchange(g_startNextReorganisation, false);
    request.client = PathsOf(window);
    request.clientText = window.FrMAND()->FullMand();
    const TFrYEAR& years = *window.FrYEAR0();
    request.year = years.Year();
    request.minYear = years.MinYear();
    request.maxYear = years.MaxYear();
    request.systemYear = QDate::currentDate().year();
    if (mode == 3) {
        const QComboBox& list = *window.FrMAND()->CbMand();
        // Both lists are filled in the same pass, so an index names the same client in each; the
        // dialog looks up the text by the client's position.
        for (int i = 0; i < list.count(); ++i) {
            request.clientNumbers << ParseClientNumber(list.itemText(i));
            request.clientTexts << list.itemText(i);
        }
        // Holding the window by reference is enough, as the dialog that calls this lives and ends
        // within this function.
        request.updateMaster = [&window] { UpdateMaster(window); };
        // Only a general reorganisation that went through all clients silences the question
        // after a program update.
        request.completedGeneral = [] {
            RegWrite(ProgramRegKey(), QStringLiteral("vers_Tavo"), ShortVersionText());
        };
    }
    YearDialogPrompt prompt(&window);
    TFmReorg dialog(request, Store(), prompt, &window);
    prompt.SetParent(&dialog);
    dialog.exec();
}

bool DeleteYearCommand(TFmMainAFA& window, bool oldest) {
    const ClientPaths client = PathsOf(window);
    const TFrYEAR& years = *window.FrYEAR0();
    YearDialogPrompt prompt(&window);
    YearDeletion deletion(client, window.DataModule().CurrentClient().CHANGE_Y, Store(), prompt);
    // The span is made of the oldest year, the newest year and the selected one, in this order.
    const YearSpan span{years.MinYear(), years.MaxYear(), years.Year()};
    const bool done = oldest ? deletion.DeleteOldestYear(span) : deletion.DeleteNewestYear(span);
    if (done) ReloadClient(window, client);
    return done;
}

bool DeleteBookingsCommand(TFmMainAFA& window) {
    const ClientPaths client = PathsOf(window);
    YearDialogPrompt prompt(&window);
    YearDeletion deletion(client, window.DataModule().CurrentClient().CHANGE_Y, Store(), prompt);
    const bool done = deletion.DeleteAllBookings(window.FrYEAR0()->Year());
    // Assigned in both cases: a deletion that did not take place also withdraws a start left over
    // from an earlier one.
    g_startNextReorganisation = done;
    return done;
}

}  // namespace

void ConnectYearHooks(MainWindowHooks& hooks) {
    hooks.yearTransfer = YearTransferCommand;
    // The numbers are the modes of ReorgRequest: 1 for the selected year, 2 for all years of the
    // client, 3 for all clients.
    hooks.reorganiseYear = [](TFmMainAFA& w) { ReorganisationCommand(w, 1); };
    hooks.reorganiseAllYears = [](TFmMainAFA& w) { ReorganisationCommand(w, 2); };
    hooks.reorganiseAllClients = [](TFmMainAFA& w) { ReorganisationCommand(w, 3); };
    hooks.deleteOldestYear = [](TFmMainAFA& w) { return DeleteYearCommand(w, true); };
    hooks.deleteNewestYear = [](TFmMainAFA& w) { return DeleteYearCommand(w, false); };
    hooks.deleteBookings = DeleteBookingsCommand;
}

}  // namespace tavo
