/*
 * Runs single operations on xBase table files given by full path: SQL counts, updates, deletes and
 * inserts, table creation, index and pack work, layout checks, plus the texts shown with them. The
 * path functions generally resolve the name with ResolvePath, then open a connection on the
 * table's directory or the table file itself, and let it go when the call ends. The variants for
 * an open dataset read the path from it and hand over to the path functions. Those that need the
 * file exclusively take the path first and close the dataset before the work. Failures reach the
 * caller as exceptions, except where a UserPrompt is passed to report them or TryOpen turns them
 * into a result.
 */
#include "store/TableUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <cmath>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/Rounding.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableNames.h"
#include "store/UserError.h"
#include "store/UserPrompt.h"
#include "xbase/FileNames.h"
#include "xbase/Numeric.h"
#include "xbase/SystemError.h"
#include "xbase/XbaseError.h"
#include "xbase/sql/Connection.h"

namespace tavo {

namespace fs = std::filesystem;

namespace {

// A field name stands in a statement bare, without quotes around it, so it is checked before it
// gets into the SQL text. Throws std::invalid_argument for anything IsFieldName rejects.
void RequireFieldName(const QString& field) {
    if (!IsFieldName(field.toStdString()))
        throw std::invalid_argument("kein gültiger Feldname: " + field.toStdString());
}

// The connection lives for this one statement and is released on return, also when Execute throws.
// Errors are not caught here: UpdateRecords passes them on, DeleteRecords and InsertRecord turn
// them into a message.
xbase::sql::Result Run(const QString& path, const QString& statement) {
    xbase::sql::Connection connection = OpenConnection(path);
    return connection.Execute(statement.toStdString());
}

// `none` and `one` are complete phrases, while `many` is only the noun and gets the grouped number
// in front. Negative numbers take the `many` branch: -5 gives "-5 Mandanten".
QString CountText(qint64 n, const QString& none, const QString& one, const QString& many,
                  const QString& suffix) {
    QString text;
    if (n == 0)
        text = none;
    else if (n == 1)
        text = one;
    else
        text = GroupedNumber(n) + QLatin1Char(' ') + many;
    if (!suffix.isEmpty()) text += QLatin1Char(' ') + suffix;
    return text;
}

// A missing file is no error, so callers need not check first. The error code overloads keep the
// filesystem exception away, and a failed deletion is raised as XbaseError with the system's
// reason.
void RemoveIfExists(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(path, ec) && !fs::remove(path, ec))
        throw xbase::XbaseError(path.string(), "Datei kann nicht gelöscht werden: " +
                                                   xbase::SystemErrorText(ec.value()));
}

}  // namespace

// ---- Paths ----------------------------------------------------------------------------------

QString TableFilePath(xbase::Dataset& table) {
    return FromFsPath(table.Table().Path());
}

// Goes through TableFilePath, so the dataset must be open here too.
QString TableDirectory(xbase::Dataset& table) {
    return DirectoryOf(TableFilePath(table));
}

// ---- Connections and datasets --------------------------------------------------------------

xbase::sql::Connection OpenConnection(const QString& path) {
    return xbase::sql::Connection(ToFsPath(DirectoryOf(path)));
}

// Only the file path is taken from the connection; the caller owns the dataset and has to open it.
std::unique_ptr<xbase::Dataset> NewTable(const xbase::sql::Connection& connection,
                                         const QString& tableName, xbase::OpenMode mode) {
    return std::make_unique<xbase::Dataset>(connection.TablePath(tableName.toStdString()), mode);
}

// ---- SQL operations -------------------------------------------------------------------------

bool ValueExists(const QString& path, const QString& field, const QString& value) {
    const QString file = ResolvePath(path);
    // The message names the path as the caller wrote it, whereas the query below uses the resolved
    // file.
    if (!IsPlainFile(file))
        throw UserError(
            QStringLiteral("Datei '%1' nicht vorhanden").arg(QDir::toNativeSeparators(path)));
    // Must come before the statement is built, because the field name goes into it twice without
    // quotes.
    RequireFieldName(field);
    const QString statement =
        SqlFormat("SELECT %s FROM \"%s\" WHERE %s = '%s';", {field, file, field, value});
    xbase::sql::Connection connection = OpenConnection(file);
    return connection.CountRows(statement.toStdString()) > 0;
}

