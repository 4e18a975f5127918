#include "shell/ShellLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "shell/Registry.h"
#include "shell/SettingsFiles.h"
#include "store/FileUtil.h"
#include "store/Locations.h"

namespace tavo {

namespace {

QString& UserDataDirStorage() {
    static QString dir;
    return dir;
}

QString AbsoluteDir(const QString& dir) {
    return WithTrailingSlash(QFileInfo(dir).absoluteFilePath());
}

}  // namespace

void InitLocations(const QString& programDir, const QString& userDataDir) {
    QString base = userDataDir;
    if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    UserDataDirStorage() = AbsoluteDir(base);
    FillLocations(programDir, UserDataDirStorage());
}

QString UserDataDir() {
    if (UserDataDirStorage().isEmpty())
        UserDataDirStorage() =
            AbsoluteDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return UserDataDirStorage();
}

QString DefaultDataBase() {
    const QString programDir = PathRec().ProgramDir;
    if (!programDir.isEmpty() && QFileInfo(programDir).isWritable()) return programDir;
    return UserDataDir();
}

QString ApplyAfaRule(const QString& path) {
    if (path.isEmpty() || path.contains(QLatin1String("AFA"), Qt::CaseInsensitive)) return path;
    const bool backslashes = path.contains(QLatin1Char('\\')) && !path.contains(QLatin1Char('/'));
    const QChar separator = backslashes ? QLatin1Char('\\') : QLatin1Char('/');
    QString result = path;
    if (!result.endsWith(QLatin1Char('\\')) && !result.endsWith(QLatin1Char('/')))
        result += separator;
    return result + QStringLiteral("AFA") + separator;
}

QString ConfiguredDataRoot() {
    QString path = RegRead(ProgramRegKey(), QStringLiteral("Path_Dat"), QString()).toString();
    if (path.isEmpty())
        path = ParamIniRead(QStringLiteral("Path_Dat"), DefaultDataBase(),
                            QLatin1String(kOrvoIniName), true)
                   .toString();
    return ApplyAfaRule(path.trimmed());
}

QString ResolveDataRoot() {
    QString path = ConfiguredDataRoot();
    if (path.isEmpty()) return QString();
    path = QDir::fromNativeSeparators(path);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    path = ResolvePath(path);
    if (!QFileInfo(path).isDir()) return QString();
    return WithTrailingSlash(path);
}

bool DetectNewVersion() {
    const QString stored =
        RegRead(ProgramRegKey(), QStringLiteral("vers_Tavo"), QString()).toString();
    SysRec().NewVersion = !stored.isEmpty() && stored != ShortVersionText();
    return SysRec().NewVersion;
}

}  // namespace tavo
