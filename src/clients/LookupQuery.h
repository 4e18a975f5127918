#pragma once

#include <QtCore/qnamespace.h>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "xbase/sql/Connection.h"

namespace tavo {

// The data behind the lookup list TFmWahl: its statement, its columns and where it opens.

// A column of the lookup list. `width` 0 means the grid's default width.
struct LookupColumn {
    QString field;
    QString heading;
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// The heading, width and alignment of a field's column: BTE "Buchungstext 1.Zeile" 280 left,
// BTE_2 "Buchungstext 2.Zeile" 280 left, KNR "Kto" 35 right, KBE "Kontobezeichnung" 216 left,
// KART "Art" 30 centred, FNR "MNr" 35 centred, FIRMA "Lieferfirma" 216 left, UID "UId-Nummer"
// 216 left, GNR "GnrNr" 35 right, GBE "Gliederung" 216 left, ANSCHRIFT "Lieferantenanschrift"
// 216 left, KBR "Saldo-brutto" 80 right, KNE "Saldo-netto" 80 right; any other field its name,
// the default width, left.
LookupColumn LookupColumnOf(const QString& field);

// The field names of a comma list, trimmed and in capitals. Throws std::invalid_argument for an
// empty list or an entry that is not a field name.
QStringList LookupFields(const QString& fields);

// Format("SELECT %s FROM \"%s\" %s ORDER BY %s", fields, file name, condition, first field);
// the condition (built with SqlFormat, may end in a GROUP BY part) gets "WHERE " in front when
// it has none.
QString LookupStatement(const QString& fileName, const QString& fields, const QString& condition);
// Runs the statement on the directory of `tablePath`.
xbase::sql::Result RunLookup(const QString& tablePath, const QString& fields,
                             const QString& condition);

// The text of a cell: numbers with the format "##,###,##0.00;;-,--" ("1.234,50", "-0,50",
// "-,--" for zero), everything else as the engine gives it.
QString LookupCellText(const xbase::Value& value);

// The condition of the text-value lookup on `field` of a table for the text of its edit: when
// the text is exactly one character and some record's value starts with it (in capitals),
// "(F <> '') AND (UPPER(F) LIKE 'X%' ESCAPE '\')" with the character as a literal ("%" and "_"
// match themselves), otherwise "(F <> '')"; " GROUP BY F" follows so that every value is
// listed once. Throws std::invalid_argument when `field` is not a field name.
QString TextValueCondition(const QString& tablePath, const QString& field, const QString& text);

// Where the list of size `list` opens for an edit whose frame on the screen is `edit`:
// directly below it; above it when it would reach beyond the screen height - 28 pixels; moved
// left so that it ends at the right screen edge when it would reach beyond it.
QPoint LookupListPosition(const QRect& edit, const QSize& list, const QRect& screen);

// Rows the list shows at most before it scrolls.
inline constexpr int kLookupVisibleRows = 8;

}  // namespace tavo
