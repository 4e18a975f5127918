#pragma once

#include <QColor>
#include <QDate>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

#include "DateValue.h"
#include "Holidays.h"

namespace tavo {

enum class TStartOfWeek { daySu, dayMo, dayTu, dayWe, dayTh, dayFr, daySa };
enum class TWeekOfYearStyle { fws_Calendar, fws_Week };
// Where a pop-up (calendar or calculator) opens relative to its edit.
enum class TCalPosition { posAbove, posBelow, posLeft, posRight, posOnTop };
using TCalcPosition = TCalPosition;

// Settings of the pop-up calendar of a date edit.
struct TCalendarProperties {
    bool Enabled = true;
    bool AutoStart = false;
    TFCountry Country = TFCountry::fc_German;
    QColor Color = QColor(0, 128, 128);  // teal
    bool Holiday = false;
    QColor HolidayColor = QColor(Qt::black);
    int HelpContext = 0;
    TCalPosition Position = TCalPosition::posBelow;
    QColor SaturdayColor = QColor(Qt::black);
    QColor SundayColor = QColor(Qt::black);
    TStartOfWeek StartOfWeek = TStartOfWeek::dayMo;
    bool WeekOfYear = false;
    QColor WeekOfYearColor = QColor(Qt::black);
    bool WeekEndSelectable = true;
    TWeekOfYearStyle WeekOfYearStyle = TWeekOfYearStyle::fws_Calendar;

    bool operator==(const TCalendarProperties&) const = default;
};

// Week number of a date for weeks beginning on `start`.
// fws_Calendar: week 1 holds the year's first fourth day of a week (ISO 8601 with Monday);
// fws_Week: week 1 is the (possibly short) week of 1 January.
int WeekOfYear(const QDate& date, TStartOfWeek start, TWeekOfYearStyle style);

// Where a pop-up of `size` goes for an edit at `anchor` (screen coordinates), kept inside
// `screen` by pushing it left and up, and never at coordinates left of or above the screen.
QPoint PlacePopup(const QRect& anchor, const QSize& size, TCalPosition position,
                  const QRect& screen);

// The month grid of the pop-up calendar: six week rows of seven day columns, behind an optional
// week-number column, and the date shown (selected).
class CalendarModel {
public:
    CalendarModel(const TCalendarProperties& properties, const QDate& shown,
                  TSpinDaysIncr increment = TSpinDaysIncr::iOneDay);

    const TCalendarProperties& Properties() const { return m_props; }
    QDate Shown() const { return m_shown; }
    void SetShown(const QDate& date);

    static constexpr int kWeekRows = 6;
    int ColumnCount() const { return m_props.WeekOfYear ? 8 : 7; }
    bool IsWeekColumn(int column) const { return m_props.WeekOfYear && column == 0; }
    // Weekday position (0..6, counted from the start of the week) of the shown month's first.
    int FirstDayOffset() const;
    // The date in a cell (row 0..5, column including the week column); invalid when empty.
    QDate DateAt(int row, int column) const;
    // Week number of the row: that of the row's first date; 0 for a row without dates.
    int WeekNumberOfRow(int row) const;
    bool IsSelectable(int row, int column) const;
    // Makes the cell's date the shown date; false (nothing changes) when it cannot be chosen.
    bool Select(int row, int column);
    // Row and column of a date of the shown month.
    std::optional<std::pair<int, int>> CellOf(const QDate& date) const;

    // Header texts of the day columns, beginning with the start of the week.
    QStringList DayHeaders() const;
    // "März 2024".
    QString MonthYearText() const;

    // Navigation; each returns false (nothing changes) when refused.
    bool MoveMonth(int direction);
    bool MoveYear(int direction);
    bool StepByIncrement(int direction);
    bool MoveDays(int days);  // arrow keys; skips days that cannot be chosen
    void ShowToday(const QDate& today);

    // Holiday of a date in the table of the calendar's country.
    std::optional<TFeiertageRec> HolidayOn(const QDate& date) const;
    // The region hint of a date (empty unless a regional holiday).
    QString RegionHintOn(const QDate& date) const;

private:
    int DayColumn(int column) const { return m_props.WeekOfYear ? column - 1 : column; }
    bool IsWeekend(const QDate& date) const;

    TCalendarProperties m_props;
    QDate m_shown;
    TSpinDaysIncr m_increment;
};

}  // namespace tavo
