/*
 * Fills the hooks through which the main window opens the windows of the asset register. Each hook
 * builds its window on the stack from the selected client and year and runs it modally inside
 * Guarded, so that an error ends in a message. The three entry windows share OpenEntryWindow and
 * differ only in class and EntryWindow kind; what they need to know of the selection is gathered
 * by EntryContextOf.
 */
#include "register/ui/RegisterHooks.h"

#include "register/EntryTypes.h"
#include "register/ui/TFAfaCo.h"
#include "register/ui/TFmGrupp.h"
#include "register/ui/TFmNeuz.h"
#include "register/ui/TFmNeuz2020.h"
#include "register/ui/WindowCommands.h"
#include "shell/GlobalSettings.h"
#include "shell/TDmAFA.h"
#include "shell/ui/MainWindowHooks.h"
#include "shell/ui/MessageBoxPrompt.h"
#include "shell/ui/TFmMainAFA.h"
#include "shell/ui/TFrMANDAds.h"
#include "shell/ui/TFrYEAR.h"
#include "store/TableNames.h"
#include "store/UserError.h"

namespace tavo {

namespace {

// Runs a window of the register; an error (a table that cannot be opened) is shown and the
// window does not appear.
void Guarded(TFmMainAFA& main, const std::function<void()>& body) {
    MessageBoxPrompt prompt(&main);
    RunShowingErrors(prompt, body);
}

template <class Window>
void OpenEntryWindow(TFmMainAFA& main, EntryWindow kind) {
    Guarded(main, [&] {
        // Declared before the window, which takes it by reference, so that it is destroyed after
        // the window.
        MessageBoxPrompt prompt(&main);
        Window window(EntryContextOf(main, kind), TY().Valuation(), prompt, &main);
        window.showHelp = [&main](int topic) { main.ShowHelpTopic(topic); };
        window.exec();
    });
}

}  // namespace

EntryContext EntryContextOf(TFmMainAFA& main, EntryWindow window) {
    TFrYEAR* years = main.FrYEAR0();
    EntryContext c;
    c.window = window;
    c.assetTablePath = years->AssetTablePath();
    c.groupTablePath = years->GroupTablePath();
    c.calendar = years->Calendar(main.DataModule().CurrentClient().FM[3]);
    // A currency that cannot be read does not stop the window: an error and an empty text both
    // fall back to the currency derived from the year.
    try {
        c.currencyText = years->YearCurrency();
    } catch (const UserError&) {
        c.currencyText.clear();
    }
    if (c.currencyText.isEmpty()) c.currencyText = CurrencyOfYear(years->Year());
    c.newestYear = years->Year() == years->MaxYear();
    // With 2024 as the newest year, 2024 may be corrected, 2023 only if NewestYearAcquisitions()
    // agrees, and 2022 not at all.
    c.mayCorrect =
        c.newestYear || (years->Year() == years->MaxYear() - 1 && main.NewestYearAcquisitions());
    return c;
}

void ConnectRegisterHooks(MainWindowHooks& hooks) {
    hooks.groupEditor = [](TFmMainAFA& main) {
        Guarded(main, [&] {
            TFrYEAR* years = main.FrYEAR0();
            const QString caption =
                QStringLiteral("%1  [%2]").arg(main.FrMAND()->FullMand()).arg(years->Year(), 4);
            MessageBoxPrompt prompt(&main);
            TFmGrupp window(years->GroupTablePath(), years->AssetTablePath(), caption,
                            TY().Valuation(), prompt, &main);
            window.showHelp = [&main](int topic) { main.ShowHelpTopic(topic); };
            window.exec();
        });
        // Stands outside the guarded body, so the main window is brought up to date even after an
        // error was shown.
        main.YearChange();
        main.UpdateCommandStates();
    };
    hooks.valuationPercents = [](TFmMainAFA& main) {
        Guarded(main, [&] {
            // The percentages are read again before the dialog is built on the same settings
            // object.
            TY().ReadValuationPercents(main.DataModule().DataRootPath());
            TFAfaCo dialog(TY().Valuation(), &main);
            dialog.showHelp = [&main](int topic) { main.ShowHelpTopic(topic); };
            dialog.exec();
        });
    };
    hooks.acquisitions = [](TFmMainAFA& main) {
        OpenEntryWindow<TFmNeuz>(main, EntryWindow::Linear);
    };
    hooks.degressiveAcquisitions = [](TFmMainAFA& main) {
        OpenEntryWindow<TFmNeuz2020>(main, EntryWindow::Degressive);
    };
    hooks.takeOver = [](TFmMainAFA& main) {
        OpenEntryWindow<TFmAltu>(main, EntryWindow::TakenOver);
    };
}

}  // namespace tavo
