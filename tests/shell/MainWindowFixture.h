#pragma once

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <memory>

#include "ShellTestSupport.h"
#include "shell/Registry.h"
#include "shell/ShellLocations.h"
#include "shell/TDmAFA.h"
#include "shell/ui/TFmMainAFA.h"
#include "shell/ui/TFrYEAR.h"
#include "store/ClientYear.h"
#include "store/Locations.h"
#include "store/TableNames.h"
#include "xbase/sql/Connection.h"

namespace shelltest {

using namespace tavo;

// The main window on a temporary data root, started as the program starts it: the data module
// resolves the data root from the registry, the window is shown and its first activation runs.
class MainWindowTest : public shelltest::ShellEnv {
protected:
    void SetUp() override {
        ShellEnv::SetUp();
        root = MakeDir(QStringLiteral("Daten/AFA"));
        MakeMaster(root);
        RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), root);
        DetectNewVersion();  // no version stored: no reorganisation question
    }
    void TearDown() override {
        window.reset();
        dm.reset();
        ShellEnv::TearDown();
    }

    void AddYears(const QString& number, std::initializer_list<int> years) {
        for (const int year : years) tavotest::MakeClientYear(root, number, year);
    }
    void Execute(const QString& dir, const QString& statement) {
        xbase::sql::Connection(dir.toStdString()).Execute(statement.toStdString());
    }

    // Creates the data module and the window; `connect` may set hooks before the window shows,
    // `prepareModule` may set up the data module before it opens the data root.
    tavo::TFmMainAFA& Start(const std::function<void(tavo::TFmMainAFA&)>& connect = nullptr) {
        dm = std::make_unique<TDmAFA>(prompt);
        dm->freeSpace = [](const QString&) { return qint64(1) << 40; };
        if (prepareModule) prepareModule(*dm);
        dm->Initialize();
        window = std::make_unique<TFmMainAFA>(*dm, prompt);
        if (connect) connect(*window);
        window->show();
        // The first activation runs once the events are processed, whatever its outcome.
        EXPECT_TRUE(QTest::qWaitFor([this] { return window->FirstActivationRan(); }, 10000));
        return *window;
    }
    // Lets every call the window has queued so far run (they run in the order queued).
    static void RunQueuedCalls() {
        bool done = false;
        QTimer::singleShot(0, [&done] { done = true; });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000));
    }

    QAction* A(tavo::MainCommand command) const { return window->Action(command); }
    bool On(tavo::MainCommand command) const {
        if (QMenu* menu = window->Menu(command)) return menu->isEnabled();
        return A(command)->isEnabled();
    }
    void Key(int key) {
        QWidget* target = window->FrYEAR0()->CbYears();
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    }
    int Year() const { return window->FrYEAR0()->Year(); }

    QString root;
    RecordingPrompt prompt;
    std::function<void(TDmAFA&)> prepareModule;
    std::unique_ptr<TDmAFA> dm;
    std::unique_ptr<TFmMainAFA> window;
};

}  // namespace shelltest
