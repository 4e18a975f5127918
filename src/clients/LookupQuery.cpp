/*
 * Builds and runs the query behind a lookup list and prepares its columns, cell texts and screen
 * position. Field names are trimmed, put in capitals and checked before they enter a statement.
 * TextValueCondition returns a condition that already ends in GROUP BY; it fits LookupStatement
 * because only ORDER BY follows there.
 */
#include "clients/LookupQuery.h"

#include <stdexcept>

#include "store/FileUtil.h"
#include "store/Rounding.h"
#include "store/SqlTemplate.h"
#include "store/TableUtil.h"

namespace tavo {

LookupColumn LookupColumnOf(const QString& field) {
    static const struct {
        const char* field;
        int width;
    } kWidths[] = {{"BTE", 280},       {"BTE_2", 280}, {"KNR", 35},  {"KBE", 216}, {"KART", 30},
                   {"FNR", 35},        {"FIRMA", 216}, {"UID", 216}, {"GNR", 35},  {"GBE", 216},
                   {"ANSCHRIFT", 216}, {"KBR", 80},    {"KNE", 80}};
    LookupColumn column;
    column.field = field.trimmed().toUpper();
    column.heading = FieldCaption(column.field);
    column.alignment = FieldAlignment(column.field);
    // A field that is not in the table keeps the default width of LookupColumn.
    for (const auto& w : kWidths) {
        if (column.field == QLatin1String(w.field)) column.width = w.width;
    }
    return column;
}

QStringList LookupFields(const QString& fields) {
    QStringList list;
    for (const QString& f : fields.split(QLatin1Char(','))) {
        const QString name = f.trimmed().toUpper();
        // Names stand in the statement without quotes, so one bad name rejects the whole list.
        if (!IsFieldName(name.toStdString()))
            throw std::invalid_argument("Feldliste der Auswahlliste: " + fields.toStdString());
        list << name;
    }
    return list;
}

QString LookupStatement(const QString& fileName, const QString& fields, const QString& condition) {
    const QStringList list = LookupFields(fields);
    // Sorted by the first field: "knr, kbe" selects KNR,KBE and orders by KNR. The list has at
    // least one entry, since splitting even an empty text yields one part that must pass the name
    // check.
    return SqlFormat("SELECT %s FROM \"%s\" %s ORDER BY %s",
                     {list.join(QLatin1Char(',')), fileName, WhereClause(condition), list[0]});
}

xbase::sql::Result RunLookup(const QString& tablePath, const QString& fields,
                             const QString& condition) {
    const QString file = ResolvePath(tablePath);
    const QString statement = LookupStatement(FileNameOf(file), fields, condition);
    return OpenConnection(file).Execute(statement.toStdString());
}

QString LookupCellText(const xbase::Value& value) {
    if (value.IsNumber()) {
        if (value.Number() == 0.0) return QStringLiteral("-,--");
        return FormatGermanNumber(value.Number(), 2);
    }
    if (value.IsText()) return QString::fromStdString(value.Text());
    return QString::fromStdString(value.ToString());
}

QString TextValueCondition(const QString& tablePath, const QString& field, const QString& text) {
    const QString name = field.trimmed().toUpper();
    if (!IsFieldName(name.toStdString()))
        throw std::invalid_argument("kein gültiger Feldname: " + field.toStdString());
    QString condition = SqlFormat("(%s <> '')", {name});
    // Only a single character narrows the list. "m" gives the pattern M%, and "%" gives \%%, where
    // the backslash makes the first sign literal.
    if (text.size() == 1) {
        QString pattern = text.toUpper();
        if (pattern == QLatin1String("\\") || pattern == QLatin1String("%") ||
            pattern == QLatin1String("_"))
            pattern.prepend(QLatin1Char('\\'));
        pattern += QLatin1Char('%');
        const QString starting =
            SqlFormat("(%s <> '') AND (UPPER(%s) LIKE '%s' ESCAPE '\\')", {name, name, pattern});
        // The narrower condition is used only if it finds records; otherwise all values that are
        // not empty are offered.
        if (CountRecords(tablePath, starting) > 0) condition = starting;
    }
    return condition + SqlFormat(" GROUP BY %s", {name});
}

QPoint LookupListPosition(const QRect& edit, const QSize& list, const QRect& screen) {
    // bottom() is the last row inside the edit, so one more is the first row below it.
    QPoint pos(edit.left(), edit.bottom() + 1);
    // With a screen from 0 to 768 the limit is 740. A list 200 high below an edit at 580 to 599
    // would reach 800, so it moves above the edit to 380.
    if (pos.y() + list.height() > screen.top() + screen.height() - 28)
        pos.setY(edit.top() - list.height());
    // Shifted left until it ends at the screen's right edge: a list 300 wide at 800 on a screen
    // 1024 wide moves to 724.
    if (pos.x() + list.width() > screen.left() + screen.width())
        pos.setX(screen.left() + screen.width() - list.width());
    return pos;
}

}  // namespace tavo
