/*
 * Fills the main window's hook table with lambdas that open the client windows and hand back a
 * plain result. Creating and editing share RunEditor: it closes the data module's client master,
 * runs the editor's dialog and opens the master again. Deleting and the two password hooks build
 * their message prompt anew for each call and ask for passwords through AskOrEditPassword. The
 * hooks receive the main window as an argument, so they keep nothing but a copy of the options.
 */
#include "clients/ui/ClientHooks.h"

#include <QComboBox>
#include <exception>

#include "clients/ClientChoice.h"
#include "clients/ClientEditor.h"
#include "clients/ui/ClientMessagePrompt.h"
#include "clients/ui/TFmManSt.h"
#include "clients/ui/TFmPassw.h"
#include "clients/ui/TFmWahlFNR.h"
#include "shell/ClientList.h"
#include "shell/TDmAFA.h"
#include "shell/ui/MainWindowHooks.h"
#include "shell/ui/TFmMainAFA.h"
#include "shell/ui/TFrMANDAds.h"
#include "shell/ui/TFrYEAR.h"
#include "store/UserError.h"

namespace tavo {

namespace {

// The data module's client master stays closed while the editor holds its own, and is open
// again afterwards when it was open before.
class MasterClosed {
public:
    // The open state is read in the initialiser list, which runs before CloseMaster in the body;
    // read later, it would record the closed state and the master would stay closed.
    explicit MasterClosed(TDmAFA& dm) : m_dm(dm), m_wasOpen(dm.MasterOpen()) { dm.CloseMaster(); }
    // Does nothing after a successful Reopen, since the master is open by then. An exception must
    // not leave a destructor, so errors of OpenMaster end here.
    ~MasterClosed() {
        if (!m_wasOpen || m_dm.MasterOpen()) return;
        try {
            m_dm.OpenMaster();
        } catch (const std::exception&) {
            // Only on the way out of an error; the main window opens it again with its list.
        }
    }
    // For the normal way out: unlike the destructor it lets an error of OpenMaster reach the
    // caller.
    void Reopen() {
        if (m_wasOpen && !m_dm.MasterOpen()) m_dm.OpenMaster();
    }
    // A copy destroyed early would open the master while the editor is still running.
    MasterClosed(const MasterClosed&) = delete;
    MasterClosed& operator=(const MasterClosed&) = delete;

private:
    TDmAFA& m_dm;
    bool m_wasOpen;
};

// Every order other than exactly "FNR" gets the hint for the name; the comparison respects case.
QString ListHint(const QString& order) {
    return order == QLatin1String("FNR")
               ? QStringLiteral(" Nach \"Mandantennummer\" sortiert ")
               : QStringLiteral(" Nach \"Mandantenbezeichnung\" sortiert ");
}

ClientEditorSetup SetupOf(TFmMainAFA& main, bool newClient) {
    ClientEditorSetup setup;
    setup.dataRoot = main.DataModule().DataRootPath();
    setup.newClient = newClient;
    // An empty sort order counts as "FNR"; the hint is made from the resulting order, so both
    // agree.
    setup.order = main.FrMAND()->OrdY().isEmpty() ? QStringLiteral("FNR") : main.FrMAND()->OrdY();
    setup.listHint = ListHint(setup.order);
    // A new client has no current number and no years yet, so these two keep the defaults of
    // ClientEditorSetup.
    if (!newClient) {
        setup.currentNumber = main.CurrentClientNumber();
        setup.yearCount = main.FrYEAR0()->List().Count();
    }
    return setup;
}

// The editor in one mode; the number saved, empty when cancelled.
QString RunEditor(TFmMainAFA& main, bool newClient) {
    TDmAFA& dm = main.DataModule();
    // Declared first and therefore destroyed last: after an exception the window and the editor
    // are gone before the master is opened again.
    MasterClosed closed(dm);
    ClientMessagePrompt prompt(&main);
    WahlFNRPicker picker(&main);
    ClientEditor editor(SetupOf(main, newClient), prompt, picker);
    // Must come before the window is built, because the constructor of TFmManSt already reads the
    // editor's record.
    editor.Open();
    if (!newClient) {
        editor.afterSave = [&main, &dm] {
            // Reload and list entry both concern the main window's current client, whichever
            // record the navigator stands on.
            dm.LoadClientRecord(dm.DataRootPath(), dm.CurrentClientNumber(), true);
            const ClientRecord& c = dm.CurrentClient();
            QComboBox* list = main.FrMAND()->CbMand();
            // Without a selection the index is -1 and there is no entry to rewrite.
            if (list->currentIndex() >= 0)
                list->setItemText(list->currentIndex(), ClientList::Entry(c.FNR, c.FIRMA));
        };
    }
    TFmManSt window(editor, prompt, &main);
    // The dialog's return code is not used; the editor's Result tells whether something was saved.
    window.exec();
    closed.Reopen();
    return editor.Result();
}

QString HeaderOf(TFmMainAFA& main) {
    return main.FrMAND()->FullMand().trimmed();
}

}  // namespace

// The options are captured by value, because the hooks are called long after this function has
// returned.
void ConnectClientHooks(MainWindowHooks& hooks, ClientHookOptions options) {
    hooks.newClient = [](TFmMainAFA& main) { return RunEditor(main, true); };
    hooks.editClient = [](TFmMainAFA& main) { return !RunEditor(main, false).isEmpty(); };
    hooks.deleteClient = [options](TFmMainAFA& main) {
        ClientMessagePrompt prompt(&main);
        WahlFNRPicker picker(&main);
        const QString dataRoot = main.DataModule().DataRootPath();
        // The nullptr holds the place of mayDelete, which is set next because its lambda needs the
        // locals above.
        DeleteClientContext context{dataRoot, main.CurrentClientNumber(), main.FrMAND()->OrdY(),
                                    nullptr};
        // Captures the locals by reference, so the context must not be used after this hook
        // returns. A UserError is shown and then counts as a refusal.
        context.mayDelete = [&](const QString& number, const QString& name) {
            try {
                // Number "017" and name "Muster" give the header "[017] Muster". The two-argument
                // arg() fills both places at once, so a "%1" inside a name stays as it is.
                return AskOrEditPassword(
                    dataRoot, number, QStringLiteral("[%1] %2").arg(number, name),
                    PasswordMode::Check, prompt, &main, options.passwordIterations);
            } catch (const UserError& e) {
                prompt.ShowError(e.Message());
            }
            return false;
        };
        return DeleteClient(context, picker, prompt);
    };
    hooks.checkPassword = [options](TFmMainAFA& main, const QString& number) {
        ClientMessagePrompt prompt(&main);
        try {
            return AskOrEditPassword(main.DataModule().DataRootPath(), number, HeaderOf(main),
                                     PasswordMode::Check, prompt, &main,
                                     options.passwordIterations);
        } catch (const UserError& e) {
            prompt.ShowError(e.Message());
        } catch (const std::exception& e) {
            prompt.ShowError(QString::fromStdString(e.what()));
        }
        return false;  // a password that cannot be checked keeps the client locked
    };
    // The client record is reloaded only when the dialog reports a stored password; after a cancel
    // nothing has changed.
    hooks.editPassword = [options](TFmMainAFA& main) {
        ClientMessagePrompt prompt(&main);
        TDmAFA& dm = main.DataModule();
        const QString number = main.CurrentClientNumber();
        if (AskOrEditPassword(dm.DataRootPath(), number, HeaderOf(main), PasswordMode::Edit, prompt,
                              &main, options.passwordIterations))
            dm.LoadClientRecord(dm.DataRootPath(), number, true);
    };
}

}  // namespace tavo
