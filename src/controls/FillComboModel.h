#pragma once

#include <QStringList>

namespace tavo {

// The items of a combo box filled with whole numbers: empty when both bounds are 0, else every
// number from `minValue` to `maxValue`, counting up or down.
QStringList FillComboItems(int minValue, int maxValue);
// The maximum text length: the number of digits of `maxValue`.
int FillComboMaxLength(int maxValue);

}  // namespace tavo
