// The rules that turn the closing values of year Y into those of Y+1.
#include <gtest/gtest.h>

#include "years/FollowingYear.h"

namespace {

using tavo::CarryContext;
using tavo::CarryRecord;

xbase::Date D(int y, int m, int d) {
    return {y, m, d};
}

CarryContext Year2025(int divisor = 1, bool toEuro = false) {
    CarryContext c;
    c.year = 2025;
    c.yearStart = D(2025, 1, 1);
    c.yearEnd = D(2025, 12, 31);
    c.divisor = divisor;
    c.toEuro = toEuro;
    return c;
}

CarryRecord Linear(char kind, double value, double closing, double planned,
                   xbase::Date acquired = D(2020, 3, 1)) {
    CarryRecord r;
    r.GRUPPEN_ZE = kind;
    r.AFA_ART = 'L';
    r.MERKER = 'L';
    r.ZUG_DATUM = acquired;
    r.REST_ND = 5;
    r.ANSCH_WERT = value;
    r.BUCHW_ALT = closing + planned;
    r.AFA_BETRAG = planned;
    r.BUCHW_NEU = closing;
    r.AFA_FOLGE = planned;
    r.SOND_ABSCH = 10;
    r.VORZ_ABSCH = 20;
    r.CURRENCY = "EUR";
    return r;
}

CarryRecord Carried(CarryRecord r, const CarryContext& c, bool keepDegressive = true) {
    tavo::CarryForward(r, c, [keepDegressive](const CarryRecord&) { return keepDegressive; });
    return r;
}

TEST(FollowingYearTest, RemainingLifeCountsDownHalvesToEven) {
    const std::pair<double, double> cases[] = {{2.5, 1}, {0, 0},   {5, 4},  {1, 0},
                                               {3.5, 3}, {0.4, 0}, {10, 9}, {1.5, 1}};
    for (const auto& [before, after] : cases) {
        CarryRecord r = Linear('1', 1000, 500, 100);
        r.REST_ND = before;
        tavo::OpenFollowingYear(r);
        EXPECT_EQ(r.REST_ND, after) << before;
        EXPECT_EQ(r.BUCHW_ALT, 500.0);
    }
}

TEST(FollowingYearTest, StandardCarryOver) {
    struct Case {
        const char* what;
        CarryRecord in;
        int divisor;
        double amount, closing, accumulated;
    } const cases[] = {
        {"full planned amount", Linear('1', 10000, 6000, 1000), 1, 1000, 5000, 5000},
        {"150 left with 100 planned: all of it", Linear('1', 1000, 150, 100), 1, 150, 0, 1000},
        {"capped at the book value", Linear('1', 10000, 800, 1000), 1, 800, 0, 10000},
        {"remainder of exactly 200 written off", Linear('1', 10000, 1200, 1000), 1, 1200, 0, 10000},
        {"remainder of 200.01 stays", Linear('1', 10000, 1200.01, 1000), 1, 1000, 200.01, 9799.99},
        {"kind 6 keeps its value", Linear('6', 1000, 1000, 200), 1, 200, 1000, 0},
        {"kind 3 keeps a small value", Linear('3', 150, 150, 0), 1, 0, 150, 0},
        {"kind 4 keeps a small value", Linear('4', 100, 100, 0), 1, 0, 100, 0},
        {"life 0 keeps a small value", Linear('1', 180, 180, 0), 1, 0, 180, 0},
        {"acquired in Y: no accumulated amount", Linear('1', 1000, 900, 200, D(2025, 9, 1)), 1, 200,
         700, 0},
        {"negative value", Linear('1', -500, -300, -100), 1, -100, -200, -300},
        {"book value 0", Linear('1', 1000, 0, 200), 1, 0, 0, 1000},
        {"business-year end moved to June: half", Linear('1', 10000, 6000, 1000), 2, 500, 5500,
         4500},
    };
    for (const Case& c : cases) {
        const CarryRecord r = Carried(c.in, Year2025(c.divisor));
        EXPECT_EQ(r.AFA_BETRAG, c.amount) << c.what;
        EXPECT_EQ(r.BUCHW_NEU, c.closing) << c.what;
        EXPECT_EQ(r.AFA_KUM, c.accumulated) << c.what;
        EXPECT_EQ(r.BUCHW_ALT, c.in.BUCHW_NEU) << c.what;
        EXPECT_EQ(r.SOND_ABSCH, 0.0) << c.what;
        EXPECT_EQ(r.VORZ_ABSCH, 0.0) << c.what;
        EXPECT_EQ(r.AFA_ART, 'L') << c.what;
        EXPECT_EQ(r.MERKER, 'L') << c.what;
        EXPECT_EQ(r.AFA_FOLGE, c.in.AFA_FOLGE) << c.what;
    }
}

// Every amount becomes euros, the old acquisition value too, and the record says so; the
// remainder is judged in schillings, before the conversion.
TEST(FollowingYearTest, ConversionToEuro) {
    CarryRecord r = Linear('1', 13760.30, 6880.15, 1376.03);
    r.ANSCH_OLD = 27520.60;
    r.BUCHW_RECH = 137.60;
    r.TEILW_BETR = 1376.03;
    r.CURRENCY = "ATS";
    r = Carried(r, Year2025(1, true));
    EXPECT_EQ(r.ANSCH_WERT, 1000.0);
    EXPECT_EQ(r.ANSCH_OLD, 2000.0);
    EXPECT_EQ(r.BUCHW_ALT, 500.0);
    EXPECT_EQ(r.AFA_BETRAG, 100.0);
    EXPECT_EQ(r.BUCHW_NEU, 400.0);
    EXPECT_EQ(r.AFA_KUM, 600.0);
    EXPECT_EQ(r.AFA_FOLGE, 100.0);
    EXPECT_EQ(r.BUCHW_RECH, 10.0);
    EXPECT_EQ(r.TEILW_BETR, 100.0);
    EXPECT_EQ(r.CURRENCY, "EUR");

    CarryRecord small = Linear('1', 13760.30, 2500, 2400);
    small.CURRENCY = "ATS";
    small = Carried(small, Year2025(1, true));
    EXPECT_EQ(small.BUCHW_NEU, 0.0);
    EXPECT_EQ(small.AFA_BETRAG, 181.68);  // 2500 ATS

    EXPECT_EQ(Carried(Linear('1', 1000, 500, 100), Year2025()).CURRENCY, "EUR");
}

CarryRecord Degressive(char kind, double value, double rate, double closing, double planned,
                       double restNd, xbase::Date acquired = D(2025, 3, 1)) {
    CarryRecord r = Linear(kind, value, closing, planned, acquired);
    r.AFA_ART = 'D';
    r.VORZ_PROZ = rate;
    r.REST_ND = restNd;
    r.AFA_BETRAG = value - closing;
    r.BUCHW_ALT = value;
    return r;
}

TEST(FollowingYearTest, KeepDegressiveSetsTheAmountOfTheYearAfter) {
    // 10000 at 30 % in the first half of 2025: 3000, 7000, planned 2100.
    const CarryRecord r = Carried(Degressive('1', 10000, 30, 7000, 2100, 10), Year2025(), true);
    EXPECT_EQ(r.AFA_ART, 'D');
    EXPECT_EQ(r.REST_ND, 9.0);
    EXPECT_EQ(r.BUCHW_ALT, 7000.0);
    EXPECT_EQ(r.AFA_BETRAG, 2100.0);
    EXPECT_EQ(r.BUCHW_NEU, 4900.0);
    EXPECT_EQ(r.AFA_FOLGE, 1470.0);
    EXPECT_EQ(r.MERKER, 'L');

    const CarryRecord done = Carried(Degressive('1', 10000, 30, 0, 0, 3), Year2025(), true);
    EXPECT_EQ(done.AFA_BETRAG, 0.0);
    EXPECT_EQ(done.BUCHW_NEU, 0.0);
    EXPECT_EQ(done.AFA_FOLGE, 0.0);
}

// Buildings: 7.5 % of the cost in the year of acquisition, 5 % in the year after, 2.5 % from
// then on, never more than the book value.
TEST(FollowingYearTest, BuildingsFollowTheirScheduleOnTheCost) {
    CarryRecord r = Degressive('7', 1000000, 7.5, 925000, 69375, 40, D(2025, 9, 1));
    r = Carried(r, Year2025(), true);
    EXPECT_EQ(r.AFA_BETRAG, 50000.0);
    EXPECT_EQ(r.BUCHW_NEU, 875000.0);
    EXPECT_EQ(r.AFA_FOLGE, 25000.0);

    CarryContext y2026 = Year2025();
    y2026.year = 2026;
    y2026.yearStart = D(2026, 1, 1);
    y2026.yearEnd = D(2026, 12, 31);
    r = Carried(r, y2026, true);
    EXPECT_EQ(r.AFA_BETRAG, 25000.0);
    EXPECT_EQ(r.BUCHW_NEU, 850000.0);

    CarryRecord last = Degressive('7', 1000000, 7.5, 10000, 25000, 2, D(2000, 9, 1));
    last = Carried(last, y2026, true);
    EXPECT_EQ(last.AFA_BETRAG, 10000.0);
    EXPECT_EQ(last.BUCHW_NEU, 0.0);
    EXPECT_EQ(last.AFA_FOLGE, 0.0);

    // A business year ending in June: an acquisition of September 2024 belongs to 2025.
    CarryContext june = Year2025();
    june.yearStart = D(2024, 7, 1);
    june.yearEnd = D(2025, 6, 30);
    const CarryRecord june2 =
        Carried(Degressive('7', 1000000, 7.5, 925000, 69375, 40, D(2024, 9, 1)), june, true);
    EXPECT_EQ(june2.AFA_BETRAG, 50000.0);
}

TEST(FollowingYearTest, SwitchToLinearAndCarryOn) {
    CarryRecord r = Carried(Degressive('1', 10000, 30, 7000, 2100, 10), Year2025(), false);
    EXPECT_EQ(r.AFA_ART, 'X');
    EXPECT_EQ(r.REST_ND, 9.0);
    EXPECT_EQ(r.AFA_BETRAG, 777.78);
    EXPECT_EQ(r.BUCHW_NEU, 6222.22);
    EXPECT_EQ(r.AFA_FOLGE, 777.78);

    // The linear amount carries on; the last year of the remaining life takes the rest.
    std::vector<std::pair<double, double>> years;  // amount, closing
    for (int i = 0; i < 9; ++i) {
        r = Carried(r, Year2025());
        EXPECT_EQ(r.AFA_ART, 'X');
        EXPECT_NEAR(r.BUCHW_NEU, r.BUCHW_ALT - r.AFA_BETRAG, 0.001) << "year " << i;
        years.emplace_back(r.AFA_BETRAG, r.BUCHW_NEU);
    }
    EXPECT_EQ(years[0], std::make_pair(777.78, 5444.44));
    EXPECT_EQ(years[6], std::make_pair(777.78, 777.76));
    EXPECT_EQ(years[7], std::make_pair(777.76, 0.0));  // REST_ND 1: the rest
    EXPECT_EQ(years[8], std::make_pair(0.0, 0.0));
    EXPECT_EQ(r.REST_ND, 0.0);

    // A book value below the linear amount caps it.
    CarryRecord capped = Linear('1', 10000, 500, 777.78);
    capped.AFA_ART = 'X';
    capped.AFA_BETRAG = 777.78;
    capped = Carried(capped, Year2025());
    EXPECT_EQ(capped.AFA_BETRAG, 500.0);
    EXPECT_EQ(capped.BUCHW_NEU, 0.0);

    // Switched with no remaining life: nothing that year, the rest the year after.
    CarryRecord late = Carried(Degressive('1', 10000, 30, 1000, 300, 1), Year2025(), false);
    EXPECT_EQ(late.AFA_BETRAG, 0.0);
    EXPECT_EQ(late.BUCHW_NEU, 1000.0);
    late = Carried(late, Year2025());
    EXPECT_EQ(late.AFA_BETRAG, 1000.0);
    EXPECT_EQ(late.BUCHW_NEU, 0.0);
}

TEST(FollowingYearTest, DegressiveQuestionNamesTheRemainingLife) {
    EXPECT_EQ(tavo::DegressiveQuestion(9),
              QStringLiteral("Soll die degressive Abschreibung beibehalten werden?\r\n\r\n"
                             "Restnutzungsdauer 9 Jahre"));
}

}  // namespace
