#include <gtest/gtest.h>

#include <QMap>

#include "QtPrinters.h"
#include "controls/Holidays.h"

using tavo::HolidayKind;
using tavo::HolidayTable;
using tavo::TFCountry;

namespace {

QMap<QString, QDate> DatesOf(TFCountry country, int year) {
    QMap<QString, QDate> dates;
    for (const auto& [date, holiday] : HolidayTable::ForCountry(country).OfYear(year)) {
        dates.insert(holiday.name, date);
    }
    return dates;
}

TEST(HolidaysTest, GermanTableFor2024) {
    const QMap<QString, QDate> expected = {
        {"Neujahr", QDate(2024, 1, 1)},          {"Hl. Drei Könige", QDate(2024, 1, 6)},
        {"Rosenmontag", QDate(2024, 2, 12)},     {"Fastnacht", QDate(2024, 2, 13)},
        {"Aschermittwoch", QDate(2024, 2, 14)},  {"Valentinstag", QDate(2024, 2, 14)},
        {"Muttertag", QDate(2024, 5, 12)},       {"Karfreitag", QDate(2024, 3, 29)},
        {"Ostersonntag", QDate(2024, 3, 31)},    {"Ostermontag", QDate(2024, 4, 1)},
        {"Tag der Arbeit", QDate(2024, 5, 1)},   {"Himmelfahrt", QDate(2024, 5, 9)},
        {"Pfingstsonntag", QDate(2024, 5, 19)},  {"Pfingstmontag", QDate(2024, 5, 20)},
        {"Fronleichnam", QDate(2024, 5, 30)},    {"M. Himmelfahrt", QDate(2024, 8, 15)},
        {"Tag der Einheit", QDate(2024, 10, 3)}, {"Reform. Tag", QDate(2024, 10, 31)},
        {"Allerheiligen", QDate(2024, 11, 1)},   {"Buß-/Bettag", QDate(2024, 11, 20)},
        {"1. Advent", QDate(2024, 12, 1)},       {"Heiligabend", QDate(2024, 12, 24)},
        {"1. Weihn. Tag", QDate(2024, 12, 25)},  {"2. Weihn. Tag", QDate(2024, 12, 26)},
        {"Silvester", QDate(2024, 12, 31)},      {"Sommerzeitanfang", QDate(2024, 3, 31)},
        {"Sommerzeitende", QDate(2024, 10, 27)},
    };
    EXPECT_EQ(HolidayTable::ForCountry(TFCountry::fc_German).Entries().size(), 27);
    EXPECT_EQ(DatesOf(TFCountry::fc_German, 2024), expected);
}

TEST(HolidaysTest, AustrianTableFor2024InItsOrder) {
    const auto year = HolidayTable::ForCountry(TFCountry::fc_Austria).OfYear(2024);
    QStringList names;
    for (const auto& entry : year) names.append(entry.second.name);
    EXPECT_EQ(names, QStringList(
                         {"Neujahr",          "Hl. Drei Könige",  "Valentinstag",  "Muttertag",
                          "Karfreitag",       "Ostersonntag",     "Ostermontag",   "Staatsfeiertag",
                          "Himmelfahrt",      "Pfingstsonntag",   "Pfingstmontag", "Fronleichnam",
                          "M. Himmelfahrt",   "Nationalfeiertag", "Allerheiligen", "1. Advent",
                          "Mariä Empfängnis", "Heiligabend",      "Weihnachten",   "Stefanitag",
                          "Silvester",        "Sommerzeitanfang", "Sommerzeitende"}));
    const auto dates = DatesOf(TFCountry::fc_Austria, 2024);
    EXPECT_EQ(dates["Nationalfeiertag"], QDate(2024, 10, 26));
    EXPECT_EQ(dates["Mariä Empfängnis"], QDate(2024, 12, 8));
    EXPECT_EQ(dates["Sommerzeitende"], QDate(2024, 10, 27));
    EXPECT_EQ(dates["Fronleichnam"], QDate(2024, 5, 30));
    // No Austrian entry is regional: no "*" and no hint.
    for (const auto& [date, holiday] : year) {
        EXPECT_NE(tavo::ClassifyHoliday(holiday), HolidayKind::Regional)
            << date.toString().toStdString();
        EXPECT_TRUE(HolidayTable::ForCountry(TFCountry::fc_Austria).RegionHint(holiday).isEmpty());
    }
}

TEST(HolidaysTest, MovableDaysAtTheirEdges) {
    EXPECT_EQ(tavo::MotherDay(2022), QDate(2022, 5, 8));  // 1 May on a Sunday
    EXPECT_EQ(tavo::MotherDay(2024), QDate(2024, 5, 12));
    EXPECT_EQ(tavo::FirstAdvent(2023), QDate(2023, 12, 3));  // 24 December on a Sunday
    EXPECT_EQ(tavo::FirstAdvent(2024), QDate(2024, 12, 1));
    EXPECT_EQ(tavo::SummerTimeStart(2024), QDate(2024, 3, 31));  // 31 March on a Sunday
    EXPECT_EQ(tavo::SummerTimeStart(2023), QDate(2023, 3, 26));
    EXPECT_EQ(tavo::SummerTimeEnd(2023), QDate(2023, 10, 29));
}

TEST(HolidaysTest, LookupTakesTheFirstEntryAndPrefersAHolidayToADayOfNote) {
    const HolidayTable& german = HolidayTable::ForCountry(TFCountry::fc_German);
    // Easter Sunday 2024 is also the start of summer time.
    EXPECT_EQ(german.Find(QDate(2024, 3, 31))->name, "Ostersonntag");
    EXPECT_EQ(german.Find(QDate(2024, 2, 14))->name, "Aschermittwoch");
    // Whit Sunday 2008 fell on Mother's Day; the holiday wins.
    EXPECT_EQ(german.Find(QDate(2008, 5, 11))->name, "Pfingstsonntag");
    EXPECT_EQ(HolidayTable::ForCountry(TFCountry::fc_Austria).Find(QDate(2008, 5, 11))->name,
              "Pfingstsonntag");
    EXPECT_FALSE(german.Find(QDate(2024, 3, 15)).has_value());
}

TEST(HolidaysTest, GoodFridayIsAnAustrianHolidayOnlyUpTo2018) {
    const HolidayTable& austrian = HolidayTable::ForCountry(TFCountry::fc_Austria);
    const struct {
        QDate date;
        HolidayKind kind;
    } cases[] = {
        {QDate(2017, 4, 14), HolidayKind::Nationwide},
        {QDate(2018, 3, 30), HolidayKind::Nationwide},
        {QDate(2019, 4, 19), HolidayKind::DayOfNote},
        {QDate(2024, 3, 29), HolidayKind::DayOfNote},
    };
    for (const auto& c : cases) {
        const auto holiday = austrian.Find(c.date);
        ASSERT_TRUE(holiday.has_value()) << c.date.toString().toStdString();
        EXPECT_EQ(holiday->name, "Karfreitag");
        EXPECT_EQ(tavo::ClassifyHoliday(*holiday), c.kind) << c.date.toString().toStdString();
    }
    const auto year2024 = austrian.OfYear(2024);
    EXPECT_EQ(tavo::ClassifyHoliday(year2024[4].second), HolidayKind::DayOfNote);
    // Germany keeps it.
    EXPECT_EQ(tavo::ClassifyHoliday(
                  *HolidayTable::ForCountry(TFCountry::fc_German).Find(QDate(2024, 3, 29))),
              HolidayKind::Nationwide);
}

TEST(HolidaysTest, EachCountryKeepsItsOwnTable) {
    const HolidayTable& german = HolidayTable::ForCountry(TFCountry::fc_German);
    const HolidayTable& austrian = HolidayTable::ForCountry(TFCountry::fc_Austria);
    EXPECT_EQ(german.Find(QDate(2024, 10, 3))->name, "Tag der Einheit");
    EXPECT_FALSE(austrian.Find(QDate(2024, 10, 3)).has_value());
    EXPECT_EQ(austrian.Find(QDate(2024, 10, 26))->name, "Nationalfeiertag");
    EXPECT_FALSE(german.Find(QDate(2024, 10, 26)).has_value());
    EXPECT_EQ(german.Find(QDate(2024, 12, 25))->name, "1. Weihn. Tag");
    EXPECT_EQ(austrian.Find(QDate(2024, 12, 25))->name, "Weihnachten");
}

TEST(HolidaysTest, ClassificationByRegionFlags) {
    const HolidayTable& german = HolidayTable::ForCountry(TFCountry::fc_German);
    EXPECT_EQ(tavo::ClassifyHoliday(*german.Find(QDate(2024, 1, 1))), HolidayKind::Nationwide);
    EXPECT_EQ(tavo::ClassifyHoliday(*german.Find(QDate(2024, 5, 30))), HolidayKind::Regional);
    EXPECT_EQ(tavo::ClassifyHoliday(*german.Find(QDate(2024, 1, 6))), HolidayKind::Regional);
    EXPECT_EQ(tavo::ClassifyHoliday(*german.Find(QDate(2024, 2, 14))), HolidayKind::DayOfNote);
    tavo::TFeiertageRec mixed;
    mixed.regions.fill(1);
    mixed.regions[3] = 3;
    EXPECT_EQ(tavo::ClassifyHoliday(mixed), HolidayKind::Regional);
}

TEST(HolidaysTest, RegionHintTexts) {
    const HolidayTable& german = HolidayTable::ForCountry(TFCountry::fc_German);
    EXPECT_EQ(german.RegionHint(*german.Find(QDate(2024, 5, 30))),
              QStringLiteral("Gesetzlicher Feiertag in Baden-Württemberg, Bayern, Hessen, "
                             "Nordrhein-Westfalen, Rheinland-Pfalz, Saarland. \r"
                             "In Thüringen in Gemeinden mit überwiegend katholischer "
                             "Bevölkerung.\r"
                             "In Sachsen in einigen Gemeinden."));
    EXPECT_EQ(german.RegionHint(*german.Find(QDate(2024, 8, 15))),
              QStringLiteral("Gesetzlicher Feiertag in Saarland. \r"
                             "In Bayern in Gemeinden mit überwiegend katholischer Bevölkerung."));
    EXPECT_EQ(german.RegionHint(*german.Find(QDate(2024, 11, 20))),
              QStringLiteral("Gesetzlicher Feiertag in Sachsen. "));
    tavo::TFeiertageRec protestant;
    protestant.regions[6] = 2;
    EXPECT_EQ(german.RegionHint(protestant),
              QStringLiteral("In Hessen in Gemeinden mit überwiegend evangelischer Bevölkerung."));
    EXPECT_TRUE(german.RegionHint(*german.Find(QDate(2024, 1, 1))).isEmpty());
}

}  // namespace
