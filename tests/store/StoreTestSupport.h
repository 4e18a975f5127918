#pragma once

#include <QString>
#include <QTemporaryDir>

#include "support/RecordingPrompt.h"
#include "support/TestFiles.h"

namespace storetest {

using FakePrompt = tavotest::RecordingPrompt<>;
using tavotest::ReadAll;
using tavotest::RunDbTool;

// A fresh directory as a path ending with "/".
inline QString DirPath(const QTemporaryDir& dir) {
    return dir.path() + QLatin1Char('/');
}

}  // namespace storetest
