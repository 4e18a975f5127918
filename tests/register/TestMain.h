#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

// Runs the register's tests inside an application of type App. Nothing may reach the settings
// of the user who runs the tests.
template <class App>
int RunRegisterTests(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    App app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("OrvoDATA"));
    QCoreApplication::setApplicationName(QStringLiteral("TavoTest"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
