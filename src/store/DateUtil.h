#pragma once

#include <QDate>

namespace tavo {

// Easter Sunday of a year of the Gregorian calendar (the anonymous Gregorian computus, exact
// for every year, including the years where the simple Gauss formula is a week late).
QDate EasterSunday(int year);

// Day of the week of a date: Monday 1 ... Sunday 7; 0 for an invalid date.
int DayOfWeekIso(const QDate& date);

}  // namespace tavo
