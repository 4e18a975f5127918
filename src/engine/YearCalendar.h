#pragma once

#include "xbase/Value.h"

namespace tavo {

// Calendar arithmetic on plain dates. Months are added with the day clamped to the length of
// the target month (31 August minus six months is 28 or 29 February).
xbase::Date AddMonths(const xbase::Date& date, int months);
xbase::Date AddDays(const xbase::Date& date, int days);
xbase::Date EndOfMonth(int year, int month);

// The business-year dates of a year as the main year selector derives them from the client's
// closing month (BILAN_MON, 12 when empty) and change year (CHANGE_Y, 0 when never changed).
struct BusinessYearDates {
    xbase::Date yearStart;    // first day of the business year
    xbase::Date closingDate;  // last day of the closing month of the year
    xbase::Date yearEnd;      // last day of the business year
};
BusinessYearDates ComputeBusinessYearDates(int year, int closingMonth, int changeYear);

// The business-year calendar of the selected year, read by every depreciation rule.
//
// The days stand for instants as the rules compare them: `yearEnd` and `halfYearCutoff` for
// the last instant (23:59:59.999) of their day, all other dates for the start of their day. A
// date d therefore lies in the first half of the business year ("HalfYearCutoff is later than
// d") exactly when d <= halfYearCutoff.
struct YearCalendar {
    int year = 0;
    int changeYear = 0;  // the client's CHANGE_Y
    bool fm3 = false;    // the client's FM3: the year starts on 1 January
    xbase::Date yearStart;
    xbase::Date yearEnd;
    xbase::Date entryLimit;      // the earlier of today and yearEnd
    xbase::Date halfYearCutoff;  // last day of the month six months before yearEnd's month

    // YearStart <= d <= EntryLimit.
    bool InCurrentYear(const xbase::Date& d) const;
    // HalfYearCutoff is later than d (d falls in the first half of the business year).
    bool IsFirstHalf(const xbase::Date& d) const { return d <= halfYearCutoff; }
    // The last day before the year: the latest acquisition date of an asset taken over.
    xbase::Date TakeOverDate() const { return AddDays(yearStart, -1); }
};

// The calendar from the year selector's dates of year `year`; `fm3` moves the start to
// 1 January of the year.
YearCalendar MakeYearCalendar(int year, const xbase::Date& selectorYearStart,
                              const xbase::Date& yearEnd, const xbase::Date& today, bool fm3,
                              int changeYear);

// The calendar of year `year` for a client, from its closing month, change year and FM3.
YearCalendar ComputeYearCalendar(int year, int closingMonth, int changeYear, bool fm3,
                                 const xbase::Date& today);

// HalfYearCutoff of a business year that ends on `yearEnd`.
xbase::Date HalfYearCutoff(const xbase::Date& yearEnd);

}  // namespace tavo
