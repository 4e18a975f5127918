#pragma once

#include <QString>

#include "engine/AssetRecord.h"

namespace tavo {

// The net limit of a low-value asset (kind "5") acquired in `year`: 400 until 2019, 800 from
// 2020 to 2022, 1000 from 2023.
double LowValueLimit(int year);

// The warning for a low-value asset whose acquisition value lies above the limit of the year of
// its acquisition (`fallbackYear` when it has no date); empty for every other asset.
QString LowValueWarning(const AssetRecord& asset, int fallbackYear);

}  // namespace tavo
