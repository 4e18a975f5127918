#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>
#include <functional>

class QApplication;

namespace tavotest {

// Runs the tests of an executable inside an application, on the offscreen platform when no
// other is set. Nothing reaches the settings of the user who runs the tests: the standard
// locations go to their test variants and the settings into a directory of this run.
// `prepare` runs once the application exists, before the tests.
int RunGuiTests(int argc, char** argv, const std::function<void(QApplication&)>& prepare = {});

// The child of `parent` named `name` of type T; a missing one fails the test and gives nullptr.
template <class T>
T* Child(QWidget* parent, const char* name) {
    T* child = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}
template <class T>
T* Child(QWidget& parent, const char* name) {
    return Child<T>(&parent, name);
}

// Saves a picture of `window` as `fileName` into the directory that the environment variable
// `directoryVariable` names, for a look at the window; nothing when it is not set.
void SavePicture(QWidget& window, const char* directoryVariable, const QString& fileName);

}  // namespace tavotest
