#include "DateValue.h"

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kMsecsPerDay = 86400000.0;

// A day number with a time of day (0 <= time < 1); the fraction counts away from the epoch.
double WithTime(double day, double time) {
    return day >= 0 ? day + time : day - time;
}

}  // namespace

bool IsValidDateValue(double value) {
    if (!std::isfinite(value)) return false;
    const double day = std::trunc(value);
    return day >= kMinDateValue && day <= kMaxDateValue;
}

QDate ValueToDate(double value) {
    if (!IsValidDateValue(value)) return {};
    return kEpoch.addDays(static_cast<qint64>(std::trunc(value)));
}

double DateToValue(const QDate& date) {
    if (!IsDateInRange(date)) return kNoDateValue;
    return static_cast<double>(kEpoch.daysTo(date));
}

double TimeOfDay(double value) {
    if (!std::isfinite(value)) return 0;
    return std::fabs(value - std::trunc(value));
}

double WithDate(double old, const QDate& date) {
    const double day = DateToValue(date);
    if (day == kNoDateValue) return kNoDateValue;
    return WithTime(day, IsValidDateValue(old) ? TimeOfDay(old) : 0.0);
}

double DateTimeToValue(const QDate& date, const QTime& time) {
    const double day = DateToValue(date);
    if (day == kNoDateValue) return kNoDateValue;
    return WithTime(day, time.isValid() ? time.msecsSinceStartOfDay() / kMsecsPerDay : 0.0);
}

QDateTime ValueToDateTime(double value) {
    const QDate date = ValueToDate(value);
    if (!date.isValid()) return {};
    const int ms = static_cast<int>(std::lround(TimeOfDay(value) * kMsecsPerDay));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(std::min(ms, 86399999)));
}

bool IsDateInRange(const QDate& date) {
    return date.isValid() && date >= QDate(100, 1, 1) && date <= QDate(9999, 12, 31);
}

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && QDate::isLeapYear(year) ? 29 : kDays[month - 1];
}

QDate AddMonthsClamped(const QDate& date, int months) {
    if (!date.isValid()) return {};
    int total = date.year() * 12 + (date.month() - 1) + months;
    int year = total >= 0 ? total / 12 : -((-total + 11) / 12);
    int month = total - year * 12 + 1;
    if (year < 1) year = 1;
    const int day = std::min(date.day(), DaysInMonth(year, month));
    return QDate(year, month, day);
}

QDate StepDate(const QDate& date, TSpinDaysIncr increment, int direction) {
    if (!date.isValid()) return {};
    const int sign = direction < 0 ? -1 : 1;
    QDate result;
    switch (increment) {
        case TSpinDaysIncr::iOneDay:
            result = date.addDays(sign);
            break;
        case TSpinDaysIncr::iTwoDays:
            result = date.addDays(2 * sign);
            break;
        case TSpinDaysIncr::iThreeDays:
            result = date.addDays(3 * sign);
            break;
        case TSpinDaysIncr::iOneWeek:
            result = date.addDays(7 * sign);
            break;
        case TSpinDaysIncr::iTwoWeek:
            result = date.addDays(14 * sign);
            break;
        case TSpinDaysIncr::iOneMonth:
            result = AddMonthsClamped(date, sign);
            break;
        case TSpinDaysIncr::iQuarterYear:
            result = AddMonthsClamped(date, 3 * sign);
            break;
        case TSpinDaysIncr::iHalfYear:
            result = AddMonthsClamped(date, 6 * sign);
            break;
        case TSpinDaysIncr::iOneYear:
            result = AddMonthsClamped(date, 12 * sign);
            break;
        case TSpinDaysIncr::iNone:
            result = date;
            break;
    }
    return IsDateInRange(result) ? result : QDate();
}

}  // namespace tavo
