#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "shell/ProgramEnvironment.h"
#include "shell/ui/WindowHelpers.h"

// The widget tests need an application; without a display they run on the offscreen platform.
// Nothing may reach the settings of the user who runs the tests: the standard locations go to
// their test variants and the native settings into a directory of this run.
int main(int argc, char** argv) {
    // As the program starts: German from the start, and a runtime directory of its own.
    tavo::GermanProgramLocale german;
    tavo::EnsureRuntimeDirectory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QApplication app(argc, argv);
    german.Restore();
    tavo::InstallGermanTranslations(app);
    QCoreApplication::setOrganizationName(QStringLiteral("OrvoDATA"));
    QCoreApplication::setApplicationName(QStringLiteral("TavoTest"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