bool ValueExistsInTable(xbase::Dataset& table, const QString& field, const QString& value) {
    return ValueExists(TableFilePath(table), field, value);
}

qint64 CountRecords(const QString& path, const QString& condition) {
    const QString file = ResolvePath(path);
    if (!IsPlainFile(file)) return 0;
    const QString statement = SqlFormat("SELECT * FROM \"%s\" %s;", {file, WhereClause(condition)});
    xbase::sql::Connection connection = OpenConnection(file);
    return static_cast<qint64>(connection.CountRows(statement.toStdString()));
}

// A missing file gives 0, the same as a condition that no record meets, but a failing statement
// throws. That differs from DeleteRecords, which reports the failure and returns.
qint64 UpdateRecords(const QString& path, const QString& setList, const QString& condition) {
    const QString file = ResolvePath(path);
    if (!IsPlainFile(file)) return 0;
    // The bare file name is enough because the connection in Run is opened on the directory of
    // `file`.
    const QString statement =
        SqlFormat("UPDATE \"%s\" SET %s %s", {FileNameOf(file), setList, WhereClause(condition)});
    return static_cast<qint64>(Run(file, statement).rowsAffected);
}

qint64 UpdateTable(xbase::Dataset& table, const QString& setList, const QString& condition) {
    return UpdateRecords(TableFilePath(table), setList, condition);
}

// There is no check for a missing file; whatever the engine throws ends in the message. A result
// of 0 can therefore mean that nothing matched or that the statement failed.
qint64 DeleteRecords(const QString& path, const QString& condition, UserPrompt& prompt) {
    const QString file = ResolvePath(path);
    try {
        const QString statement =
            SqlFormat("DELETE FROM \"%s\" %s;", {file, WhereClause(condition)});
        return static_cast<qint64>(Run(file, statement).rowsAffected);
    } catch (const std::exception&) {
        prompt.ShowError(QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path)));
        return 0;
    }
}

qint64 DeleteFromTable(xbase::Dataset& table, const QString& condition, UserPrompt& prompt) {
    return DeleteRecords(TableFilePath(table), condition, prompt);
}

// Nothing is returned, so a caller learns of a failure only through what the prompt shows. The
// message repeats the column and value text, from which the user can see which record was not
// stored.
void InsertRecord(const QString& path, const QString& columnsAndValues, UserPrompt& prompt) {
    const QString file = ResolvePath(path);
    try {
        const QString statement =
            SqlFormat("INSERT INTO \"%s\" %s", {FileNameOf(file), columnsAndValues});
        Run(file, statement);
    } catch (const std::exception&) {
        prompt.ShowError(
            QStringLiteral("\"%1\" %2").arg(QDir::toNativeSeparators(path), columnsAndValues));
    }
}

void InsertIntoTable(xbase::Dataset& table, const QString& columnsAndValues, UserPrompt& prompt) {
    InsertRecord(TableFilePath(table), columnsAndValues, prompt);
}

bool ConfirmUpdate(const QString& path, const QString& field, const QString& newValue,
                   const QString& oldValue, UserPrompt& prompt) {
    RequireFieldName(field);
    // The same condition serves the count and the update, so the question speaks of the records
    // that the update then selects.
    const QString condition = SqlFormat("(%s = '%s')", {field, oldValue});
    const qint64 n = CountRecords(path, condition);
    // Also taken when the file is missing, as CountRecords gives 0 for it: the user is not asked
    // and the caller may go on.
    if (n == 0) return true;
    const QString question =
        QStringLiteral("%1 : %2 %3 von '%4' nach '%5' updaten?")
            .arg(KeyFieldCaption(field), QString::number(n),
                 n > 1 ? QStringLiteral("Datensätze") : QStringLiteral("Datensatz"), oldValue,
                 newValue);
    if (!prompt.AskYesNo(question)) return false;
    UpdateRecords(path, SqlFormat("%s = '%s'", {field, newValue}), condition);
    return true;
}

// ---- Count texts ----------------------------------------------------------------------------

