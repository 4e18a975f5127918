/*
 * Picks free client numbers and turns a number into the paths that client operations work on. The
 * master's numbers are read into a list and the first gap is taken. CheckedClientDirectory tests
 * number, data root and directory entry in that order and throws at the first that fails, so a
 * returned path has passed them all.
 */
#include "clients/ClientNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "shell/ClientList.h"
#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "xbase/sql/Connection.h"

namespace tavo {

QString NextFreeClientNumber(const QStringList& taken) {
    const QSet<QString> used(taken.begin(), taken.end());
    for (int n = 1; n <= 999; ++n) {
        // Padded to three digits, so 7 becomes "007". A taken "7" without zeros would not match
        // it.
        const QString number = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!used.contains(number)) return number;
    }
    return QStringLiteral("999");
}

QString NextFreeClientNumber(const QString& masterPath) {
    const QString file = ResolvePath(masterPath);
    if (!IsPlainFile(file)) return NextFreeClientNumber(QStringList());
    xbase::sql::Connection connection = OpenConnection(file);
    const xbase::sql::Result result =
        connection.Execute(SqlFormat("SELECT fnr FROM \"%s\"", {FileNameOf(file)}).toStdString());
    QStringList taken;
    for (size_t row = 0; row < result.RowCount(); ++row) {
        const xbase::Value& v = result.At(row, 0);
        // Records whose number is not text are left out and block no number.
        if (v.IsText()) taken << QString::fromStdString(v.Text());
    }
    return NextFreeClientNumber(taken);
}

QString CheckedClientDirectory(const QString& dataRoot, const QString& number) {
    if (!IsClientDirectoryNumber(number))
        throw UserError(QStringLiteral("Ungültige Mandantennummer '%1'").arg(number));
    const QString root = WithTrailingSlash(dataRoot);
    const QFileInfo rootInfo(root);
    if (root.isEmpty() || !rootInfo.isDir()) throw UserError(QStringLiteral("Kein Pfad vorhanden"));

    const QString dir = ResolvePath(root + number + QLatin1Char('/'));
    QString entry = dir;
    // With the trailing slash a link would be followed; without it the entry itself is examined.
    entry.chop(1);
    const QFileInfo info(entry);
    // exists() follows links and is false for one whose target is missing, so links are asked for
    // separately. A directory that does not exist yet passes, which lets callers create it.
    if (info.exists() || info.isSymLink()) {
        const QString canonicalRoot = QFileInfo(rootInfo.canonicalFilePath()).absoluteFilePath();
        // Both sides are canonical, so a data root that is itself reached through a link still
        // compares equal.
        const bool direct = !info.isSymLink() && info.isDir() &&
                            QFileInfo(info.canonicalFilePath()).absolutePath() == canonicalRoot;
        if (!direct)
            throw UserError(
                QStringLiteral("Das Verzeichnis '%1' liegt nicht direkt im Datenverzeichnis '%2'")
                    .arg(QDir::toNativeSeparators(entry), QDir::toNativeSeparators(root)));
    }
    return WithTrailingSlash(entry);
}

QString MasterPathOf(const QString& dataRoot) {
    return ResolvePath(WithTrailingSlash(dataRoot) + QLatin1String(kClientMasterFileName));
}

}  // namespace tavo
