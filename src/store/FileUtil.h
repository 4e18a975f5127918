#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <filesystem>

namespace tavo {

class UserPrompt;

// The directory of a file (or of a mask) with a trailing "/" ("./" when the path names none),
// and its file name.
QString DirectoryOf(const QString& path);
QString FileNameOf(const QString& path);

// File masks of the data ("F900????.DBF", "$$*.tmp"): "*" any run of characters, "?" exactly
// one character, letters compared without regard to case.
bool MatchesMask(const QString& fileName, const QString& mask);
// The plain files of a directory matching a mask, sorted by name (full paths).
QStringList FilesMatching(const QString& pathWithMask);

// Deletes every plain file matching the mask (read-only and hidden ones included). For each
// file that cannot be deleted the error box Format("Datei '%s' konnte nicht gelöscht werden")
// is shown and the next file is taken. Returns the files that could not be deleted.
QStringList DeleteFiles(const QString& pathWithMask, UserPrompt& prompt);

// A path ending with "/" (or "\") must be an existing directory, which is removed with all its
// content; any other path must be an existing file. Anything else is left alone. With `ask`
// the user confirms first. Returns true when nothing of that name exists afterwards.
bool RemoveFileOrDirectory(const QString& path, bool ask, UserPrompt* prompt = nullptr);
// Removes every empty sub-directory of a directory (one level).
void RemoveEmptySubdirectories(const QString& dir);
// True when the directory holds no entry.
bool IsDirectoryEmpty(const QString& dir);

// The modification time of a file; 1 January 2000 0:00 when it does not exist.
QDateTime FileDateTime(const QString& path);
// FileDateTime formatted with a Qt date-time format ("dd.MM.yyyy hh:mm"), German names.
QString FileDateText(const QString& path, const QString& format);
// The sum of the sizes of the files matching a mask.
qint64 SumFileSizes(const QString& pathWithMask);

// True when `path` names an existing entry that is not a directory.
bool IsPlainFile(const QString& path);

// An existing file or directory of another case, else `path` unchanged.
QString ResolvePath(const QString& path);

// A path as the engine takes it, and an engine path as text.
std::filesystem::path ToFsPath(const QString& path);
QString FromFsPath(const std::filesystem::path& path);

}  // namespace tavo
