#pragma once

#include <QChar>
#include <QString>

namespace tavo {

// Names of the per-year tables: Format("F%s%s%.2d%s.DBF", client number, century letter,
// year mod 100, table letter), e.g. client "900", 2009, asset table: "F900Y09U.DBF".

inline constexpr char kGroupTableLetter = 'P';
inline constexpr char kAssetTableLetter = 'U';

// Throws UserError "Ungültige Mandantennummer" unless the number lies between "001" and "999"
// (compared as text) and is shorter than four characters.
void CheckClientNumber(const QString& clientNumber);
// Throws UserError Format("Ungültige System-Jahr '%d'") for a system year before 1980 and
// Format("Ungültige Jahr '%d'") for a year outside 1980 .. system year + 1.
void CheckYear(int year, int systemYear);
void CheckYear(int year);  // with the current system year
// The stricter check of the backup dialogs: 1980 .. system year (no year ahead); the system
// year must be after 1980.
void CheckYearStrict(int year, int systemYear);
void CheckYearStrict(int year);

// The century letter of a year: 'X' for 1900 .. 1999, 'Y' for 2000 .. 2099.
QChar CenturyLetter(int year);

// The file name (without directory) of a per-year table, after both checks above.
// `kindLetter` is 'F' for this program's tables and 'A' for the sibling's.
QString TableFileName(const QString& clientNumber, int year, char tableLetter,
                      QChar kindLetter = QLatin1Char('F'));
QString GroupTableName(const QString& clientNumber, int year);
QString AssetTableName(const QString& clientNumber, int year);

// True when a file name (directory ignored, any case) has the form of a per-year table of the
// kind: kind letter, three digits, 'X' or 'Y', two digits, any character, ".DBF".
bool IsYearTableName(const QString& fileName, QChar kindLetter = QLatin1Char('F'));
// The year of such a name (0 when the name is not one).
int YearOfTableName(const QString& fileName);
// The mask of all year tables of a client, e.g. "F900????.DBF".
QString YearTablesMask(const QString& clientNumber, QChar kindLetter = QLatin1Char('F'));

// "ATS" for years up to 2001, "EUR" from 2002.
QString CurrencyOfYear(int year);

// The key field of a table's index from its file name (directory ignored): F...P GRUPPEN_NR,
// F...U INVENT_NR, A...O KNR, A...P GNR, A...R BBA, A...U CHRON (first and eighth character);
// empty for every other name.
QString IndexKey(const QString& tableName);

// The client export record: kind letter + client number + "TAVO.DBF", e.g. "F900TAVO.DBF".
inline constexpr const char* kExportRecordTag = "TAVO";
QString ExportRecordFileName(const QString& clientNumber, QChar kindLetter = QLatin1Char('F'));

// The client number of a text such as "900 - Muster GmbH": the digits among its first six
// characters. Throws UserError "Ungültige Mandantennummer" unless they form a number of at
// most three digits above "000".
QString ParseClientNumber(const QString& text);

}  // namespace tavo
