#include "CalendarModel.h"

#include <algorithm>

#include "GermanFormat.h"

namespace tavo {

namespace {

// 0 = Sunday ... 6 = Saturday.
int SundayBased(const QDate& date) {
    return date.dayOfWeek() % 7;
}

// The first day of the week that holds `date`.
QDate WeekStart(const QDate& date, TStartOfWeek start) {
    const int offset = (SundayBased(date) - static_cast<int>(start) + 7) % 7;
    return date.addDays(-offset);
}

}  // namespace

int WeekOfYear(const QDate& date, TStartOfWeek start, TWeekOfYearStyle style) {
    if (!date.isValid()) return 0;
    if (style == TWeekOfYearStyle::fws_Calendar) {
        const QDate fourth = WeekStart(date, start).addDays(3);
        return (fourth.dayOfYear() - 1) / 7 + 1;
    }
    const QDate jan1(date.year(), 1, 1);
    const int offset = (SundayBased(jan1) - static_cast<int>(start) + 7) % 7;
    return (date.dayOfYear() - 1 + offset) / 7 + 1;
}

QPoint PlacePopup(const QRect& anchor, const QSize& size, TCalPosition position,
                  const QRect& screen) {
    QPoint p;
    switch (position) {
        case TCalPosition::posAbove:
            p = QPoint(anchor.x(), anchor.y() - size.height());
            break;
        case TCalPosition::posBelow:
            p = QPoint(anchor.x(), anchor.y() + anchor.height());
            break;
        case TCalPosition::posLeft:
            p = QPoint(anchor.x() - size.width(), anchor.y());
            break;
        case TCalPosition::posRight:
            p = QPoint(anchor.x() + anchor.width(), anchor.y());
            break;
        case TCalPosition::posOnTop:
            p = QPoint(anchor.x() + (anchor.width() - size.width()) / 2,
                       anchor.y() + (anchor.height() - size.height()) / 2);
            break;
    }
    if (p.x() + size.width() > screen.x() + screen.width()) {
        p.setX(screen.x() + screen.width() - size.width());
    }
    if (p.y() + size.height() > screen.y() + screen.height()) {
        p.setY(screen.y() + screen.height() - size.height());
    }
    p.setX(std::max(p.x(), screen.x()));
    p.setY(std::max(p.y(), screen.y()));
    return p;
}

CalendarModel::CalendarModel(const TCalendarProperties& properties, const QDate& shown,
                             TSpinDaysIncr increment)
    : m_props(properties),
      m_shown(IsDateInRange(shown) ? shown : QDate::currentDate()),
      m_increment(increment) {}

void CalendarModel::SetShown(const QDate& date) {
    if (IsDateInRange(date)) m_shown = date;
}

int CalendarModel::FirstDayOffset() const {
    const QDate first(m_shown.year(), m_shown.month(), 1);
    return (SundayBased(first) - static_cast<int>(m_props.StartOfWeek) + 7) % 7;
}

QDate CalendarModel::DateAt(int row, int column) const {
    if (row < 0 || row >= kWeekRows || column < 0 || column >= ColumnCount()) return {};
    if (IsWeekColumn(column)) return {};
    const int day = DayColumn(column) + 1 + 7 * row - FirstDayOffset();
    if (day < 1 || day > m_shown.daysInMonth()) return {};
    return QDate(m_shown.year(), m_shown.month(), day);
}

int CalendarModel::WeekNumberOfRow(int row) const {
    for (int column = 0; column < ColumnCount(); ++column) {
        const QDate date = DateAt(row, column);
        if (date.isValid()) return WeekOfYear(date, m_props.StartOfWeek, m_props.WeekOfYearStyle);
    }
    return 0;
}

bool CalendarModel::IsWeekend(const QDate& date) const {
    return date.dayOfWeek() >= 6;
}

bool CalendarModel::IsSelectable(int row, int column) const {
    const QDate date = DateAt(row, column);
    if (!date.isValid()) return false;
    return m_props.WeekEndSelectable || !IsWeekend(date);
}

bool CalendarModel::Select(int row, int column) {
    if (!IsSelectable(row, column)) return false;
    m_shown = DateAt(row, column);
    return true;
}

std::optional<std::pair<int, int>> CalendarModel::CellOf(const QDate& date) const {
    if (!date.isValid() || date.year() != m_shown.year() || date.month() != m_shown.month()) {
        return std::nullopt;
    }
    const int index = date.day() - 1 + FirstDayOffset();
    return std::make_pair(index / 7, index % 7 + (m_props.WeekOfYear ? 1 : 0));
}

QStringList CalendarModel::DayHeaders() const {
    QStringList headers;
    for (int i = 0; i < 7; ++i) {
        headers.append(GermanShortWeekdayName(static_cast<int>(m_props.StartOfWeek) + i));
    }
    return headers;
}

QString CalendarModel::MonthYearText() const {
    return GermanMonthName(m_shown.month()) + u' ' +
           QStringLiteral("%1").arg(m_shown.year(), 4, 10, QLatin1Char('0'));
}

bool CalendarModel::MoveMonth(int direction) {
    const int sign = direction < 0 ? -1 : 1;
    if (!IsDateInRange(m_shown.addDays(31 * sign))) return false;
    const QDate next = AddMonthsClamped(m_shown, sign);
    if (!IsDateInRange(next)) return false;
    m_shown = next;
    return true;
}

bool CalendarModel::MoveYear(int direction) {
    const int sign = direction < 0 ? -1 : 1;
    if (!IsDateInRange(m_shown.addDays(365 * sign))) return false;
    QDate from = m_shown;
    if (from.month() == 2 && from.day() == 29) from = QDate(from.year(), 2, 28);
    const QDate next = AddMonthsClamped(from, 12 * sign);
    if (!IsDateInRange(next)) return false;
    m_shown = next;
    return true;
}

bool CalendarModel::StepByIncrement(int direction) {
    const QDate next = StepDate(m_shown, m_increment, direction);
    if (!next.isValid()) return false;
    m_shown = next;
    return true;
}

bool CalendarModel::MoveDays(int days) {
    if (days == 0) return false;
    QDate next = m_shown.addDays(days);
    if (!m_props.WeekEndSelectable) {
        const int step = days < 0 ? -1 : 1;
        while (IsDateInRange(next) && IsWeekend(next)) next = next.addDays(step);
    }
    if (!IsDateInRange(next)) return false;
    m_shown = next;
    return true;
}

void CalendarModel::ShowToday(const QDate& today) {
    SetShown(today);
}

std::optional<TFeiertageRec> CalendarModel::HolidayOn(const QDate& date) const {
    return HolidayTable::ForCountry(m_props.Country).Find(date);
}

QString CalendarModel::RegionHintOn(const QDate& date) const {
    const auto holiday = HolidayOn(date);
    if (!holiday) return {};
    return HolidayTable::ForCountry(m_props.Country).RegionHint(*holiday);
}

}  // namespace tavo
