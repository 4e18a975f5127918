#include "support/GuiTests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tavotest {

int RunGuiTests(int argc, char** argv, const std::function<void(QApplication&)>& prepare) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QApplication app(argc, argv);
    if (prepare) prepare(app);
    QCoreApplication::setOrganizationName(QStringLiteral("OrvoDATA"));
    QCoreApplication::setApplicationName(QStringLiteral("TavoTest"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

void SavePicture(QWidget& window, const char* directoryVariable, const QString& fileName) {
    const QString dir = qEnvironmentVariable(directoryVariable);
    if (!dir.isEmpty()) window.grab().save(dir + QLatin1Char('/') + fileName);
}

}  // namespace tavotest
