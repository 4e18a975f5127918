#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "xbase/Value.h"
#include "xbase/sql/Connection.h"

namespace tavo {

// The year's group table as the report forms use it: they clear its total fields when they
// open it and store each printed group's totals there, from which the summary pages print.

// Sets the given total fields of every group record to 0.
void ClearGroupTotals(const QString& groupTablePath, const QStringList& fields);

// Writes the totals (field, amount rounded to cents) into the record of one group; nothing
// happens when the table has no record of that group. Returns whether a record was written.
bool WriteGroupTotals(const QString& groupTablePath, const QString& groupNumber,
                      const std::vector<std::pair<QString, double>>& totals);

// The records of the group table in group-number order, with the given columns;
// `nonZeroValue` keeps only the groups whose G_WERT is not 0.
xbase::sql::Result ReadGroupTable(const QString& groupTablePath, const QStringList& columns,
                                  bool nonZeroValue);

// Number of records of the group table.
qint64 GroupRecordCount(const QString& groupTablePath);

// Typed cells of a query result: text trimmed at the end (empty for null), numbers (0 for
// null), dates (empty for null), logical values (false for null).
QString CellText(const xbase::sql::Result& result, size_t row, int column);
double CellNumber(const xbase::sql::Result& result, size_t row, int column);
xbase::Date CellDate(const xbase::sql::Result& result, size_t row, int column);
bool CellBool(const xbase::sql::Result& result, size_t row, int column);
// The index of a column; XbaseError when the result has none of that name.
int ColumnOf(const xbase::sql::Result& result, const char* name);

}  // namespace tavo
