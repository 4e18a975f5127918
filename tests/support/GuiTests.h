#pragma once

#include <functional>

class QApplication;

namespace tavotest {

// Runs the tests of an executable inside an application, on the offscreen platform when no
// other is set. Nothing reaches the settings of the user who runs the tests: the standard
// locations go to their test variants and the settings into a directory of this run.
// `prepare` runs once the application exists, before the tests.
int RunGuiTests(int argc, char** argv, const std::function<void(QApplication&)>& prepare = {});

}  // namespace tavotest
