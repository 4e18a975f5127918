#include "ClrDateTimeModel.h"

#include "GermanFormat.h"
#include "store/DateUtil.h"

namespace tavo {

namespace {

struct FixedDay {
    int day;
    int month;
    const char* name;  // nullptr: the weekday name stays
};

const FixedDay kFixedDays[] = {
    {1, 1, "Neujahr"},      {6, 1, "3 König"},      {1, 5, nullptr},
    {15, 8, "M. Himmelf."}, {26, 10, "Nationalf."}, {1, 11, "Allerh."},
    {8, 12, "Mariä Empf."}, {25, 12, "Christtag"},  {26, 12, "Stephanitag"},
};

}  // namespace

ClrDateInfo ClrDateTimeInfo(const QDate& date, bool changeFontColor) {
    ClrDateInfo info;
    if (!date.isValid()) return info;
    const QString weekday = GermanWeekdayName(date);
    info.weekDayStr = weekday;
    if (!changeFontColor) return info;
    const QString prefix = weekday.left(3) + QStringLiteral(". ");
    info.sunHoliday = date.dayOfWeek() == Qt::Sunday;
    for (const FixedDay& fixed : kFixedDays) {
        if (date.day() == fixed.day && date.month() == fixed.month) {
            info.sunHoliday = true;
            if (fixed.name) info.weekDayStr = prefix + QString::fromUtf8(fixed.name);
            return info;
        }
    }
    const qint64 fromEaster = EasterSunday(date.year()).daysTo(date);
    if (fromEaster == 1) {
        info.weekDayStr = QStringLiteral("Ostermontag");
        info.sunHoliday = true;
    } else if (fromEaster == 39) {
        info.weekDayStr = prefix + QStringLiteral("Chr. Himmelf.");
        info.sunHoliday = true;
    } else if (fromEaster == 50) {
        info.weekDayStr = QStringLiteral("Pfingstmontag");
        info.sunHoliday = true;
    } else if (fromEaster == 60) {
        info.weekDayStr = QStringLiteral("Don. Fronleichnam");
        info.sunHoliday = true;
    }
    return info;
}

}  // namespace tavo
