#pragma once

#include <QString>
#include <functional>

#include "xbase/Dataset.h"
#include "xbase/DbfTable.h"

namespace tavo {

// Bringing a table of an older layout to the current one. The table is copied record by record
// into a temporary table of the current layout in TempDirectory() (every field whose name still
// exists, value by value); when the copy holds as many records as the table, the table file
// becomes the ".OLD" (an older ".OLD" is deleted) and the copy takes its name. A copy that lost
// records never replaces the table: it stays in the temporary directory and the table is left
// as it was. The table stays locked from the copy to its replacement, and a stop at any moment
// leaves at the table's name either the old table or the new one with the old one as ".OLD".

enum class UpgradeResult {
    Current,      // the table had the current layout; nothing was done
    Upgraded,     // the table was replaced by a copy in the current layout
    NotReplaced,  // the copy could not be made or lost records; the table is unchanged
};

// Points where tests look into an upgrade.
struct UpgradeHooks {
    // Called with the finished copy (opened exclusively) before the records are counted.
    std::function<void(xbase::DbfTable& copy)> afterCopy;
    // Called before each step of putting the copy in place (1 to 5; 5 after the last rename).
    std::function<void(int step)> beforeStep;
};

// The general procedure: the layout of `createFormat` with its `signature`; `dropIndex` removes
// the index of the new table (tags, ".CDX" and ".MDX") so that it is rebuilt later. Errors of
// the engine while copying (a value that does not fit its new field) propagate after the
// temporary table is removed; the table is then unchanged.
UpgradeResult UpgradeTableLayout(const QString& path, const char* createFormat, int signature,
                                 bool dropIndex, const UpgradeHooks& hooks = {});

// Asset table (signature 354) and group table (333): their index is removed after an upgrade.
UpgradeResult UpgradeAssetTable(const QString& path, const UpgradeHooks& hooks = {});
UpgradeResult UpgradeGroupTable(const QString& path, const UpgradeHooks& hooks = {});
// Client master (543): first the records with an empty FNR are deleted.
UpgradeResult UpgradeClientMaster(const QString& path, const UpgradeHooks& hooks = {});

// The same for an open dataset: it is closed for the upgrade and opened again afterwards.
UpgradeResult UpgradeAssetTable(xbase::Dataset& table, const UpgradeHooks& hooks = {});
UpgradeResult UpgradeGroupTable(xbase::Dataset& table, const UpgradeHooks& hooks = {});
UpgradeResult UpgradeClientMaster(xbase::Dataset& table, const UpgradeHooks& hooks = {});

// A value of an old field converted for a field of the new layout: text is cut to the new
// width, numbers, dates and truth values are taken from text that reads as one. Throws
// xbase::ValueError naming the field for a value that has no meaning in the new field.
xbase::Value ConvertForField(const xbase::Value& value, const xbase::FieldDef& field);

}  // namespace tavo
