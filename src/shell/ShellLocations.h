#pragma once

#include <QString>

namespace tavo {

// Start-up of the program's locations and identity, the data root and the version check.

// Fills PathRec() and SysRec() for the program directory (see FillLocations). The parameter,
// temporary and UVA directories, and the default data root, go below `userDataDir` when the
// program directory is not writable; an empty `userDataDir` means the user's application data
// location (QStandardPaths::AppDataLocation, ~/.local/share/OrvoDATA/Tavo/ on Linux).
void InitLocations(const QString& programDir, const QString& userDataDir = QString());

// The per-user directory of InitLocations, with a trailing "/".
QString UserDataDir();

// Where the data root lies when no setting names one: ProgramDir, or UserDataDir() when the
// program directory is not writable (an installed program on Linux). Ends with "/".
QString DefaultDataBase();

// A path that does not contain "AFA" in any case and at any position gets a separator (when
// missing) and "AFA" + separator appended; any other path is returned as it is. The separator
// is "\" for a path written with backslashes only, "/" otherwise. An empty path stays empty.
QString ApplyAfaRule(const QString& path);

// The configured data root before the existence check: "Path_Dat" of the registry, else
// "Path_Dat" of ORVO.INI (default DefaultDataBase(), an empty entry kept), then the "AFA" rule.
// Empty when the settings say there is none.
QString ConfiguredDataRoot();

// The data root: ConfiguredDataRoot() with a trailing "/" (an existing directory of another
// case is taken as spelled on disk) when that directory exists, else empty.
QString ResolveDataRoot();

// The version with which the data were last reorganised ("vers_Tavo"); the program runs in a
// newer one when that text is not empty and differs from ShortVersionText(). Sets and returns
// SysRec().NewVersion.
bool DetectNewVersion();

}  // namespace tavo
