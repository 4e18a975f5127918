#include "shell/ProgramEnvironment.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <clocale>

namespace tavo {

namespace {

QString UserName() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) {
        return QString::fromLocal8Bit(pw->pw_name);
    }
    return QString::number(::geteuid());
}

// A directory of this user's own, no link, closed to everybody else.
bool IsPrivateDirectory(const QString& dir) {
    struct stat st {};
    const QByteArray path = QFile::encodeName(dir);
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0) return false;
    return true;
}

}  // namespace

QString UserRuntimeDirectory(const QString& runUserBase, const QString& tempBase) {
    const QString configured = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!configured.isEmpty()) return configured;

    const QString runUser = runUserBase + QLatin1Char('/') + QString::number(::geteuid());
    if (QFileInfo(runUser).isDir() && IsPrivateDirectory(runUser)) return runUser;

    const QString base = tempBase.isEmpty() ? QDir::tempPath() : tempBase;
    const QString fallback = base + QStringLiteral("/runtime-") + UserName();
    if (!QFileInfo::exists(fallback) && !QFileInfo(fallback).isSymLink())
        ::mkdir(QFile::encodeName(fallback).constData(), 0700);
    return IsPrivateDirectory(fallback) ? fallback : QString();
}

void EnsureRuntimeDirectory() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QString dir = UserRuntimeDirectory();
    if (!dir.isEmpty()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
}

GermanProgramLocale::GermanProgramLocale()
    : m_hadLcAll(qEnvironmentVariableIsSet("LC_ALL")), m_lcAll(qgetenv("LC_ALL")) {
    qputenv("LC_ALL", "de_AT.UTF-8");
}

GermanProgramLocale::~GermanProgramLocale() {
    Restore();
}

void GermanProgramLocale::Restore() {
    if (m_restored) return;
    m_restored = true;
    // Qt reads the environment once, when the system locale is first needed.
    (void)QLocale::system().name();
    if (m_hadLcAll)
        qputenv("LC_ALL", m_lcAll);
    else
        qunsetenv("LC_ALL");
    // The application object took the C library's locale from the environment: the user's again.
    std::setlocale(LC_ALL, "");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
}

}  // namespace tavo
