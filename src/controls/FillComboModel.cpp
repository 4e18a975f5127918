#include "FillComboModel.h"

#include <cstdlib>

namespace tavo {

QStringList FillComboItems(int minValue, int maxValue) {
    QStringList items;
    if (minValue == 0 && maxValue == 0) return items;
    const int step = minValue <= maxValue ? 1 : -1;
    for (long long v = minValue;; v += step) {
        items.append(QString::number(v));
        if (v == maxValue) break;
    }
    return items;
}

int FillComboMaxLength(int maxValue) {
    return static_cast<int>(QString::number(std::llabs(static_cast<long long>(maxValue))).size());
}

}  // namespace tavo
