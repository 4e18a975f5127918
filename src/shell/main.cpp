// Tavo: fixed-asset accounting. Starts the program: module initialisation (locations, global
// settings, data module), one running program per user, the splash window and the main window.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

#include "clients/ui/ClientHooks.h"
#include "register/ui/RegisterHooks.h"
#include "reports/ui/ReportHooks.h"
#include "shell/EngineConfig.h"
#include "shell/GlobalSettings.h"
#include "shell/MainCommands.h"
#include "shell/ProgramEnvironment.h"
#include "shell/ProgramFiles.h"
#include "shell/ShellLocations.h"
#include "shell/SingleInstance.h"
#include "shell/TDmAFA.h"
#include "shell/ui/MainMessagePrompt.h"
#include "shell/ui/Pictures.h"
#include "shell/ui/TFmMainAFA.h"
#include "shell/ui/TFmSplash.h"
#include "shell/ui/WindowHelpers.h"
#include "store/UserError.h"
#include "years/ui/YearHooks.h"

namespace {

// Module initialisation, before the single-instance check: the locations, the help and the
// data root as configured. Nothing is written yet, so a second start changes no file.
void InitializeModules(tavo::TDmAFA& dm, tavo::MainPrompt& prompt) {
    tavo::InitLocations(QCoreApplication::applicationDirPath());
    tavo::ApplyEngineSettings();
    tavo::LocateProgramFolders(QStringLiteral(TAVO_INSTALLED_HELP_DIR),
                               QStringLiteral(TAVO_INSTALLED_DLL_DIR));
    tavo::TY().InstallHelp(prompt);
    dm.Resolve();
}

// The only running program opens its data root: the client master is created, checked and
// packed when nobody else has it open. An error here is shown and the program goes on.
void OpenDataRoot(tavo::TDmAFA& dm, tavo::MainPrompt& prompt) {
    try {
        dm.OpenResolvedDataRoot();
    } catch (const tavo::UserError& e) {
        prompt.ShowError(e.Message());
    } catch (const std::exception& e) {
        prompt.ShowError(QString::fromStdString(e.what()));
    }
}

// A second start: the running program comes to the front, this one says so and ends.
void ReportRunningInstance(tavo::SingleInstance& instance) {
    instance.ActivateRunning();
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tavo"),
                    QString::fromUtf8(tavo::kAlreadyRunning), QMessageBox::Ok);
    box.exec();
}

// The windows of the other parts of the program: each part's ui library offers a function that
// sets its hooks of the main window (see MainWindowHooks), called here, one line per part.
void ConnectWindows(tavo::MainWindowHooks& hooks) {
    tavo::ConnectClientHooks(hooks);
    tavo::ConnectYearHooks(hooks);
    tavo::ConnectReportHooks(hooks);
    tavo::ConnectRegisterHooks(hooks);
}

void BringToFront(QWidget& window) {
    if (window.isMinimized()) window.showNormal();
    window.raise();
    window.activateWindow();
}

void NameApplication(QApplication& app) {
    QCoreApplication::setOrganizationName(QStringLiteral("OrvoDATA"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("tavo"));
    QApplication::setWindowIcon(tavo::AppIcon());
    tavo::InstallGermanTranslations(app);
}

// TAVO_SCREENSHOT=file.png: the main window is saved as a picture once it has settled, and the
// program ends (documentation and checks of the layout).
void ScheduleScreenshot(QWidget& window) {
    const QString screenshot = qEnvironmentVariable("TAVO_SCREENSHOT");
    if (screenshot.isEmpty()) return;
    QTimer::singleShot(2500, &window, [&window, screenshot] {
        window.grab().save(screenshot);
        window.close();
    });
}

// The splash window, then the main window until it closes; no result when the splash window's
// start-up handler did not run.
std::optional<int> RunWindows(tavo::TDmAFA& dm, tavo::MainMessagePrompt& prompt,
                              tavo::SingleInstance& instance) {
    auto splash = std::make_unique<tavo::TFmSplash>();
    splash->show();
    QCoreApplication::processEvents();
    if (!splash->ShowHandlerRan()) return std::nullopt;
    QPointer<tavo::TFmSplash> splashWindow(splash.get());
    dm.beforeLayoutQuestion = [splashWindow] {
        if (splashWindow) splashWindow->close();
    };

    tavo::TFmMainAFA window(dm, prompt);
    ConnectWindows(window.Hooks());
    prompt.SetParent(&window);
    prompt.newVersionPosition = [&window] { return window.NewVersionQuestionPosition(); };
    QObject::connect(&instance, &tavo::SingleInstance::activationRequested, &window,
                     [&window] { BringToFront(window); });
    window.show();
    splash.reset();
    ScheduleScreenshot(window);
    const int result = QApplication::exec();
    dm.beforeLayoutQuestion = nullptr;
    prompt.newVersionPosition = nullptr;
    prompt.SetParent(nullptr);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    tavo::GermanProgramLocale german;
    tavo::EnsureRuntimeDirectory();
    QApplication app(argc, argv);
    german.Restore();
    NameApplication(app);

    tavo::MainMessagePrompt prompt;
    tavo::TDmAFA dm(prompt);
    InitializeModules(dm, prompt);

    tavo::SingleInstance instance(QStringLiteral("OrvoDATA_AFA"));
    if (!instance.TryAcquire()) {
        ReportRunningInstance(instance);
        return 1;
    }
    OpenDataRoot(dm, prompt);

    const std::optional<int> result = RunWindows(dm, prompt, instance);
    if (!result) return 1;
    // Module finalisation.
    tavo::TY().DeleteSqlWorkFiles(prompt);
    return *result;
}
