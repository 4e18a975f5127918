#pragma once

#include <QDate>
#include <QDateTime>

namespace tavo {

// Date-time numbers as the date controls hold them: days since 30 December 1899, the fraction
// being the time of day (for days before that date the fraction counts the other way, so the
// time of day is the absolute fraction).
inline constexpr double kNoDateValue = -657435.0;   // one day before 1 January 100
inline constexpr double kMinDateValue = -657434.0;  // 1 January 100
inline constexpr double kMaxDateValue = 2958465.0;  // 31 December 9999

// Steps of the +/- keys, the spin buttons and the calendar's +/- keys.
enum class TSpinDaysIncr {
    iOneDay,
    iTwoDays,
    iThreeDays,
    iOneWeek,
    iTwoWeek,
    iOneMonth,
    iQuarterYear,
    iHalfYear,
    iOneYear,
    iNone
};

// The date of a value; invalid for the no-date value and anything outside 1.1.100..31.12.9999.
QDate ValueToDate(double value);
// The value of a date (no time of day); the no-date value for an invalid or out-of-range date.
double DateToValue(const QDate& date);
bool IsValidDateValue(double value);
// The time-of-day part of a value (0 <= t < 1).
double TimeOfDay(double value);
// `date` combined with the time of day of `old`.
double WithDate(double old, const QDate& date);
// The value of a date and time of day; the no-date value for an invalid or out-of-range date.
double DateTimeToValue(const QDate& date, const QTime& time);
// The date and time of day of a value, the time to the millisecond; invalid for the no-date
// value.
QDateTime ValueToDateTime(double value);
// Whether a date lies in the range the controls can hold.
bool IsDateInRange(const QDate& date);

// Days in a month of the Gregorian calendar.
int DaysInMonth(int year, int month);

// `date` moved by `months` months: the month wraps into the next or previous year, a year below
// 1 becomes 1, and the day is cut to the length of the new month.
QDate AddMonthsClamped(const QDate& date, int months);

// The date one step of `increment` forwards (direction > 0) or backwards (direction < 0).
// Returns an invalid date when the result would leave the range the controls can hold.
QDate StepDate(const QDate& date, TSpinDaysIncr increment, int direction);

}  // namespace tavo
