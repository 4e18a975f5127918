#pragma once

#include <QString>

namespace tavo {

// The client directory below a data root: data root + client number + "/".
QString ClientDirectory(const QString& dataRoot, const QString& clientNumber);

// Creates the group table and the asset table of a year in the client directory when they
// are missing (empty, without records and index). True when both exist afterwards. The client
// number and the year are checked as for every table name.
bool CreateYearTables(const QString& clientDir, const QString& clientNumber, int year);

// Creates a client year: the client directory (with its parents); the group table when missing,
// with the record "999" "Interim" (kind "4", the given currency) unless the table already has a
// group "999", and its index; then the asset table when missing and its index. True when the
// asset table exists afterwards.
bool CreateClientYear(const QString& dataRoot, const QString& clientNumber, int year,
                      const QString& currency);

// Writes the client export record of a client (the old file is deleted first): a settings file
// "F" + client number + "TAVO.DBF" in the client directory with the section
// "EAFSTAXY." + client number holding PathDat, Lumo_Version, Lumo_Datum and one key per field
// of the client's master record (text as it is, logical "1"/"0", whole numbers as integers,
// other numbers with a decimal comma; dates are not written). Returns the file written. Throws
// UserError when the client master has no record of the client.
QString WriteClientExportRecord(const QString& dataRoot, const QString& clientNumber);

// Sets SREC of every group to the number of asset records carrying its GRUPPEN_NR.
void RecountGroupRecords(const QString& groupTablePath, const QString& assetTablePath);
void RecountGroupRecords(const QString& clientDir, const QString& clientNumber, int year);

}  // namespace tavo
