#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "xbase/sql/Connection.h"

namespace xbase::sql {

// The "sql" command of the xBase console, given main's arguments:
//   PROGRAM sql DIR "STATEMENT" [--param NAME=VALUE ...]
// A parameter value is text; NAME:N=12.5 gives a
// number, NAME:D=31.12.2024 a date, NAME:L=T a logical value. A SELECT prints its rows as
// UTF-8 CSV with a header row; any other statement prints the number of rows it touched.
// Returns 0 on success, 1 when the statement failed, 2 for wrong arguments.
int RunSqlCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

// CSV of a result: header row, comma-separated, fields with commas, quotes or line breaks
// quoted; numbers in the shortest exact form with a point, dates DD.MM.YYYY.
void WriteCsv(const Result& result, std::ostream& out);
std::string CsvField(std::string_view text);

}  // namespace xbase::sql
