#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tavo {

// Which holiday table a calendar uses.
enum class TFCountry { fc_Austria, fc_German };

// A found holiday: its name and one flag per region: 0 no holiday, 1 statutory holiday,
// 2 holiday in municipalities with a mostly Protestant population, 3 the same for a mostly
// Catholic population, 4 holiday in some municipalities.
struct TFeiertageRec {
    QString name;
    std::array<int, 16> regions{};
};

enum class HolidayKind {
    DayOfNote,   // all flags 0
    Nationwide,  // no region without it
    Regional     // statutory in some regions only, or a flag 2, 3 or 4 somewhere
};
HolidayKind ClassifyHoliday(const TFeiertageRec& holiday);

// Movable days of the holiday tables.
QDate MotherDay(int year);        // second Sunday in May
QDate FirstAdvent(int year);      // fourth Sunday before Christmas
QDate SummerTimeStart(int year);  // last Sunday in March
QDate SummerTimeEnd(int year);    // last Sunday in October

// The holidays and days of note of one country. Each country has a table of its own, so that
// calendars of different countries can be open side by side.
class HolidayTable {
public:
    enum class Rule { Fixed, Easter, MotherDay, FirstAdvent, SummerTimeStart, SummerTimeEnd };
    struct Entry {
        QString name;
        Rule rule = Rule::Fixed;
        int month = 0;   // Fixed
        int day = 0;     // Fixed
        int offset = 0;  // days after Easter Sunday or after the first Advent
        std::array<int, 16> regions{};
        // The last year in which the day was a holiday; later it is a mere day of note. 0: no
        // end.
        int lastHolidayYear = 0;

        // The region flags of the day in `year`.
        std::array<int, 16> RegionsIn(int year) const;
    };

    static const HolidayTable& ForCountry(TFCountry country);

    TFCountry Country() const { return m_country; }
    const QList<Entry>& Entries() const { return m_entries; }
    // The 16 region names (trailing ones empty where a country has fewer regions).
    const QStringList& RegionNames() const { return m_regionNames; }

    QDate DateOf(const Entry& entry, int year) const;
    // The holiday on a date: the first entry of the table whose rule gives the date, where a
    // holiday of some region goes before a mere day of note on the same date.
    std::optional<TFeiertageRec> Find(const QDate& date) const;
    // Every entry with its date in a year, in the order of the table.
    QList<std::pair<QDate, TFeiertageRec>> OfYear(int year) const;

    // The hint text of a regional holiday, one sentence per line (separated by "\r"); empty
    // for any other holiday.
    QString RegionHint(const TFeiertageRec& holiday) const;

private:
    HolidayTable(TFCountry country, QList<Entry> entries, QStringList regionNames);

    TFCountry m_country;
    QList<Entry> m_entries;
    QStringList m_regionNames;
};

}  // namespace tavo