QString GroupedNumber(qint64 n) {
    // The magnitude is formed in unsigned arithmetic, because negating the lowest qint64 as a
    // signed number would overflow. The sign is put back after grouping, so -1234567 becomes
    // "-1.234.567".
    const QString digits =
        GroupedDigits(std::to_string(n < 0 ? -static_cast<quint64>(n) : quint64(n)));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

QString ClientCountText(qint64 n, const QString& suffix) {
    return CountText(n, QStringLiteral("Keine Mandanten"), QStringLiteral("1 Mandant"),
                     QStringLiteral("Mandanten"), suffix);
}

QString RecordCountText(qint64 n, const QString& suffix) {
    return CountText(n, QStringLiteral("Kein Datensatz"), QStringLiteral("1 Datensatz"),
                     QStringLiteral("Datensätze"), suffix);
}

QString BookingCountText(qint64 n, const QString& suffix) {
    return CountText(n, QStringLiteral("Keine Buchung"), QStringLiteral("1 Buchung"),
                     QStringLiteral("Buchungen"), suffix);
}

QString RecordCountTextShort(qint64 n, const QString& suffix) {
    return CountText(n, QStringLiteral("Keine Datensätze"), QStringLiteral("1 Datensatz"),
                     QStringLiteral("Datensätze"), suffix);
}

// ---- Table maintenance ----------------------------------------------------------------------

bool CreateTableIfMissing(const QString& path, const char* createFormat, bool replace) {
    QString file = ResolvePath(path);
    // Without `replace` an existing file is left as it is, whatever its layout, and the result is
    // true.
    if (replace && IsPlainFile(file)) {
        RemoveIfExists(ToFsPath(file));
        // The index of the old file belongs to no table any more.
        RemoveIndexFiles(file);
        // ResolvePath may have found the old file under another upper or lower case spelling. With
        // that file gone, the new one is named as the caller wrote it.
        file = QDir::fromNativeSeparators(path);
    }
    if (!IsPlainFile(file)) {
        const std::string statement = CreateStatement(createFormat, FileNameOf(file).toStdString());
        xbase::sql::Connection connection = OpenConnection(file);
        connection.Execute(statement);
    }
    // The path is resolved again rather than trusting `file`, so the answer reflects what is on
    // disk after the statement.
    return IsPlainFile(ResolvePath(path));
}

bool CreateTableOfTable(xbase::Dataset& table, const char* createFormat, bool replace) {
    // The path has to be read while the dataset is open, since TableFilePath fails on a closed
    // one. The dataset stays closed afterwards, and the caller reopens it if needed.
    const QString path = TableFilePath(table);
    table.Close();
    return CreateTableIfMissing(path, createFormat, replace);
}

void DropIndexesOfFile(const QString& path) {
    const QString file = ResolvePath(path);
    // With a table present the work goes through the table, so that its header loses the index
    // flag together with the files. Without one there is no header to clear and only leftover
    // index files are removed.
    if (IsPlainFile(file)) {
        auto t = xbase::DbfTable::Open(ToFsPath(file), {xbase::OpenMode::Exclusive, false});
        t->DropIndexes();
        return;
    }
    RemoveIndexFiles(file);
}

// The table's header is not changed here. A table that stays in use needs DropIndexesOfFile or
// DetachIndex, which also clear its index flag.
void RemoveIndexFiles(const QString& path) {
    const fs::path p = ToFsPath(path);
    RemoveIfExists(xbase::SiblingWithExtension(p, ".CDX"));
    RemoveIfExists(xbase::SiblingWithExtension(p, ".MDX"));
}

void DropIndexes(xbase::Dataset& table) {
    const QString path = TableFilePath(table);
    table.Close();
    DropIndexesOfFile(path);
}

void RebuildIndexOfFile(const QString& path) {
    const QString file = ResolvePath(path);
    // The key depends on the file name alone. A name without a key must not keep an index, so an
    // existing one is dropped instead of being left to go stale.
    const QString key = IndexKey(FileNameOf(file));
    if (key.isEmpty()) {
        DropIndexesOfFile(file);
        return;
    }
    // An index without its table belongs to nothing; the open below names the missing table.
    if (!IsPlainFile(file)) RemoveIndexFiles(file);
    RebuildIndexOfFile(file, key);
}

void RebuildIndexOfFile(const QString& path, const QString& key) {
    // The new index is built beside the old one and takes its place in one step (the ".MDX"
    // goes with it), so that a stop on the way leaves the old index or the new one.
    auto t =
        xbase::DbfTable::Open(ToFsPath(ResolvePath(path)), {xbase::OpenMode::Exclusive, false});
    // The key serves as both the tag's name and its expression.
    t->RebuildIndex({{key.toStdString(), key.toStdString()}});
}

// Order matters: the path is available only while the dataset is open, and the rebuild needs
// exclusive access, which this dataset's own open file would block. If the rebuild throws, the
// dataset stays closed.
void RebuildIndex(xbase::Dataset& table) {
    const QString path = TableFilePath(table);
    table.Close();
    RebuildIndexOfFile(path);
    table.Open();
}

void PackFile(const QString& path) {
    auto t = xbase::DbfTable::Open(ToFsPath(ResolvePath(path)), {xbase::OpenMode::Exclusive, true});
    t->Pack();
}

// Same order as in RebuildIndex, for the same reasons; an exception from PackFile leaves the
// dataset closed.
void PackOpenTable(xbase::Dataset& table) {
    const QString path = TableFilePath(table);
    table.Close();
    PackFile(path);
    table.Open();
}

bool TryOpen(xbase::Dataset& table) {
    try {
        table.Open();
    } catch (const std::exception&) {
        // Brings the dataset back to a defined closed state after an attempt that stopped halfway.
        // The reason for the failure is dropped, so use Open directly where it matters.
        table.Close();
    }
    return table.Active();
}

QString TempDirectory() {
    const QString dir = PathRec().TempDir;
    return dir.isEmpty() ? WithTrailingSlash(QDir::tempPath()) : WithTrailingSlash(dir);
}

QString TempTableName() {
    const QString dir = TempDirectory();
    // QTemporaryFile does not create directories, so a missing one is made first.
    QDir().mkpath(dir);
    // Qt replaces the six X with characters that give an unused name. The file is created only to
    // obtain that name and is removed again below, since the caller wants to create a table there.
    QTemporaryFile placeholder(dir + QStringLiteral("$$XXXXXX.TMP"));
    placeholder.setAutoRemove(false);
    if (!placeholder.open())
        throw xbase::XbaseError(dir.toStdString(), "kein temporärer Dateiname möglich: " +
                                                       placeholder.errorString().toStdString());
    const QString name = placeholder.fileName();
    placeholder.close();
    QFile::remove(name);
    return FileNameOf(name);
}

int StructureSignature(const QString& path) {
    auto t = xbase::DbfTable::Open(ToFsPath(ResolvePath(path)), {xbase::OpenMode::ReadOnly, false});
    return t->StructureSignature();
}

int StructureSignature(xbase::Dataset& table) {
    return table.Table().StructureSignature();
}

// Compares a single number, so two layouts that happen to share a signature are not told apart.
bool HasStructure(const QString& path, int signature) {
    return StructureSignature(path) == signature;
}

bool HasStructure(xbase::Dataset& table, int signature) {
    return StructureSignature(table) == signature;
}

void DetachIndex(const QString& path) {
    const QString file = ResolvePath(path);
    const QString name = FileNameOf(file);
    // The test for an empty name must come first, because front() needs at least one character.
    if (name.isEmpty() || !IsYearTableName(name, name.front())) return;
    RemoveIndexFiles(file);
    QFile f(file);
    // Always throws, so the checks below need no return after calling it.
    const auto fail = [&](const QString& reason) {
        throw xbase::XbaseError(
            file.toStdString(),
            "Indexkennzeichen kann nicht gelöscht werden: " + reason.toStdString());
    };
    if (!f.open(QIODevice::ReadWrite)) fail(f.errorString());
    // Bytes 28 and 29 must already exist. In a shorter file the write would extend it instead of
    // changing a header.
    if (f.size() < 30) fail(QStringLiteral("die Datei ist zu kurz für eine Tabelle"));
    if (!f.seek(28) || f.write(QByteArray(2, '\0')) != 2) fail(f.errorString());
}

void DeleteSqlWorkFiles(UserPrompt& prompt) {
    const QString programDir = PathRec().ProgramDir;
    // With an empty directory the pattern would be relative and would match files in the current
    // working directory.
    if (programDir.isEmpty()) return;
    DeleteFiles(programDir + QStringLiteral("_QSQL*.DBF"), prompt);
}

// ---- Display and text helpers ---------------------------------------------------------------

QString KeyFieldCaption(const QString& field) {
    // Blanks and case are ignored, so " knr" finds the caption of KNR.
    const QString f = field.trimmed().toUpper();
    if (f == QLatin1String("GRUPPEN_NR")) return QStringLiteral("Gruppennummer");
    if (f == QLatin1String("GNR")) return QStringLiteral("Gliederungsnummer");
    if (f == QLatin1String("KNR")) return QStringLiteral("Kontonummer");
    if (f == QLatin1String("BBA")) return QStringLiteral("Belegart");
    return QString();
}

QString FieldCaption(const QString& field) {
    static const struct {
        const char* field;
        const char* caption;
    } kCaptions[] = {
        {"BTE", "Buchungstext 1.Zeile"},
        {"BTE_2", "Buchungstext 2.Zeile"},
        {"KNR", "Kto"},
        {"KBE", "Kontobezeichnung"},
        {"KART", "Art"},
        {"FNR", "MNr"},
        {"UID", "UId-Nummer"},
        {"GNR", "GnrNr"},
        {"GBE", "Gliederung"},
        {"KBR", "Saldo-brutto"},
        {"KNE", "Saldo-netto"},
        {"ANSCHRIFT", "Lieferantenanschrift"},
        {"FIRMA", "Lieferfirma"},
    };
    const QString f = field.trimmed().toUpper();
    for (const auto& c : kCaptions) {
        if (f == QLatin1String(c.field)) return QString::fromUtf8(c.caption);
    }
    // Returns the name as it was passed, not the trimmed upper case form used for the search.
    return field;
}

Qt::Alignment FieldAlignment(const QString& field) {
    const QString f = field.trimmed().toUpper();
    if (f == QLatin1String("KART") || f == QLatin1String("FNR")) return Qt::AlignHCenter;
    if (f == QLatin1String("KNR") || f == QLatin1String("KBR") || f == QLatin1String("KNE") ||
        f == QLatin1String("GNR"))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// A width of zero or less gives an empty text. "7" with width 3 and fill '0' becomes "007", while
// "12345" with width 3 keeps its front and becomes "123".
QString PadLeft(const QString& text, int width, QChar fill) {
    if (width <= 0) return QString();
    QString out = text;
    if (out.size() < width) out.prepend(QString(width - out.size(), fill));
    return out.left(width);
}

QString ReplaceAll(const QString& text, const QString& oldText, const QString& newText) {
    // Qt finds an empty search text at every position and would insert `newText` between all
    // characters, so this case returns the text unchanged.
    if (oldText.isEmpty()) return text;
    QString out = text;
    return out.replace(oldText, newText);
}

QString FormatAmount(double amount, QChar decimalSeparator) {
    QString text = QString::fromStdString(xbase::DecimalText(amount, 2));
    return text.replace(QLatin1Char('.'), decimalSeparator);
}

double RoundToCents(double amount) {
    // Infinity and NaN have no integer form for llround and are passed through.
    if (!std::isfinite(amount)) return amount;
    // The currency type keeps four decimals.
    const long long units = std::llround(amount * 10000.0);
    long long cents = units / 100;
    const long long rest = units % 100;  // same sign as units
    const long long away = units < 0 ? -1 : 1;
    // Division truncates toward zero, so `cents` can only need one step away from zero. For -0.135
    // the units are -1350, cents -13 and rest -50; -13 is odd, so the result is -0.14. The test is
    // `!= 0` because the remainder of a negative odd number is -1.
    if (std::llabs(rest) > 50 || (std::llabs(rest) == 50 && (cents % 2) != 0)) cents += away;
    return static_cast<double>(cents) / 100.0;
}

QChar FirstNonBlank(const QString& text) {
    for (const QChar c : text) {
        // Everything up to U+0020 counts as blank, including tabs and line breaks; a no-break
        // space (U+00A0) does not.
        if (c.unicode() > u' ') return c;
    }
    return QChar();
}

}  // namespace tavo
