#include "reports/ui/ReportHooks.h"

#include <QAction>
#include <QComboBox>

#include "reports/AswController.h"
#include "reports/ui/TFmAswAFA.h"
#include "shell/MainCommands.h"
#include "shell/TDmAFA.h"
#include "shell/ui/MainWindowHooks.h"
#include "shell/ui/MessageBoxPrompt.h"
#include "shell/ui/TFmMainAFA.h"
#include "shell/ui/TFrMANDAds.h"
#include "shell/ui/TFrYEAR.h"

namespace tavo {

namespace {

bool CommandEnabled(TFmMainAFA& main, int report) {
    QAction* action = main.Action(ReportCommand(report));
    return action && action->isEnabled();
}

}  // namespace

AswContext ContextOf(TFmMainAFA& main) {
    AswContext c;
    TFrMANDAds* clients = main.FrMAND();
    c.clientNumber = clients->FNr();
    c.clientText = clients->FullMand();
    c.clientCount = clients->CbMand()->count();
    c.dataRoot = main.DataModule().DataRootPath();
    if (!c.clientNumber.isEmpty()) {
        c.clientDirectory = clients->ClientDirectory();
        c.clientIniPath = clients->ClientIniPath();
    }
    c.client = main.DataModule().CurrentClient();
    c.mainYear = main.FrYEAR0()->Year();
    c.mainHasAssets = main.HasAssets();
    c.acquisitionsCommand = CommandEnabled(main, 1);
    c.registerAndAcquisitionsCommand = CommandEnabled(main, 2);
    c.groupsCommand = CommandEnabled(main, 10);
    return c;
}

void ConnectReportHooks(MainWindowHooks& hooks) {
    hooks.reportWindow = [](TFmMainAFA& main, int report) {
        MessageBoxPrompt prompt(&main);
        TFmAswAFA window(ContextOf(main), report, prompt, &main);
        window.exec();
    };
}

}  // namespace tavo
