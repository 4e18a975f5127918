#include "shell/ClientList.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "store/ClientYear.h"
#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableNames.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "xbase/sql/Connection.h"

namespace tavo {

namespace {

[[noreturn]] void Refuse(const QString& reason) {
    throw UserError(reason + QStringLiteral("\r\nEs wurden keine Dateien gelöscht."));
}

}  // namespace

QString ClientList::Statement(const QString& order) {
    if (order == QLatin1String("FNR"))
        return QStringLiteral(
            "SELECT fnr, '['+fnr+'] '+firma AS firm FROM \"EAFSTAXY.DBF\" ORDER BY fnr");
    return QStringLiteral(
        "SELECT fnr, '['+fnr+'] '+firma AS firm FROM \"EAFSTAXY.DBF\" ORDER BY UPPER(firma)");
}

QString ClientList::Hint() const {
    return m_order == QLatin1String("FNR")
               ? QStringLiteral(" Nach \"Mandantennummer\" sortiert ")
               : QStringLiteral(" Nach \"Mandantenbezeichnung\" sortiert ");
}

QString ClientList::NumberOfEntry(const QString& entry) {
    QString digits;
    for (const QChar c : entry.left(6)) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    }
    return digits;
}

QString ClientList::Entry(const QString& number, const QString& name) {
    return QStringLiteral(" [%1] %2").arg(number, name);
}

void ClientList::Load(const QString& dataRoot, const QString& order, const QString& defaultNumber) {
    m_entries.clear();
    m_numbers.clear();
    m_selectIndex = -1;
    m_order = order.trimmed().isEmpty() ? QStringLiteral("FNR") : order.toUpper();

    const QString master = ExistingMasterFile(dataRoot);
    if (master.isEmpty()) return;

    xbase::sql::Connection connection = OpenConnection(master);
    const xbase::sql::Result result = connection.Execute(Statement(m_order).toStdString());
    int remembered = -1;
    for (size_t row = 0; row < result.RowCount(); ++row) {
        const xbase::Value& fnr = result.At(row, "FNR");
        const xbase::Value& firm = result.At(row, "FIRM");
        const QString number = fnr.IsText() ? QString::fromStdString(fnr.Text()) : QString();
        const QString text = firm.IsText() ? QString::fromStdString(firm.Text()) : QString();
        if (remembered < 0 && !defaultNumber.isEmpty() && number == defaultNumber)
            remembered = static_cast<int>(m_entries.size());
        m_entries << QLatin1Char(' ') + text;
        m_numbers << number;
    }
    if (!m_entries.isEmpty()) m_selectIndex = remembered >= 0 ? remembered : 0;
}

QString ExistingMasterFile(const QString& dataRoot) {
    if (dataRoot.isEmpty()) return QString();
    const QString master =
        ResolvePath(WithTrailingSlash(dataRoot) + QLatin1String(kClientMasterFileName));
    const QFileInfo info(master);
    return info.exists() && !info.isDir() ? master : QString();
}

bool IsClientDirectoryNumber(const QString& number) {
    if (number.size() != 3 || number == QLatin1String("000")) return false;
    return std::all_of(number.begin(), number.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString ClientIniPathOf(const QString& dataRoot, const QString& number) {
    return ClientDirectory(dataRoot, number) + QStringLiteral("DAT%1.INI").arg(number);
}

QString MaskAllOf(const QString& number, QChar kindLetter) {
    if (number.isEmpty()) return QString();
    return YearTablesMask(number, kindLetter);
}

bool DeleteClientData(const QString& dataRoot, const QString& number, const QString& selectedNumber,
                      UserPrompt& prompt) {
    if (number == selectedNumber)
        throw UserError(QStringLiteral(
            "Der ausgewählte Mandant wird gerade verwendet\rund kann deshalb nicht gelöscht "
            "werden."));

    // Only the client's own directory may lose files.
    if (!IsClientDirectoryNumber(number))
        Refuse(QStringLiteral("Ungültige Mandantennummer '%1'").arg(number));
    const QString root = WithTrailingSlash(dataRoot);
    const QFileInfo rootInfo(root);
    if (root.isEmpty() || !rootInfo.isDir()) Refuse(QStringLiteral("Kein Pfad vorhanden"));

    const QString clientDir = ClientDirectory(root, number);
    QString dirPath = clientDir;
    dirPath.chop(1);
    const QFileInfo dirInfo(dirPath);
    if (dirInfo.exists()) {
        const QString canonicalRoot = QFileInfo(rootInfo.canonicalFilePath()).absoluteFilePath();
        const bool direct = !dirInfo.isSymLink() && dirInfo.isDir() &&
                            QFileInfo(dirInfo.canonicalFilePath()).absolutePath() == canonicalRoot;
        if (!direct)
            Refuse(QStringLiteral("Das Verzeichnis '%1' liegt nicht direkt im Datenverzeichnis "
                                  "'%2'")
                       .arg(QDir::toNativeSeparators(dirPath), QDir::toNativeSeparators(root)));
        DeleteFiles(clientDir + QStringLiteral("*"), prompt);
        RemoveFileOrDirectory(clientDir, false);
    }

    if (QFileInfo::exists(dirPath) && !IsDirectoryEmpty(clientDir)) return false;
    DeleteRecords(root + QLatin1String(kClientMasterFileName), SqlFormat("(fnr = '%s')", {number}),
                  prompt);
    return true;
}

}  // namespace tavo
