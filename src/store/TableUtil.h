#pragma once

#include <QtCore/qnamespace.h>
#include <QChar>
#include <QString>

#include <memory>

#include "store/FileUtil.h"
#include "xbase/Dataset.h"
#include "xbase/sql/Connection.h"

namespace tavo {

class UserPrompt;

// Table operations on a full file path. Each opens what it needs for the one call and closes it
// again, so callers never share an open table by accident. Table files are found without regard
// to the case of their names. Conditions and SET lists are SQL texts built with SqlFormat from
// the program's templates; WhereClause puts "WHERE " in front of a condition.

// ---- Paths ----------------------------------------------------------------------------------

// DirectoryOf and FileNameOf of a table file: FileUtil.h.
// The full path and the directory (with "/") of an open dataset's table; XbaseError when the
// dataset is not open.
QString TableFilePath(xbase::Dataset& table);
QString TableDirectory(xbase::Dataset& table);

// ---- Connections and datasets --------------------------------------------------------------

// A connection on the directory of a table file; statements run through its Execute.
xbase::sql::Connection OpenConnection(const QString& path);
// A dataset (closed) on a table of the connection's directory, found without regard to case.
std::unique_ptr<xbase::Dataset> NewTable(const xbase::sql::Connection& connection,
                                         const QString& tableName,
                                         xbase::OpenMode mode = xbase::OpenMode::Shared);

// ---- SQL operations -------------------------------------------------------------------------

// UserError Format("Datei '%s' nicht vorhanden") when the file is missing; else whether a
// record has `value` in `field`.
bool ValueExists(const QString& path, const QString& field, const QString& value);
bool ValueExistsInTable(xbase::Dataset& table, const QString& field, const QString& value);
// The records meeting the condition (all for an empty one); 0 when the file is missing.
qint64 CountRecords(const QString& path, const QString& condition = QString());
// Runs UPDATE with the SET list; the number of changed records, 0 when the file is missing.
qint64 UpdateRecords(const QString& path, const QString& setList, const QString& condition);
qint64 UpdateTable(xbase::Dataset& table, const QString& setList, const QString& condition);
// Runs DELETE; the number of deleted records. When the statement fails the message box
// Format("\"%s\"", path) is shown and 0 is returned.
qint64 DeleteRecords(const QString& path, const QString& condition, UserPrompt& prompt);
qint64 DeleteFromTable(xbase::Dataset& table, const QString& condition, UserPrompt& prompt);
// Runs INSERT with "(columns) VALUES (values)". When it fails the message box
// Format("\"%s\" %s", path, text) is shown.
void InsertRecord(const QString& path, const QString& columnsAndValues, UserPrompt& prompt);
void InsertIntoTable(xbase::Dataset& table, const QString& columnsAndValues, UserPrompt& prompt);
// Renumbers a key value in every record that carries it, after the user agreed. True when
// nothing needed changing or the records were changed; false when the user said No.
bool ConfirmUpdate(const QString& path, const QString& field, const QString& newValue,
                   const QString& oldValue, UserPrompt& prompt);

// ---- Count texts ----------------------------------------------------------------------------

// "Keine Mandanten", "1 Mandant", "1.234 Mandanten" (thousands grouped with a dot); a suffix
// follows after one blank.
QString ClientCountText(qint64 n, const QString& suffix = QString());
QString RecordCountText(qint64 n, const QString& suffix = QString());   // "Kein Datensatz"
QString BookingCountText(qint64 n, const QString& suffix = QString());  // "Keine Buchung"
// Like RecordCountText, but "Keine Datensätze" for 0.
QString RecordCountTextShort(qint64 n, const QString& suffix = QString());
// A whole number with its thousands grouped by dots: 1234567 -> "1.234.567".
QString GroupedNumber(qint64 n);

// ---- Table maintenance ----------------------------------------------------------------------

// With `replace` the file (and its index) is deleted first. When the file does not exist, the
// CREATE TABLE statement (`createFormat` with "%s" for the file name) runs on the file's
// directory. True when the file exists afterwards.
bool CreateTableIfMissing(const QString& path, const char* createFormat, bool replace);
// The same for an open dataset's table, which is closed.
bool CreateTableOfTable(xbase::Dataset& table, const char* createFormat, bool replace);

// Replaces the index by one holding the one tag IndexKey(file name) in the table's ".CDX"
// (for other names the index is dropped). The new index is built beside the old one and takes
// its place in one step, whatever state the old one is in; a ".MDX" goes. Needs exclusive
// access.
void RebuildIndexOfFile(const QString& path);
// The same with the tag on the field `key` (its name is the tag's).
void RebuildIndexOfFile(const QString& path, const QString& key);
// The same for an open dataset: it is closed meanwhile and opened again.
void RebuildIndex(xbase::Dataset& table);
// Deletes every tag and the ".CDX" and ".MDX" files, and clears the table's index flag so that
// every xBase reader opens it without an index.
void DropIndexesOfFile(const QString& path);
// Deletes the ".CDX" and ".MDX" files beside a table file (the table is not touched);
// XbaseError when one of them stays.
void RemoveIndexFiles(const QString& path);
// The same for an open dataset, which is left closed.
void DropIndexes(xbase::Dataset& table);
// Removes the deleted records (exclusive access); the dataset is reopened when it was open.
void PackFile(const QString& path);
void PackOpenTable(xbase::Dataset& table);
// Opens the dataset; on any error it stays closed. Returns whether it is open.
bool TryOpen(xbase::Dataset& table);

// The directory of the work tables: TempDir, or the system's temporary directory before the
// locations are filled. Ends with "/".
QString TempDirectory();
// A unique file name ("$$" + six characters + ".TMP") in TempDirectory(), without directory;
// no file of that name exists when it returns.
QString TempTableName();

// Number of fields + record length of a table.
int StructureSignature(const QString& path);
int StructureSignature(xbase::Dataset& table);
bool HasStructure(const QString& path, int signature);
bool HasStructure(xbase::Dataset& table, int signature);

// For a per-year table: deletes its ".MDX" and ".CDX" files and writes two zero bytes at
// byte 28 of the table (the index flag and code-page mark of the header). Other files are left
// alone.
void DetachIndex(const QString& path);

// Deletes the result tables that an SQL engine may leave in the program directory
// ("_QSQL*.DBF"); files that cannot be deleted are reported through the prompt.
void DeleteSqlWorkFiles(UserPrompt& prompt);

// ---- Display and text helpers ---------------------------------------------------------------

// GRUPPEN_NR "Gruppennummer", GNR "Gliederungsnummer", KNR "Kontonummer", BBA "Belegart";
// empty for other fields.
QString KeyFieldCaption(const QString& field);
// Column heading of a lookup list; the field name itself when it has none.
QString FieldCaption(const QString& field);
// KART, FNR centred; KNR, KBR, KNE, GNR right; others left.
Qt::Alignment FieldAlignment(const QString& field);
// Fill characters in front up to `width`, then cut to `width` (the end of a longer text).
QString PadLeft(const QString& text, int width, QChar fill = QLatin1Char(' '));
QString ReplaceAll(const QString& text, const QString& oldText, const QString& newText);
// The amount with two decimals and no grouping, halves away from zero: "1234,50".
QString FormatAmount(double amount, QChar decimalSeparator);
// The amount as the four-decimal currency type holds it, rounded to cents with halves going to
// the even cent (0.125 -> 0.12, 0.135 -> 0.14). Not for amounts that are stored: those are
// rounded halves away from zero (Round2).
double RoundToCents(double amount);
// The first character after leading blanks; a null QChar when there is none.
QChar FirstNonBlank(const QString& text);

}  // namespace tavo
