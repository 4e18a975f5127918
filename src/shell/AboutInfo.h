#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavo {

// What the about box ("Hotline") shows, without a window.

// The maker's contact data and addresses.
inline constexpr const char* kMakerName = "OrvoDATA Software";
inline constexpr const char* kMakerStreet = "Hauptplatz 1";
inline constexpr const char* kMakerTown = "A-8010 Graz";
inline constexpr const char* kMakerPhone = "Tel. +43 316 000000";
inline constexpr const char* kSupportMail = "support@orvodata.example";
inline constexpr const char* kDownloadUrl = "https://www.orvodata.example/download/";

// Format("ADS-Version %s - %s", ProductVersionText(), "19. April 2024")
QString AboutVersionLine();
// The operating system: Format("%s %d.%d", name, major, minor) with the system's name and the
// major and minor number of its kernel version, e.g. "Debian GNU/Linux 12 (bookworm) 6.1".
QString OperatingSystemLine();
// Total physical memory in kilobytes; 0 when the system does not tell.
qint64 TotalPhysicalMemoryKb();
// "16.384.000 KB"
QString MemoryText(qint64 kilobytes);
// The user's login name.
QString LoginName();

// The page "Pfade": caption, tab, path per line ("Programm :" ProgramDir, then the user's
// folders of this desktop; a folder the platform does not have stays empty).
QStringList PathLines();
// The page "Extra-Info": "Programmpfad" with ProgramDir, then ListDir, ParamDir, DllDir,
// TempDir and AcroDir in the second column.
QList<QPair<QString, QString>> ExtraInfoRows();

// The desktop's settings of date and time: a program and its arguments.
struct ExternalCommand {
    QString program;
    QStringList arguments;
};
// The first settings program of the known desktops found on the search path (`searchPaths`
// empty: the PATH of the environment); none when no desktop offers one.
std::optional<ExternalCommand> FindDateTimeSettings(const QStringList& searchPaths = {});
inline constexpr const char* kNoDateTimeSettings =
    "Keine Einstellungen für Datum und Uhrzeit gefunden";

}  // namespace tavo
