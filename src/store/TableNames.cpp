#include "store/TableNames.h"

#include <QDate>
#include <QFileInfo>
#include <algorithm>

#include "store/UserError.h"

namespace tavo {

namespace {

QString BaseName(const QString& path) {
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? path : path.mid(slash + 1);
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int SystemYear() {
    return QDate::currentDate().year();
}

[[noreturn]] void InvalidClientNumber() {
    throw UserError(QStringLiteral("Ungültige Mandantennummer"));
}

}  // namespace

void CheckClientNumber(const QString& clientNumber) {
    if (clientNumber.size() >= 4 || clientNumber < QLatin1String("001") ||
        clientNumber > QLatin1String("999"))
        InvalidClientNumber();
}

void CheckYear(int year, int systemYear) {
    if (systemYear < 1980)
        throw UserError(QStringLiteral("Ungültige System-Jahr '%1'").arg(systemYear));
    if (year < 1980 || year > systemYear + 1)
        throw UserError(QStringLiteral("Ungültige Jahr '%1'").arg(year));
}

void CheckYear(int year) {
    CheckYear(year, SystemYear());
}

void CheckYearStrict(int year, int systemYear) {
    if (systemYear <= 1980)
        throw UserError(QStringLiteral("Ungültige System-Jahr '%1'").arg(systemYear));
    if (year < 1980 || year > systemYear)
        throw UserError(QStringLiteral("Ungültige Jahr '%1'").arg(year));
}

void CheckYearStrict(int year) {
    CheckYearStrict(year, SystemYear());
}

QChar CenturyLetter(int year) {
    return QChar(static_cast<char16_t>(year / 100 + 69));
}

QString TableFileName(const QString& clientNumber, int year, char tableLetter, QChar kindLetter) {
    CheckClientNumber(clientNumber);
    CheckYear(year);
    return QStringLiteral("%1%2%3%4%5.DBF")
        .arg(kindLetter)
        .arg(clientNumber)
        .arg(CenturyLetter(year))
        .arg(year % 100, 2, 10, QLatin1Char('0'))
        .arg(QLatin1Char(tableLetter));
}

QString GroupTableName(const QString& clientNumber, int year) {
    return TableFileName(clientNumber, year, kGroupTableLetter);
}

QString AssetTableName(const QString& clientNumber, int year) {
    return TableFileName(clientNumber, year, kAssetTableLetter);
}

bool IsYearTableName(const QString& fileName, QChar kindLetter) {
    const QString name = BaseName(fileName).toUpper();
    if (name.size() != 12 || name[0] != kindLetter.toUpper()) return false;
    if (!IsDigit(name[1]) || !IsDigit(name[2]) || !IsDigit(name[3])) return false;
    if (name[4] != QLatin1Char('X') && name[4] != QLatin1Char('Y')) return false;
    if (!IsDigit(name[5]) || !IsDigit(name[6])) return false;
    return name.endsWith(QLatin1String(".DBF"));
}

int YearOfTableName(const QString& fileName) {
    const QString name = BaseName(fileName).toUpper();
    if (!IsYearTableName(name, name.isEmpty() ? QChar() : name[0])) return 0;
    return name[4].unicode() * 100 + 10 * name[5].digitValue() + name[6].digitValue() - 6900;
}

QString YearTablesMask(const QString& clientNumber, QChar kindLetter) {
    return QString(kindLetter) + clientNumber + QStringLiteral("????.DBF");
}

QString CurrencyOfYear(int year) {
    return year <= 2001 ? QStringLiteral("ATS") : QStringLiteral("EUR");
}

QString IndexKey(const QString& tableName) {
    const QString name = BaseName(tableName).toUpper();
    if (name.size() < 8) return QString();
    const char16_t kind = name[0].unicode();
    const char16_t table = name[7].unicode();
    if (kind == u'F') {
        if (table == u'P') return QStringLiteral("GRUPPEN_NR");
        if (table == u'U') return QStringLiteral("INVENT_NR");
    } else if (kind == u'A') {
        if (table == u'O') return QStringLiteral("KNR");
        if (table == u'P') return QStringLiteral("GNR");
        if (table == u'R') return QStringLiteral("BBA");
        if (table == u'U') return QStringLiteral("CHRON");
    }
    return QString();
}

QString ExportRecordFileName(const QString& clientNumber, QChar kindLetter) {
    return QString(kindLetter) + clientNumber + QLatin1String(kExportRecordTag) +
           QStringLiteral(".DBF");
}

QString ParseClientNumber(const QString& text) {
    QString digits;
    for (const QChar c : text.left(6)) {
        if (IsDigit(c)) digits += c;
    }
    // Compared as text, "1234" would lie below "999": a number has at most three digits.
    if (digits.size() > 3 || digits <= QLatin1String("000") || digits > QLatin1String("999"))
        InvalidClientNumber();
    return digits;
}

}  // namespace tavo
