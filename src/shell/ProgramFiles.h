#pragma once

#include <QString>

namespace tavo {

// The program's own read-only files: the help pages (HELP/) and the folder of the
// system-information library (DLL/). Beside the program file in a build or a copied
// installation; an installed program (bin/Tavo) finds them below its prefix, at the paths
// relative to the program directory that the build gives it (share/tavo/HELP and
// lib/tavo/DLL).

// The help "file" is the folder HELP/ with one German HTML page per help topic, "<topic>.html",
// and the start page "index.html".
inline constexpr const char* kHelpIndexName = "index.html";

// Points PathRec().HelpFile at HELP/index.html and PathRec().DllDir at DLL/: beside the program
// when those folders exist there, else at `installedHelpDir` and `installedDllDir` (relative to
// the program directory) when they exist; otherwise the paths beside the program stay, and the
// missing help is reported when the global settings look for it. Call after InitLocations.
void LocateProgramFolders(const QString& installedHelpDir, const QString& installedDllDir);

// The page of a help topic: "<topic>.html" in the folder of `helpFile`, or `helpFile` (the
// start page) when the topic has no page of its own.
QString HelpTopicPage(const QString& helpFile, int topic);

// The system-information library: DllDir + "liborvoINF_SY.so" ("orvoINF_SY.DLL" on Windows),
// found without regard to the case of its name. It exports "InfoSys_Exec" (no arguments, no
// result), which shows its own window and returns when it is closed.
#ifdef Q_OS_WIN
inline constexpr const char* kSystemInfoLibraryFile = "orvoINF_SY.DLL";
#else
inline constexpr const char* kSystemInfoLibraryFile = "liborvoINF_SY.so";
#endif
inline constexpr const char* kSystemInfoExport = "InfoSys_Exec";
QString SystemInfoLibraryPath();
// Format("Funktion oder \"%s\" nicht gefunden!", "orvoINF_SY.DLL")
QString SystemInfoErrorText();
// Loads the library, resolves the export, calls it and unloads the library. False (nothing
// called) when the library or the export is missing.
bool RunSystemInformation(const QString& libraryPath);

}  // namespace tavo
