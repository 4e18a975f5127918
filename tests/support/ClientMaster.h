#pragma once

#include <QString>

namespace tavotest {

// The client master (EAFSTAXY.DBF) of a data root ending with "/", made with the store's
// layout; its path. A master that cannot be made fails the test.
QString MakeMaster(const QString& root);

// Adds a client record to the master of `root`: FNR and FIRMA, and the further fields
// `extraColumns` ("bilan_mon, last_year") with their literals `extraValues` ("'12', '2025'").
void AddClient(const QString& root, const QString& fnr, const QString& firma,
               const QString& extraColumns = QString(), const QString& extraValues = QString());

// The tables of a year of a client, made by the store as a new year is made, in the year's
// currency. A year that cannot be made fails the test.
void MakeClientYear(const QString& root, const QString& fnr, int year);

}  // namespace tavotest
