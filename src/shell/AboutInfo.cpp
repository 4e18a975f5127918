#include "shell/AboutInfo.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

#include "shell/MainCommands.h"
#include "store/Locations.h"
#include "store/TableUtil.h"

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace tavo {

namespace {

QString Folder(QStandardPaths::StandardLocation location) {
    return WithTrailingSlash(QStandardPaths::writableLocation(location));
}

// A folder of the XDG user directories ("TEMPLATES", ...), from user-dirs.dirs.
QString XdgUserDir(const QString& key) {
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    const QRegularExpression line(QStringLiteral("^XDG_%1_DIR=\"(.*)\"$").arg(key));
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        const auto match = line.match(text);
        if (!match.hasMatch()) continue;
        QString path = match.captured(1);
        path.replace(QLatin1String("$HOME"), QDir::homePath());
        return WithTrailingSlash(path);
    }
    return QString();
}

QString Line(const char* caption, const QString& path) {
    return QString::fromUtf8(caption) + QLatin1Char('\t') + QDir::toNativeSeparators(path);
}

}  // namespace

QString AboutVersionLine() {
    return QStringLiteral("ADS-Version %1 - %2")
        .arg(ProductVersionText(), QString::fromUtf8(kAboutDateText));
}

QString OperatingSystemLine() {
    const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    const auto number = [&parts](int i) {
        if (i >= parts.size()) return 0;
        // "6.1.0-18-amd64": only the leading digits count.
        const QString digits = parts[i].section(QRegularExpression(QStringLiteral("[^0-9]")), 0, 0);
        return digits.toInt();
    };
    QString name = QSysInfo::prettyProductName();
    if (name.isEmpty()) name = QSysInfo::kernelType();
    return QStringLiteral("%1 %2.%3").arg(name).arg(number(0)).arg(number(1));
}

qint64 TotalPhysicalMemoryKb() {
#ifdef Q_OS_UNIX
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<qint64>(pages) * static_cast<qint64>(pageSize) / 1024;
#endif
    return 0;
}

QString MemoryText(qint64 kilobytes) {
    return GroupedNumber(kilobytes) + QStringLiteral(" KB");
}

QString LoginName() {
#ifdef Q_OS_UNIX
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
#endif
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) name = qEnvironmentVariable("USERNAME");
    return name;
}

QStringList PathLines() {
    const QString config = Folder(QStandardPaths::GenericConfigLocation);
    return {
        Line("Programm :", PathRec().ProgramDir),
        Line("Favoriten :", QString()),
        Line("Programme :", Folder(QStandardPaths::ApplicationsLocation)),
        Line("Vorlagen :", XdgUserDir(QStringLiteral("TEMPLATES"))),
        Line("Starmenü :", Folder(QStandardPaths::ApplicationsLocation)),
        Line("Dokumente :", Folder(QStandardPaths::DocumentsLocation)),
        Line("Eigene Dateien :", Folder(QStandardPaths::HomeLocation)),
        Line("Autostart : ", config.isEmpty() ? QString() : config + QStringLiteral("autostart/")),
        Line("Internet :", Folder(QStandardPaths::GenericCacheLocation)),
    };
}

QList<QPair<QString, QString>> ExtraInfoRows() {
    const TPathRec& p = PathRec();
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    return {
        {QStringLiteral("Programmpfad"), native(p.ProgramDir)},
        {QString(), native(p.ListDir)},
        {QString(), native(p.ParamDir)},
        {QString(), native(p.DllDir)},
        {QString(), native(p.TempDir)},
        {QString(), native(p.AcroDir)},
    };
}

std::optional<ExternalCommand> FindDateTimeSettings(const QStringList& searchPaths) {
    // The date and time pages of the common desktops, in the order they are tried.
    static const ExternalCommand kCandidates[] = {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("datetime")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_clock")}},
        {QStringLiteral("kcmshell6"), {QStringLiteral("kcm_clock")}},
        {QStringLiteral("kcmshell5"), {QStringLiteral("clock")}},
        {QStringLiteral("cinnamon-settings"), {QStringLiteral("calendar")}},
        {QStringLiteral("unity-control-center"), {QStringLiteral("datetime")}},
        {QStringLiteral("mate-time-admin"), {}},
        {QStringLiteral("lxqt-admin-time"), {}},
        {QStringLiteral("time-admin"), {}},
    };
    for (const ExternalCommand& candidate : kCandidates) {
        const QString program = QStandardPaths::findExecutable(candidate.program, searchPaths);
        if (!program.isEmpty()) return ExternalCommand{program, candidate.arguments};
    }
    return std::nullopt;
}

}  // namespace tavo
