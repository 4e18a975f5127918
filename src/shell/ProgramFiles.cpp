#include "shell/ProgramFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "store/FileUtil.h"
#include "store/Locations.h"

namespace tavo {

namespace {

bool IsDirectory(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The folder `name` beside the program (in any case), else the installed one.
QString LocateFolder(const QString& name, const QString& installed) {
    const QString beside = ResolvePath(PathRec().ProgramDir + name);
    if (IsDirectory(beside)) return WithTrailingSlash(beside);
    if (!installed.isEmpty()) {
        const QString other = QDir::cleanPath(PathRec().ProgramDir + installed);
        if (IsDirectory(other)) return WithTrailingSlash(other);
    }
    return WithTrailingSlash(PathRec().ProgramDir + name);
}

}  // namespace

void LocateProgramFolders(const QString& installedHelpDir, const QString& installedDllDir) {
    TPathRec& p = PathRec();
    const QString help = LocateFolder(QStringLiteral("HELP"), installedHelpDir);
    p.HelpFile = ResolvePath(help + QLatin1String(kHelpIndexName));
    p.DllDir = LocateFolder(QStringLiteral("DLL"), installedDllDir);
}

QString HelpTopicPage(const QString& helpFile, int topic) {
    if (helpFile.isEmpty()) return QString();
    const QString page =
        ResolvePath(QFileInfo(helpFile).absolutePath() + QStringLiteral("/%1.html").arg(topic));
    if (QFileInfo(page).isFile()) return page;
    return helpFile;
}

QString SystemInfoLibraryPath() {
    return ResolvePath(PathRec().DllDir + QLatin1String(kSystemInfoLibraryFile));
}

QString SystemInfoErrorText() {
    return QStringLiteral("Funktion oder \"%1\" nicht gefunden!")
        .arg(QStringLiteral("orvoINF_SY.DLL"));
}

bool RunSystemInformation(const QString& libraryPath) {
    if (!QFileInfo(libraryPath).isFile()) return false;
    QLibrary library(libraryPath);
    if (!library.load()) return false;
    using Exec = void (*)();
    const auto exec = reinterpret_cast<Exec>(library.resolve(kSystemInfoExport));
    if (exec) exec();
    library.unload();
    return exec != nullptr;
}

}  // namespace tavo
