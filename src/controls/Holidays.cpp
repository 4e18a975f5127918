#include "Holidays.h"

#include <algorithm>

#include "store/DateUtil.h"

namespace tavo {

namespace {

// Weekday number with Sunday counting 1 ... Saturday 7.
int SundayBasedWeekday(const QDate& date) {
    return date.dayOfWeek() % 7 + 1;
}

std::array<int, 16> All(int flag) {
    std::array<int, 16> flags{};
    flags.fill(flag);
    return flags;
}

std::array<int, 16> Regions(std::initializer_list<std::pair<int, int>> regionFlags) {
    std::array<int, 16> flags{};
    for (const auto& [region, flag] : regionFlags) flags[region - 1] = flag;
    return flags;
}

using Entry = HolidayTable::Entry;
using Rule = HolidayTable::Rule;

Entry Fixed(const char* name, int day, int month, std::array<int, 16> regions) {
    return Entry{QString::fromUtf8(name), Rule::Fixed, month, day, 0, regions};
}

Entry Easter(const char* name, int offset, std::array<int, 16> regions) {
    return Entry{QString::fromUtf8(name), Rule::Easter, 0, 0, offset, regions};
}

Entry Movable(const char* name, Rule rule, std::array<int, 16> regions, int offset = 0) {
    return Entry{QString::fromUtf8(name), rule, 0, 0, offset, regions};
}

Entry UntilYear(Entry entry, int lastHolidayYear) {
    entry.lastHolidayYear = lastHolidayYear;
    return entry;
}

QList<Entry> GermanEntries() {
    const auto none = All(0);
    const auto all = All(1);
    return {
        Fixed("Neujahr", 1, 1, all),
        Fixed("Hl. Drei Könige", 6, 1, Regions({{1, 1}, {2, 1}, {14, 1}})),
        Easter("Rosenmontag", -48, none),
        Easter("Fastnacht", -47, none),
        Easter("Aschermittwoch", -46, none),
        Fixed("Valentinstag", 14, 2, none),
        Movable("Muttertag", Rule::MotherDay, none),
        Easter("Karfreitag", -2, all),
        Easter("Ostersonntag", 0, all),
        Easter("Ostermontag", 1, all),
        Fixed("Tag der Arbeit", 1, 5, all),
        Easter("Himmelfahrt", 39, all),
        Easter("Pfingstsonntag", 49, all),
        Easter("Pfingstmontag", 50, all),
        Easter("Fronleichnam", 60,
               Regions({{1, 1}, {2, 1}, {7, 1}, {10, 1}, {11, 1}, {12, 1}, {16, 3}, {13, 4}})),
        Fixed("M. Himmelfahrt", 15, 8, Regions({{12, 1}, {2, 3}})),
        Fixed("Tag der Einheit", 3, 10, all),
        // Reformation Day is 31 October.
        Fixed("Reform. Tag", 31, 10, Regions({{4, 1}, {8, 1}, {13, 1}, {14, 1}, {16, 1}})),
        Fixed("Allerheiligen", 1, 11, Regions({{1, 1}, {2, 1}, {10, 1}, {11, 1}, {12, 1}})),
        Movable("Buß-/Bettag", Rule::FirstAdvent, Regions({{13, 1}}), -11),
        Movable("1. Advent", Rule::FirstAdvent, none),
        Fixed("Heiligabend", 24, 12, none),
        Fixed("1. Weihn. Tag", 25, 12, all),
        Fixed("2. Weihn. Tag", 26, 12, all),
        Fixed("Silvester", 31, 12, none),
        Movable("Sommerzeitanfang", Rule::SummerTimeStart, none),
        Movable("Sommerzeitende", Rule::SummerTimeEnd, none),
    };
}

QList<Entry> AustrianEntries() {
    const auto none = All(0);
    const auto all = All(1);
    return {
        Fixed("Neujahr", 1, 1, all),
        Fixed("Hl. Drei Könige", 6, 1, all),
        Fixed("Valentinstag", 14, 2, none),
        Movable("Muttertag", Rule::MotherDay, none),
        // Good Friday was a holiday only for members of the Protestant and Old Catholic churches
        // and the Methodists; since 2019 it is no holiday at all.
        UntilYear(Easter("Karfreitag", -2, all), 2018),
        Easter("Ostersonntag", 0, all),
        Easter("Ostermontag", 1, all),
        Fixed("Staatsfeiertag", 1, 5, all),
        Easter("Himmelfahrt", 39, all),
        Easter("Pfingstsonntag", 49, all),
        Easter("Pfingstmontag", 50, all),
        Easter("Fronleichnam", 60, all),
        Fixed("M. Himmelfahrt", 15, 8, all),
        Fixed("Nationalfeiertag", 26, 10, all),
        Fixed("Allerheiligen", 1, 11, all),
        Movable("1. Advent", Rule::FirstAdvent, none),
        Fixed("Mariä Empfängnis", 8, 12, all),
        Fixed("Heiligabend", 24, 12, none),
        Fixed("Weihnachten", 25, 12, all),
        Fixed("Stefanitag", 26, 12, all),
        Fixed("Silvester", 31, 12, none),
        Movable("Sommerzeitanfang", Rule::SummerTimeStart, none),
        Movable("Sommerzeitende", Rule::SummerTimeEnd, none),
    };
}

QStringList GermanRegions() {
    return {QStringLiteral("Baden-Württemberg"),
            QStringLiteral("Bayern"),
            QStringLiteral("Berlin"),
            QStringLiteral("Brandenburg"),
            QStringLiteral("Bremen"),
            QStringLiteral("Hamburg"),
            QStringLiteral("Hessen"),
            QStringLiteral("Mecklenburg-Vorpommern"),
            QStringLiteral("Niedersachsen"),
            QStringLiteral("Nordrhein-Westfalen"),
            QStringLiteral("Rheinland-Pfalz"),
            QStringLiteral("Saarland"),
            QStringLiteral("Sachsen"),
            QStringLiteral("Sachsen-Anhalt"),
            QStringLiteral("Schleswig-Holstein"),
            QStringLiteral("Thüringen")};
}

QStringList AustrianRegions() {
    QStringList names = {
        QStringLiteral("Kärnten"),        QStringLiteral("Niederösterreich Burgenland"),
        QStringLiteral("Oberösterreich"), QStringLiteral("Salzburg"),
        QStringLiteral("Steiermark"),     QStringLiteral("Tirol"),
        QStringLiteral("Vorarlberg"),     QStringLiteral("Wien")};
    while (names.size() < 16) names.append(QString());
    return names;
}

}  // namespace

HolidayKind ClassifyHoliday(const TFeiertageRec& holiday) {
    const auto& f = holiday.regions;
    const bool anyStatutory = std::any_of(f.begin(), f.end(), [](int v) { return v == 1; });
    const bool anyNone = std::any_of(f.begin(), f.end(), [](int v) { return v == 0; });
    const bool anyPartial = std::any_of(f.begin(), f.end(), [](int v) { return v >= 2; });
    if ((anyStatutory && anyNone) || anyPartial) return HolidayKind::Regional;
    if (!anyNone) return HolidayKind::Nationwide;
    return HolidayKind::DayOfNote;
}

QDate MotherDay(int year) {
    const QDate first(year, 5, 1);
    const int wd = SundayBasedWeekday(first);
    return wd == 1 ? first.addDays(7) : first.addDays(15 - wd);
}

QDate FirstAdvent(int year) {
    const QDate eve(year, 12, 24);
    return eve.addDays(-SundayBasedWeekday(eve) - 20);
}

QDate SummerTimeStart(int year) {
    const QDate last(year, 3, 31);
    return last.addDays(1 - SundayBasedWeekday(last));
}

QDate SummerTimeEnd(int year) {
    const QDate last(year, 10, 31);
    return last.addDays(1 - SundayBasedWeekday(last));
}

std::array<int, 16> HolidayTable::Entry::RegionsIn(int year) const {
    if (lastHolidayYear != 0 && year > lastHolidayYear) return {};
    return regions;
}

HolidayTable::HolidayTable(TFCountry country, QList<Entry> entries, QStringList regionNames)
    : m_country(country), m_entries(std::move(entries)), m_regionNames(std::move(regionNames)) {}

const HolidayTable& HolidayTable::ForCountry(TFCountry country) {
    static const HolidayTable german(TFCountry::fc_German, GermanEntries(), GermanRegions());
    static const HolidayTable austrian(TFCountry::fc_Austria, AustrianEntries(), AustrianRegions());
    return country == TFCountry::fc_Austria ? austrian : german;
}

QDate HolidayTable::DateOf(const Entry& entry, int year) const {
    switch (entry.rule) {
        case Rule::Fixed:
            return QDate(year, entry.month, entry.day);
        case Rule::Easter:
            return EasterSunday(year).addDays(entry.offset);
        case Rule::MotherDay:
            return MotherDay(year);
        case Rule::FirstAdvent:
            return FirstAdvent(year).addDays(entry.offset);
        case Rule::SummerTimeStart:
            return SummerTimeStart(year);
        case Rule::SummerTimeEnd:
            return SummerTimeEnd(year);
    }
    return {};
}

std::optional<TFeiertageRec> HolidayTable::Find(const QDate& date) const {
    if (!date.isValid()) return std::nullopt;
    const Entry* dayOfNote = nullptr;
    for (const Entry& entry : m_entries) {
        if (DateOf(entry, date.year()) != date) continue;
        const auto regions = entry.RegionsIn(date.year());
        const bool holiday =
            std::any_of(regions.begin(), regions.end(), [](int v) { return v != 0; });
        if (holiday) return TFeiertageRec{entry.name, regions};
        if (!dayOfNote) dayOfNote = &entry;
    }
    if (dayOfNote) return TFeiertageRec{dayOfNote->name, dayOfNote->RegionsIn(date.year())};
    return std::nullopt;
}

QList<std::pair<QDate, TFeiertageRec>> HolidayTable::OfYear(int year) const {
    QList<std::pair<QDate, TFeiertageRec>> result;
    for (const Entry& entry : m_entries) {
        result.append({DateOf(entry, year), TFeiertageRec{entry.name, entry.RegionsIn(year)}});
    }
    return result;
}

QString HolidayTable::RegionHint(const TFeiertageRec& holiday) const {
    if (ClassifyHoliday(holiday) != HolidayKind::Regional) return {};
    QStringList lists[5];
    for (int i = 0; i < 16; ++i) {
        const int flag = holiday.regions[i];
        if (flag >= 1 && flag <= 4 && !m_regionNames.value(i).isEmpty()) {
            lists[flag].append(m_regionNames.value(i));
        }
    }
    const QString sep = QStringLiteral(", ");
    QStringList sentences;
    if (!lists[1].isEmpty()) {
        sentences.append(QStringLiteral("Gesetzlicher Feiertag in ") + lists[1].join(sep) +
                         QStringLiteral(". "));
    }
    const QString municipalities =
        QStringLiteral("In %1 in Gemeinden mit überwiegend %2 Bevölkerung.");
    if (!lists[2].isEmpty()) {
        sentences.append(municipalities.arg(lists[2].join(sep), QStringLiteral("evangelischer")));
    }
    if (!lists[3].isEmpty()) {
        sentences.append(municipalities.arg(lists[3].join(sep), QStringLiteral("katholischer")));
    }
    if (!lists[4].isEmpty()) {
        sentences.append(QStringLiteral("In ") + lists[4].join(sep) +
                         QStringLiteral(" in einigen Gemeinden."));
    }
    return sentences.join(QLatin1Char('\r'));
}

}  // namespace tavo
