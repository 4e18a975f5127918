#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "support/ClientMaster.h"
#include "support/IsolatedRun.h"
#include "support/RecordingMainPrompt.h"
#include "support/RecordingPrompt.h"
#include "support/TestFiles.h"

namespace shelltest {

using FakePrompt = tavotest::RecordingPrompt<>;
using RecordingPrompt = tavotest::RecordingMainPrompt;
using tavotest::AddClient;
using tavotest::MakeMaster;
using tavotest::ReadAll;
using tavotest::WriteAll;

// A run of its own: program directory, per-user directory and registry file in a fresh
// temporary directory, with the locations filled for them.
class ShellEnv : public tavotest::IsolatedRun {};

// A directory the program cannot write to, or an empty string when the test runs with
// rights that ignore permissions and the system offers none.
inline QString ReadOnlyDirectory(const QString& candidate) {
    QDir().mkpath(candidate);
    QFile::setPermissions(candidate, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    if (!QFileInfo(candidate).isWritable()) return candidate;
    if (QFileInfo(QStringLiteral("/proc/sys")).isDir() &&
        !QFileInfo(QStringLiteral("/proc/sys")).isWritable())
        return QStringLiteral("/proc/sys/");
    return QString();
}

}  // namespace shelltest
