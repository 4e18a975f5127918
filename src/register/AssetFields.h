#pragma once

#include "engine/AssetRecord.h"
#include "xbase/Dataset.h"

namespace tavo {

// An asset record read from a record of the year's asset table: texts trimmed, dates empty
// when blank, numbers as stored.
AssetRecord ReadAsset(const xbase::Record& record);

// Writes every field of an asset record into the edit buffer of a dataset on the asset table
// (which must be in edit or insert state). Amounts go in as the two-decimal fields keep them.
void WriteAsset(xbase::Dataset& table, const AssetRecord& asset);

}  // namespace tavo
