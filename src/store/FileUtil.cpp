#include "store/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "store/UserPrompt.h"
#include "xbase/FileNames.h"

namespace tavo {

namespace {

bool EqualChar(QChar a, QChar b) {
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

}  // namespace

QString DirectoryOf(const QString& path) {
    const QString p = QDir::fromNativeSeparators(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral("./") : p.left(slash + 1);
}

QString FileNameOf(const QString& path) {
    const QString p = QDir::fromNativeSeparators(path);
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

bool MatchesMask(const QString& name, const QString& mask) {
    // Iterative wildcard match with back-tracking to the last "*".
    qsizetype n = 0;
    qsizetype m = 0;
    qsizetype starMask = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == QLatin1Char('?') || EqualChar(mask[m], name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starMask = m++;
            starName = n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == QLatin1Char('*')) ++m;
    return m == mask.size();
}

QStringList FilesMatching(const QString& pathWithMask) {
    const QString mask = FileNameOf(pathWithMask);
    QStringList result;
    const QDir d(ResolvePath(DirectoryOf(pathWithMask)));
    const auto entries = d.entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entries) {
        if (MatchesMask(info.fileName(), mask)) result << info.filePath();
    }
    return result;
}

QStringList DeleteFiles(const QString& pathWithMask, UserPrompt& prompt) {
    QStringList failed;
    for (const QString& file : FilesMatching(pathWithMask)) {
        QFile f(file);
        if (!f.remove()) {
            // A read-only file on a Windows share refuses deletion until it is writable.
            f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
            if (!f.remove()) {
                failed << file;
                prompt.ShowError(QStringLiteral("Datei '%1' konnte nicht gelöscht werden")
                                     .arg(QDir::toNativeSeparators(file)));
            }
        }
    }
    return failed;
}

bool RemoveFileOrDirectory(const QString& path, bool ask, UserPrompt* prompt) {
    const QString p = QDir::fromNativeSeparators(path);
    const bool wantDirectory = p.endsWith(QLatin1Char('/'));
    QString target = p;
    if (wantDirectory) target.chop(1);
    if (target.isEmpty()) return false;
    target = ResolvePath(target);
    const bool fits = wantDirectory ? QFileInfo(target).isDir() : IsPlainFile(target);
    if (fits) {
        if (ask && (!prompt || !prompt->AskYesNo(QStringLiteral("'%1' endgültig löschen?")
                                                     .arg(QDir::toNativeSeparators(target)))))
            return false;
        if (wantDirectory)
            QDir(target).removeRecursively();
        else
            QFile::remove(target);
    }
    return !QFileInfo::exists(target);
}

void RemoveEmptySubdirectories(const QString& dir) {
    QDir d(ResolvePath(dir));
    const auto subdirs = d.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& sub : subdirs) d.rmdir(sub);  // refuses non-empty directories
}

bool IsDirectoryEmpty(const QString& dir) {
    return QDir(ResolvePath(dir))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .isEmpty();
}

QDateTime FileDateTime(const QString& path) {
    const QFileInfo info(ResolvePath(path));
    if (!info.exists()) return QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    return info.lastModified();
}

QString FileDateText(const QString& path, const QString& format) {
    return QLocale(QLocale::German, QLocale::Austria).toString(FileDateTime(path), format);
}

qint64 SumFileSizes(const QString& pathWithMask) {
    qint64 sum = 0;
    for (const QString& file : FilesMatching(pathWithMask)) sum += QFileInfo(file).size();
    return sum;
}

bool IsPlainFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QString ResolvePath(const QString& path) {
    if (path.isEmpty()) return path;
    QString p = QDir::fromNativeSeparators(path);
    const bool trailing = p.endsWith(QLatin1Char('/')) && p.size() > 1;
    if (trailing) p.chop(1);
    const auto resolved = xbase::ResolveNoCase(p.toStdString());
    QString out = QString::fromStdString(resolved.string());
    if (trailing) out += QLatin1Char('/');
    return out;
}

std::filesystem::path ToFsPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

QString FromFsPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace tavo
