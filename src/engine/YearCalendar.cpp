#include "engine/YearCalendar.h"

#include <algorithm>

namespace tavo {

namespace {

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

xbase::Date AddMonths(const xbase::Date& date, int months) {
    if (!date.IsValid()) return date;
    const int index = date.year * 12 + (date.month - 1) + months;
    xbase::Date result;
    result.year = index / 12;
    result.month = index % 12 + 1;
    result.day = std::min(date.day, DaysInMonth(result.year, result.month));
    return result;
}

xbase::Date AddDays(const xbase::Date& date, int days) {
    if (!date.IsValid()) return date;
    return xbase::Date::FromJulianDay(date.JulianDay() + days);
}

xbase::Date EndOfMonth(int year, int month) {
    return {year, month, DaysInMonth(year, month)};
}

xbase::Date HalfYearCutoff(const xbase::Date& yearEnd) {
    if (!yearEnd.IsValid()) return {};
    const xbase::Date back = AddMonths(yearEnd, -6);
    return EndOfMonth(back.year, back.month);
}

BusinessYearDates ComputeBusinessYearDates(int year, int closingMonth, int changeYear) {
    const int month = closingMonth >= 1 && closingMonth <= 12 ? closingMonth : 12;
    BusinessYearDates dates;
    dates.closingDate = EndOfMonth(year, month);
    // Up to the year in which the end of the business year was moved, the business years
    // were calendar years; the change year itself runs from 1 January to the new month.
    if (changeYear > 0 && year <= changeYear)
        dates.yearStart = {year, 1, 1};
    else
        dates.yearStart = AddMonths({year, month, 1}, -11);
    dates.yearEnd = changeYear > 0 && year < changeYear ? EndOfMonth(year, 12) : dates.closingDate;
    return dates;
}

bool YearCalendar::InCurrentYear(const xbase::Date& d) const {
    return !d.IsNull() && yearStart <= d && d <= entryLimit;
}

YearCalendar MakeYearCalendar(int year, const xbase::Date& selectorYearStart,
                              const xbase::Date& yearEnd, const xbase::Date& today, bool fm3,
                              int changeYear) {
    YearCalendar calendar;
    calendar.year = year;
    calendar.changeYear = changeYear;
    calendar.fm3 = fm3;
    calendar.yearStart = fm3 ? xbase::Date{year, 1, 1} : selectorYearStart;
    calendar.yearEnd = yearEnd;
    calendar.entryLimit = std::min(today, yearEnd);
    calendar.halfYearCutoff = HalfYearCutoff(yearEnd);
    return calendar;
}

YearCalendar ComputeYearCalendar(int year, int closingMonth, int changeYear, bool fm3,
                                 const xbase::Date& today) {
    const BusinessYearDates dates = ComputeBusinessYearDates(year, closingMonth, changeYear);
    return MakeYearCalendar(year, dates.yearStart, dates.yearEnd, today, fm3, changeYear);
}

}  // namespace tavo
