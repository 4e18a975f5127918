#include "store/Locations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "store/FileUtil.h"

namespace tavo {

namespace {

// `parent` + `name` + "/", with the spelling of an existing entry of another case.
QString SubDir(const QString& parent, const QString& name) {
    return WithTrailingSlash(ResolvePath(parent + name));
}

QString SubFile(const QString& parent, const QString& name) {
    return ResolvePath(parent + name);
}

bool MakeDirectory(const QString& dir) {
    return QDir().mkpath(dir) && QFileInfo(dir).isWritable();
}

}  // namespace

TPathRec& PathRec() {
    static TPathRec rec;
    return rec;
}

TSysRec& SysRec() {
    static TSysRec rec;
    return rec;
}

QString WithTrailingSlash(const QString& dir) {
    if (dir.isEmpty()) return dir;
    QString d = QDir::fromNativeSeparators(dir);
    if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    return d;
}

void FillLocations(const QString& programDir, const QString& userDataDir) {
    TPathRec& p = PathRec();
    p = TPathRec();
    p.ProgramDir = WithTrailingSlash(QFileInfo(programDir).absoluteFilePath());
    p.ProgramDrive = WithTrailingSlash(QFileInfo(p.ProgramDir).absoluteDir().rootPath());
    p.StartMenuDir =
        WithTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
    p.DesktopDir =
        WithTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    p.HelpFile = SubFile(SubDir(p.ProgramDir, QStringLiteral("HELP")), QStringLiteral("Tavo.CHM"));
    p.ListDir = SubDir(p.ProgramDir, QStringLiteral("LIST"));
    p.DllDir = SubDir(p.ProgramDir, QStringLiteral("DLL"));
    p.AcroDir = SubDir(p.ProgramDir, QStringLiteral("ACRO"));
    p.FinanzOnlineDir = SubDir(p.ProgramDir, QStringLiteral("FinanzOnline"));

    p.ParamDir = SubDir(p.ProgramDir, QStringLiteral("PARAM"));
    p.TempDir = SubDir(p.ProgramDir, QStringLiteral("TEMP"));
    p.AcroUvaDir = SubDir(p.AcroDir, QStringLiteral("UVA"));
    const bool inProgramDir =
        MakeDirectory(p.ParamDir) && MakeDirectory(p.TempDir) && MakeDirectory(p.AcroUvaDir);
    if (!inProgramDir) {
        // A read-only installation keeps its settings and work files with the user.
        QString base = userDataDir;
        if (base.isEmpty())
            base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        base = WithTrailingSlash(QFileInfo(base).absoluteFilePath());
        p.ParamDir = SubDir(base, QStringLiteral("PARAM"));
        p.TempDir = SubDir(base, QStringLiteral("TEMP"));
        p.AcroUvaDir = SubDir(SubDir(base, QStringLiteral("ACRO")), QStringLiteral("UVA"));
        QDir().mkpath(p.ParamDir);
        QDir().mkpath(p.TempDir);
        QDir().mkpath(p.AcroUvaDir);
    }
    p.HelpDeskIni = SubFile(p.ParamDir, QStringLiteral("HelpDesk.INI"));

    SysRec() = TSysRec();
}

QString ProgramRegKey() {
    return QStringLiteral("Software\\OrvoDATA\\Tavo\\");
}

QString ProgramRegKeyFull() {
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty()) name = QStringLiteral("Tavo");
    return QStringLiteral("Software\\OrvoDATA\\%1\\").arg(name);
}

QString ProductVersionText() {
    QString text = QCoreApplication::applicationVersion();
#ifdef TAVO_VERSION
    if (text.isEmpty()) text = QStringLiteral(TAVO_VERSION);
#endif
    const QStringList parts = text.split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int n = i < parts.size() ? parts[i].trimmed().toInt(&ok) : 0;
        numbers << QString::number(ok ? n : 0);
    }
    return numbers.join(QLatin1Char('.'));
}

QString ShortVersionText() {
    return ProductVersionText().left(6);
}

}  // namespace tavo
