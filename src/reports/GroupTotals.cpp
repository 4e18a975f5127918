/*
 * Reads and updates the group table through short-lived connections, one opened per call. The
 * table is addressed by its file name, and field names become part of the SQL text, so they are
 * checked first, while amounts and the group number are bound as parameters. The Cell functions
 * then turn cells of a result into plain values, with a default where the type does not fit.
 */
#include "reports/GroupTotals.h"

#include "store/FileUtil.h"
#include "store/Rounding.h"
#include "store/SqlTemplate.h"
#include "store/TableUtil.h"
#include "xbase/XbaseError.h"

namespace tavo {

namespace {

// A SET list "F1 = :F1, F2 = :F2" of the program's own field names.
QString SetList(const QStringList& fields, bool zero) {
    // For G_WERT and G_AFA this gives "G_WERT = 0, G_AFA = 0" when clearing, else "G_WERT =
    // :G_WERT, G_AFA = :G_AFA".
    QStringList parts;
    for (const QString& field : fields) {
        // A field name cannot be bound as a parameter, so a bad one has to stop here, before the
        // statement is put together.
        if (!IsFieldName(field.toStdString()))
            throw std::invalid_argument("kein gültiger Feldname: " + field.toStdString());
        parts << (zero ? field + QStringLiteral(" = 0") : field + QStringLiteral(" = :") + field);
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// Has no WHERE clause, so groups without any printed line are reset too. `fields` must not be
// empty, since SET needs at least one assignment.
void ClearGroupTotals(const QString& groupTablePath, const QStringList& fields) {
    const QString file = ResolvePath(groupTablePath);
    xbase::sql::Connection connection = OpenConnection(file);
    connection.Execute(
        SqlFormat("UPDATE \"%s\" SET %s", {FileNameOf(file), SetList(fields, true)}).toStdString());
}

bool WriteGroupTotals(const QString& groupTablePath, const QString& groupNumber,
                      const std::vector<std::pair<QString, double>>& totals) {
    const QString file = ResolvePath(groupTablePath);
    QStringList fields;
    xbase::sql::Params params;
    for (const auto& [field, amount] : totals) {
        fields << field;
        // The key must be the field name itself, because SetList uses that name as the
        // placeholder.
        params[field.toStdString()] = xbase::Value(Round2(amount));
    }
    params["GROUP_NR"] = xbase::Value(groupNumber.toStdString());
    xbase::sql::Connection connection = OpenConnection(file);
    const QString statement = SqlFormat("UPDATE \"%s\" SET %s WHERE (gruppen_nr = :group_nr)",
                                        {FileNameOf(file), SetList(fields, false)});
    // An unknown group number is no error: the update then touches no row and the result is false.
    return connection.Execute(statement.toStdString(), params).rowsAffected > 0;
}

xbase::sql::Result ReadGroupTable(const QString& groupTablePath, const QStringList& columns,
                                  bool nonZeroValue) {
    const QString file = ResolvePath(groupTablePath);
    for (const QString& column : columns)
        if (!IsFieldName(column.toStdString()))
            throw std::invalid_argument("kein gültiger Feldname: " + column.toStdString());
    xbase::sql::Connection connection = OpenConnection(file);
    // The columns come back in the order asked for, so callers may read them by position.
    const QString statement =
        SqlFormat("SELECT %s FROM \"%s\" %s ORDER BY gruppen_nr",
                  {columns.join(QStringLiteral(", ")), FileNameOf(file),
                   nonZeroValue ? QStringLiteral("WHERE (g_wert <> 0)") : QString()});
    return connection.Execute(statement.toStdString());
}

qint64 GroupRecordCount(const QString& groupTablePath) {
    const QString file = ResolvePath(groupTablePath);
    xbase::sql::Connection connection = OpenConnection(file);
    return static_cast<qint64>(
        connection.CountRows(SqlFormat("SELECT * FROM \"%s\"", {FileNameOf(file)}).toStdString()));
}

QString CellText(const xbase::sql::Result& result, size_t row, int column) {
    const xbase::Value& v = result.At(row, static_cast<size_t>(column));
    if (v.IsText()) {
        // Only blanks at the end are cut; leading ones stay, as they can be part of a number's
        // alignment.
        QString text = QString::fromStdString(v.Text());
        while (text.endsWith(u' ')) text.chop(1);
        return text;
    }
    if (v.IsNull()) return {};
    return QString::fromStdString(v.ToString());
}

double CellNumber(const xbase::sql::Result& result, size_t row, int column) {
    const xbase::Value& v = result.At(row, static_cast<size_t>(column));
    // A value of another type, such as text, also counts as 0 instead of raising an error.
    return v.IsNumber() ? v.Number() : 0.0;
}

xbase::Date CellDate(const xbase::sql::Result& result, size_t row, int column) {
    const xbase::Value& v = result.At(row, static_cast<size_t>(column));
    return v.IsDate() ? v.AsDate() : xbase::Date{};
}

bool CellBool(const xbase::sql::Result& result, size_t row, int column) {
    const xbase::Value& v = result.At(row, static_cast<size_t>(column));
    return v.IsBool() && v.Bool();
}

// Fails early on purpose: a negative index would turn into a huge one in the cast to size_t that
// the Cell functions make.
int ColumnOf(const xbase::sql::Result& result, const char* name) {
    const int index = result.ColumnIndex(name);
    if (index < 0) throw xbase::XbaseError(name, "Spalte fehlt im Abfrageergebnis");
    return index;
}

}  // namespace tavo
