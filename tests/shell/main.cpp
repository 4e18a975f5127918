#include <QApplication>

#include "shell/ProgramEnvironment.h"
#include "shell/ui/WindowHelpers.h"
#include "support/GuiTests.h"

// The shell's tests run as the program starts: German from the start, with the translations of
// Qt's own texts, and a runtime directory of its own.
int main(int argc, char** argv) {
    tavo::GermanProgramLocale german;
    tavo::EnsureRuntimeDirectory();
    return tavotest::RunGuiTests(argc, argv, [&german](QApplication& app) {
        german.Restore();
        tavo::InstallGermanTranslations(app);
    });
}
