#include "support/IsolatedRun.h"

#include <QDir>

#include "shell/Registry.h"
#include "shell/ShellLocations.h"

namespace tavotest {

void IsolatedRun::SetUp() {
    ASSERT_TRUE(m_tmp.isValid());
    programDir = Tmp() + QStringLiteral("prog/");
    userDir = Tmp() + QStringLiteral("user/");
    QDir().mkpath(programDir);
    tavo::SetRegistryFile(Tmp() + QStringLiteral("registry.ini"));
    tavo::InitLocations(programDir, userDir);
}

void IsolatedRun::TearDown() {
    tavo::SetRegistryFile(QString());
}

QString IsolatedRun::MakeDir(const QString& relative) const {
    const QString dir = Tmp() + relative + QLatin1Char('/');
    QDir().mkpath(dir);
    return dir;
}

}  // namespace tavotest
