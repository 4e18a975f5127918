#pragma once

#include <QString>

namespace tavo {

// Where the program finds its own files. Every directory ends with "/".
struct TPathRec {
    QString ProgramDir;       // directory of the program file
    QString ProgramDrive;     // root of the program's file system ("/" on Linux, "C:/" on Windows)
    QString StartMenuDir;     // the user's start-menu programs folder (may be empty)
    QString HelpFile;         // ProgramDir + "HELP/Tavo.CHM"
    QString ListDir;          // ProgramDir + "LIST/"
    QString ParamDir;         // ProgramDir + "PARAM/" (holds ORVO.INI)
    QString DllDir;           // ProgramDir + "DLL/"
    QString HelpDeskIni;      // ParamDir + "HelpDesk.INI"
    QString TempDir;          // ProgramDir + "TEMP/" (work tables)
    QString DesktopDir;       // the user's desktop folder (may be empty)
    QString AcroDir;          // ProgramDir + "ACRO/"
    QString AcroUvaDir;       // AcroDir + "UVA/"
    QString FinanzOnlineDir;  // ProgramDir + "FinanzOnline/"
};

// Who the program is.
struct TSysRec {
    QString KindCode = QStringLiteral("AFA");  // section of every settings file
    QChar KindLetter = QLatin1Char('F');       // first letter of every per-year table
    QString TableNameFormat = QStringLiteral("F%s%s%.2d%s.DBF");
    // The program runs in a newer version than the one the data were last reorganised with.
    bool NewVersion = true;
};

// The one instance of each, filled by FillLocations at start-up.
TPathRec& PathRec();
TSysRec& SysRec();

// Fills PathRec() and SysRec() for a program directory and creates the parameter, temporary
// and UVA directories. When those cannot be created in the program directory (a read-only
// installation), they go below `userDataDir` instead (by default the user's application data
// location). Sub-directories that exist in another case are used as they are spelled.
void FillLocations(const QString& programDir, const QString& userDataDir = QString());

// "Software\OrvoDATA\Tavo\" under the current user.
QString ProgramRegKey();
// Format("Software\OrvoDATA\%s\", program file name without extension).
QString ProgramRegKeyFull();
// The program's version as "major.minor.release.build".
QString ProductVersionText();
// Its first six characters.
QString ShortVersionText();

// `dir` with "/" as separator and a trailing "/" (empty stays empty).
QString WithTrailingSlash(const QString& dir);

}  // namespace tavo
