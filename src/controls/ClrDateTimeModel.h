#pragma once

#include <QDate>
#include <QString>

namespace tavo {

// What the colour-state date picker shows for a date: the weekday text, and whether the date
// is drawn in the Sunday-and-holiday colour (Sundays and the Austrian holidays).
struct ClrDateInfo {
    QString weekDayStr;
    bool sunHoliday = false;
};
ClrDateInfo ClrDateTimeInfo(const QDate& date, bool changeFontColor);

}  // namespace tavo
