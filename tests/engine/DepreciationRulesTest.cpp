/*
 * Pins the depreciation rules for asset records with worked figures, from the entry of a useful
 * life through disposal, its undo, value changes and take-over to the checks at posting. The rules
 * are free functions that take a record, mostly with a year calendar and an entry mode, and return
 * a changed copy, so the tests chain them by feeding one result into the next. Amounts are
 * compared with EXPECT_EQ on doubles, so a result must be exactly the double of the rounded
 * figure; a leftover fraction of a cent fails.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/DepreciationRules.h"
#include "store/UserError.h"

namespace {

using namespace tavo;
using xbase::Date;

Date D(int y, int m, int d) {
    return Date{y, m, d};
}

// Calendar business year 2025, looked at after its end.
YearCalendar Year2025() {
    // The last argument plays the part of today. It lies after the year end so that disposal dates
    // within 2025 are not cut back to today, which is what happens with the open calendars further
    // down.
    return ComputeYearCalendar(2025, 12, 0, false, D(2026, 2, 1));
}

// Builds a bare acquisition with MERKER Z and AFA_ART L. Life, rate and amounts stay at the
// record's defaults for the rule under test to fill; tests of other states overwrite MERKER or
// AFA_ART afterwards.
AssetRecord Acquisition(const char* kind, double value, Date acquired) {
    AssetRecord r;
    r.INVENT_NR = QStringLiteral("    1");
    r.BEZEICHNUN = QStringLiteral("Drucker");
    r.GRUPPEN_ZE = QString::fromLatin1(kind);
    r.ANSCH_WERT = value;
    r.ZUG_DATUM = acquired;
    r.MERKER = QStringLiteral("Z");
    r.AFA_ART = QStringLiteral("L");
    return r;
}

// An asset carried over from an earlier year.
AssetRecord CarriedOver(double value, double life, double opening, double planned) {
    AssetRecord r = Acquisition("1", value, D(2021, 3, 1));
    // Acquisition left Z here. L makes the rules start from the opening value BUCHW_ALT instead of
    // the acquisition value, and the 2021 date keeps the asset out of the same-year rules.
    r.MERKER = QStringLiteral("L");
    r.NUTZDAUER = life;
    r.AFA_PROZ = RateFromLife(life);
    r.BUCHW_ALT = opening;
    r.AFA_FOLGE = planned;
    r.AFA_BETRAG = planned;
    // There is no floor at zero: opening 150 with planned 200 gives -50. Tests that expect 0 for
    // such a record therefore prove that the rule recalculated the closing value.
    r.BUCHW_NEU = opening - planned;
    return r;
}

std::string Text(const Date& d) {
    return d.ToGerman();
}

// ---- rate, useful life and kind defaults --------------------------------------------------------

TEST(RateAndLifeTest, EachDerivesTheOtherRounded) {
    EXPECT_EQ(RateFromLife(5), 20.0);
    EXPECT_EQ(RateFromLife(66.67), 1.5);
    EXPECT_EQ(RateFromLife(3), 33.33);
    EXPECT_EQ(RateFromLife(40), 2.5);
    EXPECT_EQ(RateFromLife(0), 0.0);
    // 100 / 66.67 is about 1.49993, which gives 1.5 with two decimals and 1.4999 with four. The
    // change-of-life tests depend on this difference.
    EXPECT_EQ(RateFromLife(66.67, 4), 1.4999);
    EXPECT_EQ(RateFromLife(3, 1), 33.3);
    EXPECT_EQ(LifeFromRate(20), 5.0);
    EXPECT_EQ(LifeFromRate(1.5), 66.67);
    // Rounding makes the round trip lossy: rate 30 gives life 3.33, and life 3.33 would give rate
    // 30.03. The value the user entered must therefore stay the leading one.
    EXPECT_EQ(LifeFromRate(30), 3.33);
    // Zero is answered with zero in both directions, so an empty life or rate never leads to a
    // division by zero.
    EXPECT_EQ(LifeFromRate(0), 0.0);
}

TEST(KindDefaultsTest, TableOfKinds) {
    struct Case {
        const char* kind;
        double life, rate;
        EntryMode mode;
        double expectedLife, expectedRate;
    };
    // Kind 5 is forced to life 1 and rate 100 in both modes tried, while kinds 3 and 4 lose life
    // and rate. A leftover 1/100 is replaced for kinds 1, 6 and 7 during a new entry, but a
    // disposal keeps it for kinds 1 and 7. In the last two rows the rate follows the life: life 1
    // turns 50 into 100, and life 0 turns 12 into 0.
    const Case cases[] = {
        {"1", 1, 100, EntryMode::NewEntry, 0, 0},  // back from the low-value default
        {"1", 1, 100, EntryMode::Disposal, 1, 100}, {"2", 5, 20, EntryMode::Correction, 5, 20},
        {"6", 1, 100, EntryMode::NewEntry, 0, 0},   {"3", 5, 20, EntryMode::NewEntry, 0, 0},
        {"4", 5, 20, EntryMode::Disposal, 0, 0},    {"5", 0, 0, EntryMode::NewEntry, 1, 100},
        {"5", 5, 20, EntryMode::Disposal, 1, 100},  {"7", 1, 100, EntryMode::NewEntry, 40, 2.5},
        {"7", 1, 100, EntryMode::Disposal, 1, 100}, {"7", 25, 4, EntryMode::NewEntry, 25, 4},
        {"", 1, 50, EntryMode::NewEntry, 1, 100},   {"9", 0, 12, EntryMode::NewEntry, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind '" << c.kind << "' life " << c.life << " mode "
                                        << static_cast<int>(c.mode));
        const LifeAndRate result =
            KindDefaults(QString::fromLatin1(c.kind), c.life, c.rate, c.mode);
        EXPECT_EQ(result.life, c.expectedLife);
        EXPECT_EQ(result.rate, c.expectedRate);
    }
}

// ---- linear amounts -----------------------------------------------------------------------------

struct LinearCase {
    const char* name;
    const char* kind;
    double value;
    double life;
    Date acquired;
    // Each row brings its own business year, because the boundary between full and half amount
    // moves with the year end.
    YearCalendar calendar;
    // Expected AFA_PROZ, AFA_FOLGE (the full yearly amount), AFA_BETRAG (the amount of this year)
    // and BUCHW_NEU, in that order.
    double rate, planned, current, closing;
    QString indicator;
};

TEST(LinearFirstYearTest, TableOfAcquisitions) {
    const YearCalendar y2025 = Year2025();
    // This year runs from July 2024 to June 2025, so 31 December 2024 still falls in its first
    // half and 1 January 2025 in its second.
    const YearCalendar june = ComputeYearCalendar(2025, 6, 0, false, D(2026, 1, 1));
    const YearCalendar changed = ComputeYearCalendar(2025, 6, 2025, false, D(2026, 1, 1));
    // The odd-cent row fixes the order of rounding: 50 percent of 1000.05 is 500.025, rounded to
    // 500.03, and half of that is 250.015, rounded to 250.02. Halving before rounding would give
    // 250.01. The 1.005 row needs rounding that copes with binary fractions, since the double
    // nearest 1.005 lies just below it and plain rounding could give 1.00. Kind 5 is written off
    // at once with nothing planned, and kind 6 keeps its closing value at the acquisition value.
    const LinearCase cases[] = {
        {"30 June", "1", 1000, 5, D(2025, 6, 30), y2025, 20, 200, 200, 800, kIndicatorFull},
        {"1 July", "1", 1000, 5, D(2025, 7, 1), y2025, 20, 200, 100, 900, kIndicatorHalf},
        {"life 66.67", "1", 10000, 66.67, D(2025, 3, 1), y2025, 1.5, 150, 150, 9850,
         kIndicatorFull},
        {"life 0", "1", 1000, 0, D(2025, 3, 1), y2025, 0, 0, 0, 1000, QString()},
        {"kind 5", "5", 800, 1, D(2025, 9, 15), y2025, 100, 0, 800, 0, kIndicatorCurrent},
        {"kind 6", "6", 1000, 5, D(2025, 3, 15), y2025, 20, 200, 200, 1000, kIndicatorFull},
        {"value 0", "1", 0, 5, D(2025, 3, 1), y2025, 20, 0, 0, 0, QString()},
        {"June year, 31 Dec", "1", 1000, 5, D(2024, 12, 31), june, 20, 200, 200, 800,
         kIndicatorFull},
        {"June year, 1 Jan", "1", 1000, 5, D(2025, 1, 1), june, 20, 200, 100, 900, kIndicatorHalf},
        {"change year, January", "1", 1000, 5, D(2025, 1, 10), changed, 20, 200, 100, 900,
         kIndicatorHalf},
        {"half of an odd cent", "1", 1000.05, 2, D(2025, 8, 1), y2025, 50, 500.03, 250.02, 750.03,
         kIndicatorHalf},
        {"planned 1.005", "1", 2.01, 2, D(2025, 3, 1), y2025, 50, 1.01, 1.01, 1.0, kIndicatorFull},
        {"negative value", "1", -1000, 5, D(2025, 8, 1), y2025, 20, -200, -100, -900,
         kIndicatorHalf},
    };
    for (const LinearCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One call runs the whole chain: life to rate, rate and value to planned amount, planned
        // to current amount by acquisition date, and current amount to closing value.
        const LinearResult result = UsefulLifeEntered(Acquisition(c.kind, c.value, c.acquired),
                                                      c.life, c.calendar, EntryMode::NewEntry);
        EXPECT_EQ(result.record.AFA_PROZ, c.rate);
        EXPECT_EQ(result.record.AFA_FOLGE, c.planned);
        EXPECT_EQ(result.record.AFA_BETRAG, c.current);
        EXPECT_EQ(result.record.BUCHW_NEU, c.closing);
        EXPECT_EQ(result.indicator, c.indicator);
    }
}

TEST(LinearFirstYearTest, RateEnteredDrivesLifeAndAmount) {
    const YearCalendar cal = Year2025();
    LinearResult r =
        RateEntered(Acquisition("1", 1000, D(2025, 3, 1)), 20, cal, EntryMode::NewEntry);
    EXPECT_EQ(r.record.NUTZDAUER, 5.0);
    EXPECT_EQ(r.record.AFA_FOLGE, 200.0);
    r = RateEntered(Acquisition("1", 10000, D(2025, 3, 1)), 1.5, cal, EntryMode::NewEntry);
    EXPECT_EQ(r.record.NUTZDAUER, 66.67);
    EXPECT_EQ(r.record.AFA_FOLGE, 150.0);
    // 333.30 is 33.33 percent of 1000. Dividing by the derived life of 3 would give 333.33, so the
    // amount must come from the entered rate.
    r = RateEntered(Acquisition("1", 1000, D(2025, 3, 1)), 33.33, cal, EntryMode::NewEntry);
    EXPECT_EQ(r.record.AFA_FOLGE, 333.3);
    // A zero rate clears life and planned amount and leaves the closing value at the full 1000.
    r = RateEntered(Acquisition("1", 1000, D(2025, 3, 1)), 0, cal, EntryMode::NewEntry);
    EXPECT_EQ(r.record.NUTZDAUER, 0.0);
    EXPECT_EQ(r.record.AFA_FOLGE, 0.0);
    EXPECT_EQ(r.record.BUCHW_NEU, 1000.0);
}

TEST(LinearFirstYearTest, KindFiveInDisposalModeFollowsTheHalfYearRule) {
    // A new entry of kind 5 would write off all 800 even in September. In disposal mode the
    // ordinary rule applies, and the second half of the year gives 400. Life, rate and planned
    // amount are set by hand because the entry rules would leave kind 5 with a planned amount of
    // 0.
    AssetRecord r = Acquisition("5", 800, D(2025, 9, 15));
    r.NUTZDAUER = 1;
    r.AFA_PROZ = 100;
    r.AFA_FOLGE = 800;
    const FirstYearResult first = FirstYearAmount(r, Year2025(), EntryMode::Disposal);
    EXPECT_EQ(first.AFA_BETRAG, 400.0);
    EXPECT_EQ(first.AFA_FOLGE, 800.0);
    EXPECT_EQ(first.indicator, kIndicatorHalf);
}

TEST(LinearFirstYearTest, ChangingKindFiveBackToOne) {
    const YearCalendar cal = Year2025();
    AssetRecord r = Acquisition("5", 800, D(2025, 3, 1));
    // KindDefaults returns just the pair of life and rate. The caller has to copy both into the
    // record before recalculating, here and again after the change of kind.
    LifeAndRate lr = KindDefaults("5", 0, 0, EntryMode::NewEntry);
    r.NUTZDAUER = lr.life;
    r.AFA_PROZ = lr.rate;
    r = RecalculateLinear(r, cal, EnteredBy::Life, EntryMode::NewEntry).record;
    EXPECT_EQ(r.AFA_BETRAG, 800.0);

    r.GRUPPEN_ZE = "1";
    // The record still carries 1/100 from kind 5. If KindDefaults let that stand, the asset would
    // go on being written off in full as kind 1; with both cleared, the recalculation brings the
    // closing value back to 800.
    lr = KindDefaults("1", r.NUTZDAUER, r.AFA_PROZ, EntryMode::NewEntry);
    EXPECT_EQ(lr.life, 0.0);
    EXPECT_EQ(lr.rate, 0.0);
    r.NUTZDAUER = lr.life;
    r.AFA_PROZ = lr.rate;
    r = RecalculateLinear(r, cal, EnteredBy::Life, EntryMode::NewEntry).record;
    EXPECT_EQ(r.AFA_FOLGE, 0.0);
    EXPECT_EQ(r.AFA_BETRAG, 0.0);
    EXPECT_EQ(r.BUCHW_NEU, 800.0);
}

TEST(NewBookValueTest, OpeningValueForCarriedOverAssets) {
    // The base depends on MERKER and the deduction on the kind. L starts from the opening 600 and
    // deducts 200, kind 6 deducts nothing and stays at 600, and Z takes the acquisition value of
    // 1000 instead.
    AssetRecord r = CarriedOver(1000, 5, 600, 200);
    EXPECT_EQ(NewBookValue(r), 400.0);
    r.GRUPPEN_ZE = "6";
    EXPECT_EQ(NewBookValue(r), 600.0);
    r.MERKER = "Z";
    EXPECT_EQ(NewBookValue(r), 1000.0);
}

// ---- change of useful life ----------------------------------------------------------------------

TEST(ChangeOfLifeTest, PlannedAmountFromAcquisitionValueAndNewLife) {
    const YearCalendar cal = Year2025();
    AssetRecord r = CarriedOver(1000, 5, 600, 200);
    r.ANSCH_OLD = 0;
    // The last argument is the number of decimals of the rate. The planned amount is 1000 / 4 =
    // 250, taken from the acquisition value and not from the opening 600, while the closing value
    // is 600 - 250 = 350.
    const LinearResult result = UsefulLifeEntered(r, 4, cal, EntryMode::ChangeLife, 4);
    EXPECT_EQ(result.record.AFA_PROZ, 25.0);
    EXPECT_EQ(result.record.AFA_FOLGE, 250.0);
    EXPECT_EQ(result.record.AFA_BETRAG, 250.0);
    EXPECT_EQ(result.record.BUCHW_NEU, 350.0);
    EXPECT_EQ(result.indicator, kIndicatorFull);
    // Nothing of a change of acquisition value is touched.
    EXPECT_EQ(result.record.ANSCH_OLD, 0.0);
    EXPECT_EQ(result.record.A_JAHR, 0);
    EXPECT_EQ(result.record.BUCHW_ALT, 600.0);
}

TEST(ChangeOfLifeTest, FourDecimalsOfTheRateDecideTheOnePointFiveCase) {
    AssetRecord r = CarriedOver(10000, 50, 5000, 200);
    // With two decimals the rate would be 1.5 and the amount 150, as in the first-year table. Four
    // decimals keep 1.4999, and the amount becomes 149.99.
    const LinearResult result = UsefulLifeEntered(r, 66.67, Year2025(), EntryMode::ChangeLife, 4);
    EXPECT_EQ(result.record.AFA_PROZ, 1.4999);
    EXPECT_EQ(result.record.AFA_FOLGE, 149.99);
}

TEST(ChangeOfLifeTest, ShorterLifeCannotPushTheBookValueBelowZero) {
    const YearCalendar cal = Year2025();
    // The planned amount stays at the full 1000 / 2 = 500; just the current amount is capped at
    // the 200 still left. Later steps must not take AFA_FOLGE for what was really deducted.
    LinearResult result =
        UsefulLifeEntered(CarriedOver(1000, 10, 200, 100), 2, cal, EntryMode::ChangeLife, 4);
    EXPECT_EQ(result.record.AFA_FOLGE, 500.0);
    EXPECT_EQ(result.record.AFA_BETRAG, 200.0);
    EXPECT_EQ(result.record.BUCHW_NEU, 0.0);

    // For negative values the cap works towards zero. A plain minimum would choose -500 over -200
    // and push the closing value to the other side of zero.
    result =
        UsefulLifeEntered(CarriedOver(-1000, 10, -200, -100), 2, cal, EntryMode::ChangeLife, 4);
    EXPECT_EQ(result.record.AFA_FOLGE, -500.0);
    EXPECT_EQ(result.record.AFA_BETRAG, -200.0);
    EXPECT_EQ(result.record.BUCHW_NEU, 0.0);
}

// ---- degressive depreciation --------------------------------------------------------------------

TEST(DegressiveTest, FirstYearTable) {
    struct Case {
        const char* kind;
        double value, rate;
        Date acquired;
        // The planned amount means something else here than in the linear tables: it is the rate
        // applied to the closing value, so it belongs to the following year.
        double storedRate, current, closing, planned;
    };
    // In the first row 30 percent of 10000 is 3000, which leaves 7000, and 30 percent of that is
    // 2100. An acquisition in September halves the current amount to 1500, except for kind 7.
    // Rates are cut to 30, or to 7.5 for kind 7, and rounded to one decimal, so 12.34 becomes
    // 12.3. In the last row 83.33 is halved to 41.67, leaving 291.66.
    const Case cases[] = {
        {"1", 10000, 30, D(2025, 3, 15), 30, 3000, 7000, 2100},
        {"1", 10000, 30, D(2025, 9, 15), 30, 1500, 8500, 2550},
        {"7", 10000, 7.5, D(2025, 9, 15), 7.5, 750, 9250, 693.75},  // no halving
        {"7", 10000, 7.5, D(2025, 3, 15), 7.5, 750, 9250, 693.75},
        {"7", 10000, 10, D(2025, 3, 15), 7.5, 750, 9250, 693.75},  // limit 7.5
        {"1", 10000, 35, D(2025, 3, 15), 30, 3000, 7000, 2100},    // limit 30
        {"1", 10000, 12.34, D(2025, 3, 15), 12.3, 1230, 8770, 1078.71},
        {"1", 10000, 0, D(2025, 3, 15), 0, 0, 0, 0},
        {"1", 333.33, 25, D(2025, 9, 15), 25, 41.67, 291.66, 72.92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " rate " << c.rate << " " << c.acquired.ToGerman());
        AssetRecord r = Acquisition(c.kind, c.value, c.acquired);
        r.AFA_ART = "D";
        r.NUTZDAUER = 10;
        r = DegressiveFirstYear(r, c.rate, Year2025());
        EXPECT_EQ(r.VORZ_PROZ, c.storedRate);
        EXPECT_EQ(r.AFA_BETRAG, c.current);
        EXPECT_EQ(r.BUCHW_NEU, c.closing);
        EXPECT_EQ(r.AFA_FOLGE, c.planned);
    }
}

TEST(DegressiveTest, ValueChangeAloneKeepsTheCurrentAmount) {
    AssetRecord r = Acquisition("1", 10000, D(2025, 3, 15));
    r.AFA_ART = "D";
    r.NUTZDAUER = 10;
    r = DegressiveFirstYear(r, 30, Year2025());
    r.ANSCH_WERT = 12000;
    // Just the closing value follows: 12000 - 3000 = 9000. The planned 2100 stays as well,
    // although 30 percent of 9000 would be 2700; it takes a new DegressiveFirstYear call to bring
    // the amounts in line with the value.
    r = DegressiveValueChanged(r);
    EXPECT_EQ(r.AFA_BETRAG, 3000.0);
    EXPECT_EQ(r.BUCHW_NEU, 9000.0);
    EXPECT_EQ(r.AFA_FOLGE, 2100.0);
    r = DegressiveFirstYear(r, 30, Year2025());  // the rate touched again
    EXPECT_EQ(r.AFA_BETRAG, 3600.0);
    r.ANSCH_WERT = 0;
    // A value of 0 is the exception: it clears the current and the planned amount too, so that no
    // depreciation remains on an asset without value.
    r = DegressiveValueChanged(r);
    EXPECT_EQ(r.AFA_BETRAG, 0.0);
    EXPECT_EQ(r.BUCHW_NEU, 0.0);
    EXPECT_EQ(r.AFA_FOLGE, 0.0);
}

// ---- disposal -----------------------------------------------------------------------------------

TEST(DisposalTest, AssetFromAnEarlierYear) {
    struct Case {
        const char* kind;
        double value, opening, planned;
        Date disposed;
        // The limit is the highest residual that may be entered, not the proposed one. The two
        // differ for kinds 3 and 6, which propose 0.
        double current, residual, limit;
        QString indicator;
    };
    // Disposal in the first half of the year takes half the planned amount: 200 becomes 100, and
    // 600 - 100 leaves 500. In the second half the full amount applies, capped at the opening
    // value, so opening 150 gives 150 and not 200. Half of 200.05 is 100.025, rounded to 100.03,
    // and the residual is the remainder 499.97, so both add up to 600 again. The negative rows
    // mirror the positive ones.
    const Case cases[] = {
        {"1", 1000, 600, 200, D(2025, 5, 15), 100, 500, 500, kIndicatorHalf},
        {"1", 1000, 600, 200, D(2025, 9, 15), 200, 400, 400, kIndicatorFull},
        {"1", 1000, 150, 200, D(2025, 9, 15), 150, 0, 0, kIndicatorFull},
        {"1", 1000, 0, 200, D(2025, 9, 15), 0, 0, 0, kIndicatorFull},
        {"1", 1000, 600, 200.05, D(2025, 5, 15), 100.03, 499.97, 499.97, kIndicatorHalf},
        {"3", 1000, 1000, 0, D(2025, 9, 15), 0, 0, 1000, kIndicatorFull},  // shown 0
        {"6", 1000, 1000, 200, D(2025, 9, 15), 200, 0, 800, kIndicatorFull},
        {"1", -1000, -600, -200, D(2025, 9, 15), -200, -400, -400, kIndicatorFull},
        {"1", -1000, -150, -200, D(2025, 9, 15), -150, 0, 0, kIndicatorFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " opening " << c.opening << " "
                                        << c.disposed.ToGerman());
        AssetRecord r = CarriedOver(c.value, 5, c.opening, c.planned);
        r.GRUPPEN_ZE = QString::fromLatin1(c.kind);
        r.MERKER = "A";
        const double closingBefore = r.BUCHW_NEU;
        const DisposalResult d = DisposalAmounts(r, c.disposed, Year2025());
        ASSERT_TRUE(d.computed);
        EXPECT_FALSE(d.sameYear);
        EXPECT_EQ(Text(d.record.ABG_DATUM), Text(c.disposed));
        EXPECT_EQ(d.record.AFA_BETRAG, c.current);
        EXPECT_EQ(d.record.REST_ABSCH, c.residual);
        EXPECT_EQ(d.residualLimit, c.limit);
        EXPECT_EQ(d.indicator, c.indicator);
        // An asset from an earlier year keeps its closing value through a disposal; the outcome
        // stands in REST_ABSCH. A disposal in the year of acquisition overwrites BUCHW_NEU with
        // the residual instead.
        EXPECT_EQ(d.record.BUCHW_NEU, closingBefore);
    }
}

TEST(DisposalTest, AcquiredAndDisposedOfInTheSameYear) {
    struct Case {
        const char* kind;
        double value;
        Date acquired, disposed;
        double current, residual;
        QString indicator;
    };
    // The amount is halved when the acquisition lies after the disposal date moved back six
    // months. 30 September goes back to 30 March, so 31 March still gets half; 1 October goes back
    // to 1 April and gets the full amount. 31 August goes back to 28 February, the last day of
    // that month: an acquisition on that very day gets the full amount, one on 1 March gets half.
    const Case cases[] = {
        {"1", 1000, D(2025, 2, 10), D(2025, 6, 5), 100, 900, kIndicatorHalf},
        {"1", 1000, D(2025, 2, 10), D(2025, 9, 20), 200, 800, kIndicatorFull},
        // Held at most six months, with the day clamped when going back.
        {"1", 1000, D(2025, 3, 31), D(2025, 9, 30), 100, 900, kIndicatorHalf},
        {"1", 1000, D(2025, 3, 31), D(2025, 10, 1), 200, 800, kIndicatorFull},
        {"1", 1000, D(2025, 2, 28), D(2025, 8, 31), 200, 800, kIndicatorFull},
        {"1", 1000, D(2025, 3, 1), D(2025, 8, 31), 100, 900, kIndicatorHalf},
    };
    const YearCalendar cal = Year2025();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.acquired.ToGerman() << " to " << c.disposed.ToGerman());
        // The entry rules run first because the disposal needs the planned amount of 200 in the
        // record. Their first-year amount is replaced, as the months held decide now and not the
        // half-year of acquisition.
        AssetRecord r =
            UsefulLifeEntered(Acquisition(c.kind, c.value, c.acquired), 5, cal, EntryMode::NewEntry)
                .record;
        r.MERKER = "A";
        const DisposalResult d = DisposalAmounts(r, c.disposed, cal);
        ASSERT_TRUE(d.computed);
        EXPECT_TRUE(d.sameYear);
        EXPECT_EQ(d.record.AFA_BETRAG, c.current);
        EXPECT_EQ(d.record.REST_ABSCH, c.residual);
        EXPECT_EQ(d.record.BUCHW_NEU, c.residual);
        EXPECT_EQ(d.residualLimit, c.residual);
        EXPECT_EQ(d.indicator, c.indicator);
    }
}

TEST(DisposalTest, SameYearKindsWithoutResidual) {
    const YearCalendar cal = Year2025();
    AssetRecord gwg =
        UsefulLifeEntered(Acquisition("5", 800, D(2025, 2, 10)), 1, cal, EntryMode::NewEntry)
            .record;
    gwg.MERKER = "A";
    // Kind 5 keeps its full write-off of 800 even though it was held for less than six months, so
    // nothing is left as a residual or as its limit.
    DisposalResult d = DisposalAmounts(gwg, D(2025, 6, 5), cal);
    EXPECT_EQ(d.record.AFA_BETRAG, 800.0);
    EXPECT_EQ(d.record.REST_ABSCH, 0.0);
    EXPECT_EQ(d.residualLimit, 0.0);

    // No life is entered first: kind 3 has neither life nor rate, so there is no amount to deduct.
    AssetRecord land = Acquisition("3", 50000, D(2025, 2, 10));
    land.MERKER = "A";
    d = DisposalAmounts(land, D(2025, 6, 5), cal);
    EXPECT_EQ(d.record.AFA_BETRAG, 0.0);
    EXPECT_EQ(d.record.REST_ABSCH, 0.0);
    EXPECT_EQ(d.residualLimit, 50000.0);  // reachable through "Restbuchwert NICHT mit 0"
}

TEST(DisposalTest, DateIsClampedToTheYearAndRefusedBeforeAcquisition) {
    // Today is 15 May, in the middle of the business year, which makes it the latest disposal date
    // allowed.
    const YearCalendar open = ComputeYearCalendar(2025, 12, 0, false, D(2025, 5, 15));
    AssetRecord old = CarriedOver(1000, 5, 600, 200);
    old.MERKER = "A";
    // The date is cut to 15 May before the amount is worked out, so the first-half rule gives 100.
    // Both dates fall in the same half, so it is the text of ABG_DATUM that proves the cut.
    DisposalResult d = DisposalAmounts(old, D(2025, 6, 20), open);  // after today
    EXPECT_EQ(Text(d.record.ABG_DATUM), "15.05.2025");
    EXPECT_EQ(d.record.AFA_BETRAG, 100.0);
    d = DisposalAmounts(old, D(2024, 11, 10), open);  // before the year start
    EXPECT_EQ(Text(d.record.ABG_DATUM), "01.01.2025");

    AssetRecord fresh = Acquisition("1", 1000, D(2025, 2, 10));
    fresh.MERKER = "A";
    // A date before the acquisition is refused with an error, not moved like one outside the year.
    // FAIL ends the test if the call returns normally, and it does so without throwing, so the
    // handler below cannot swallow it.
    try {
        DisposalAmounts(fresh, D(2025, 2, 1), open);
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Abgangsdatum ist größer Zugangsdatum"));
    }

    // Without a date nothing is calculated and the record comes back unchanged. Callers have to
    // look at computed before using the amounts.
    d = DisposalAmounts(fresh, Date{}, open);
    EXPECT_FALSE(d.computed);
    EXPECT_EQ(d.record, fresh);
}

TEST(DisposalTest, StartPresetsTheEntryLimitAndAppliesEarlierYearRule) {
    const YearCalendar open = ComputeYearCalendar(2025, 12, 0, false, D(2025, 9, 15));
    // Today is 15 September and becomes the preset date. The result is already calculated: the
    // second half of the year gives the full 200 and leaves 400.
    const DisposalResult d = StartDisposal(CarriedOver(1000, 5, 600, 200), open);
    EXPECT_EQ(d.record.MERKER, "A");
    EXPECT_EQ(Text(d.record.ABG_DATUM), "15.09.2025");
    EXPECT_EQ(d.record.AFA_BETRAG, 200.0);
    EXPECT_EQ(d.record.REST_ABSCH, 400.0);
}

// The residual is kept between 0 and the limit, and the sign of the limit decides which side of
// zero is allowed. The result is also rounded to cents, so 1.005 becomes 1.01.
TEST(DisposalTest, ResidualMayBeLoweredNeverRaised) {
    EXPECT_EQ(LimitResidual(300, 500), 300.0);
    EXPECT_EQ(LimitResidual(600, 500), 500.0);
    EXPECT_EQ(LimitResidual(-5, 500), 0.0);
    EXPECT_EQ(LimitResidual(-300, -500), -300.0);
    EXPECT_EQ(LimitResidual(-600, -500), -500.0);
    EXPECT_EQ(LimitResidual(1.005, 500), 1.01);
}

// ---- undo of a disposal -------------------------------------------------------------------------

TEST(UndoDisposalTest, AcquisitionOfTheYearGetsItsFirstYearAmountBack) {
    const YearCalendar cal = Year2025();
    // The two dates cover both first-year amounts, 200 for February and 100 for August. The undo
    // has to find the right one again from the acquisition date.
    for (const Date acquired : {D(2025, 2, 10), D(2025, 8, 10)}) {
        SCOPED_TRACE(acquired.ToGerman());
        const AssetRecord entered =
            UsefulLifeEntered(Acquisition("1", 1000, acquired), 5, cal, EntryMode::NewEntry).record;
        AssetRecord disposed = entered;
        disposed.MERKER = "A";
        disposed = DisposalAmounts(disposed, D(2025, 11, 5), cal).record;
        // The disposal has overwritten the closing value with the residual, so the undo must
        // calculate it anew. MERKER returns to Z because the asset was acquired in this business
        // year.
        const AssetRecord undone = UndoDisposal(disposed, cal);
        EXPECT_EQ(undone.MERKER, "Z");
        EXPECT_TRUE(undone.ABG_DATUM.IsNull());
        EXPECT_EQ(undone.REST_ABSCH, 0.0);
        EXPECT_EQ(undone.AFA_BETRAG, entered.AFA_BETRAG);
        EXPECT_EQ(undone.BUCHW_NEU, entered.BUCHW_NEU);
    }
}

TEST(UndoDisposalTest, LowValueAssetIsWrittenOffAgain) {
    const YearCalendar cal = Year2025();
    AssetRecord r =
        UsefulLifeEntered(Acquisition("5", 800, D(2025, 9, 1)), 1, cal, EntryMode::NewEntry).record;
    r.MERKER = "A";
    r = DisposalAmounts(r, D(2025, 10, 1), cal).record;
    // The undo cannot take the amount from AFA_FOLGE, which is 0 for a new entry of kind 5. It has
    // to apply the rule of the kind again, with no halving for September.
    r = UndoDisposal(r, cal);
    EXPECT_EQ(r.AFA_BETRAG, 800.0);
    EXPECT_EQ(r.BUCHW_NEU, 0.0);
}

TEST(UndoDisposalTest, CarriedOverAndTakenOverAssetsBecomeCarriedOver) {
    struct Case {
        const char* merker;
        double value, opening, planned;
        double current, closing;
    };
    // The current amount is the planned one capped at the opening value, so opening 150 with
    // planned 200 gives 150 and a closing value of 0, and the negative rows mirror this. A record
    // that was U before the disposal comes back as L, so the undo does not restore the former
    // marker.
    const Case cases[] = {
        {"L", 1000, 150, 200, 150, 0},     {"L", 1000, 600, 200, 200, 400},
        {"U", 1000, 600, 200, 200, 400},   {"L", 1000, 0, 200, 0, 0},
        {"L", -1000, -150, -200, -150, 0}, {"L", -1000, -600, -200, -200, -400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.merker << " opening " << c.opening);
        AssetRecord r = CarriedOver(c.value, 5, c.opening, c.planned);
        r.MERKER = QString::fromLatin1(c.merker);
        r = StartDisposal(r, Year2025()).record;
        r = UndoDisposal(r, Year2025());
        EXPECT_EQ(r.MERKER, "L");
        EXPECT_EQ(r.AFA_BETRAG, c.current);
        EXPECT_EQ(r.BUCHW_NEU, c.closing);
        EXPECT_EQ(r.REST_ABSCH, 0.0);
        EXPECT_TRUE(r.ABG_DATUM.IsNull());
    }
}

// ---- change and restore of the acquisition value ------------------------------------------------

TEST(AcquisitionValueTest, ChangeAndRestore) {
    const YearCalendar cal = Year2025();
    AssetRecord r = CarriedOver(1000, 5, 600, 200);
    const double old = r.ANSCH_WERT;
    r.ANSCH_WERT = 1200;
    // While the value is typed, the amounts follow on the unscaled opening value.
    const AssetRecord typing =
        RecalculateLinear(r, cal, EnteredBy::Life, EntryMode::ChangeValue).record;
    EXPECT_EQ(typing.AFA_BETRAG, 240.0);
    EXPECT_EQ(typing.BUCHW_NEU, 360.0);

    // The record already holds 1200, so the old value has to be passed in. The opening value is
    // scaled by 1200 / 1000 from 600 to 720, and 720 - 240 leaves 480. ANSCH_OLD and A_JAHR keep
    // the old value and the year before the current one, which the restore needs.
    const AssetRecord changed = AcquisitionValueChange(typing, old, cal);
    EXPECT_EQ(changed.BUCHW_ALT, 720.0);
    EXPECT_EQ(changed.AFA_BETRAG, 240.0);
    EXPECT_EQ(changed.AFA_FOLGE, 240.0);
    EXPECT_EQ(changed.BUCHW_NEU, 480.0);
    EXPECT_EQ(changed.ANSCH_OLD, 1000.0);
    EXPECT_EQ(changed.A_JAHR, 2024);
    EXPECT_EQ(RestoreAcquisitionValueQuestion(changed),
              QStringLiteral("Alten Anschaffunfswert von '1.000,00' von 2024  wieder herstellen?"));

    // The restore scales back with the inverse factor, 720 * 1000 / 1200 = 600, and clears
    // ANSCH_OLD and A_JAHR, so a second restore finds no old value to work with.
    const AssetRecord restored = RestoreAcquisitionValue(changed, cal);
    EXPECT_EQ(restored.BUCHW_ALT, 600.0);
    EXPECT_EQ(restored.ANSCH_WERT, 1000.0);
    EXPECT_EQ(restored.AFA_BETRAG, 200.0);
    EXPECT_EQ(restored.BUCHW_NEU, 400.0);
    EXPECT_EQ(restored.ANSCH_OLD, 0.0);
    EXPECT_EQ(restored.A_JAHR, 0);
}

TEST(AcquisitionValueTest, NoOldValueNoScaling) {
    AssetRecord r = CarriedOver(1000, 5, 600, 200);
    r.ANSCH_WERT = 1200;
    // An old value of 0 offers no factor to scale by, so the opening value stays at 600 and no old
    // value is recorded. The amounts still follow the new value: 600 - 240 = 360.
    const AssetRecord changed = AcquisitionValueChange(r, 0, Year2025());
    EXPECT_EQ(changed.ANSCH_OLD, 0.0);
    EXPECT_EQ(changed.A_JAHR, 0);
    EXPECT_EQ(changed.BUCHW_ALT, 600.0);
    EXPECT_EQ(changed.BUCHW_NEU, 360.0);
    // Restoring an asset without an old value changes nothing.
    EXPECT_EQ(RestoreAcquisitionValue(r, Year2025()), r);
}

TEST(AcquisitionValueTest, KindSixKeepsItsBookValue) {
    AssetRecord r = CarriedOver(1000, 5, 1000, 200);
    r.GRUPPEN_ZE = "6";
    r.ANSCH_WERT = 1200;
    // The opening value is scaled as for other kinds, from 1000 to 1200. The closing value equals
    // it because kind 6 deducts no depreciation from the book value.
    const AssetRecord changed = AcquisitionValueChange(r, 1000, Year2025());
    EXPECT_EQ(changed.BUCHW_ALT, 1200.0);
    EXPECT_EQ(changed.BUCHW_NEU, 1200.0);
}

// ---- posting ------------------------------------------------------------------------------------

// REST_ND counts the years left including the current one: the useful life rounded up.
TEST(PostingRulesTest, RemainingLifeIsTheLifeRoundedUp) {
    // The last pair needs a tolerance: plain rounding up would turn 5.000000001, a typical trace
    // of floating-point arithmetic, into 6. A real fraction such as 3.01 still counts as a further
    // year.
    const std::pair<double, double> cases[] = {{4, 4},      {5, 5},   {4.5, 5},  {2.4, 3},
                                               {1, 1},      {0, 0},   {3, 3},    {2.5, 3},
                                               {66.67, 67}, {40, 40}, {3.01, 4}, {5.000000001, 5}};
    for (const auto& [life, expected] : cases)
        EXPECT_EQ(RemainingLifeAfterPosting(life), expected) << "life " << life;
}

// The remaining life in a later year agrees with the yearly countdown from posting: life 10
// acquired 2015 has the five years 2020 to 2024 left in 2020.
TEST(PostingRulesTest, RemainingLifeInALaterYear) {
    // The life is rounded up first and the years since acquisition are deducted afterwards, with a
    // floor at 0: 4.5 from 2020 becomes 5 and leaves 4 in 2021.
    struct Case {
        double life;
        int acquired;
        int year;
        double expected;
    } const cases[] = {
        {10, 2015, 2015, 10}, {10, 2015, 2020, 5},  {10, 2015, 2024, 1}, {10, 2015, 2025, 0},
        {10, 2015, 2030, 0},  {4.5, 2020, 2021, 4}, {0, 2020, 2020, 0},  {1, 2020, 2021, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemainingLifeInYear(c.life, c.acquired, c.year), c.expected)
            << "life " << c.life << " acquired " << c.acquired << " in " << c.year;
    // Counting down one year at a time from posting gives the same figure every year.
    double countdown = RemainingLifeAfterPosting(10);
    // The loop runs past 2025, the first year with nothing left, to show that both ways of
    // counting stay at 0 and do not turn negative.
    for (int year = 2016; year <= 2027; ++year) {
        countdown = std::max(0.0, countdown - 1);
        EXPECT_EQ(RemainingLifeInYear(10, 2015, year), countdown) << year;
    }
}

TEST(PostingRulesTest, NewLinearRecord) {
    const YearCalendar cal = Year2025();
    AssetRecord r =
        UsefulLifeEntered(Acquisition("1", 1000, D(2025, 3, 1)), 5, cal, EntryMode::NewEntry)
            .record;
    r.SOND_ABSCH = 100;
    // Set by hand to 1000 - 200 - 100, because the special depreciation was entered after the life
    // had been calculated.
    r.BUCHW_NEU = 700;
    PostingContext ctx;
    ctx.profitAllowanceTicked = true;
    const AssetRecord posted = PostingRules(r, cal, ctx);
    EXPECT_EQ(posted.REST_ND, 5.0);
    EXPECT_EQ(Text(posted.INB_DATUM), "01.03.2025");
    // The year is stamped when the matching amount is present: SOND_ABSCH is 100 here, while
    // VORZ_ABSCH was never set and its year stays 0.
    EXPECT_EQ(posted.SOND_JAHR, 2025);
    EXPECT_EQ(posted.VORZ_JAHR, 0);
    EXPECT_TRUE(posted.FBIG);
    EXPECT_EQ(posted.CURRENCY, "");  // set only for corrections in this window

    // The tick alone is not enough: the life must reach 4 years as well, so 3.99 clears FBIG.
    // Below, a sufficient life without the tick clears it too.
    r.NUTZDAUER = 3.99;
    EXPECT_FALSE(PostingRules(r, cal, ctx).FBIG);
    r.NUTZDAUER = 5;
    ctx.profitAllowanceTicked = false;
    EXPECT_FALSE(PostingRules(r, cal, ctx).FBIG);

    // The acquisition date is just a default for INB_DATUM; a date already entered is kept.
    r.INB_DATUM = D(2025, 4, 1);
    EXPECT_EQ(Text(PostingRules(r, cal, ctx).INB_DATUM), "01.04.2025");
}

TEST(PostingRulesTest, CurrencyAndAllowancesByWindow) {
    const YearCalendar cal = Year2025();
    AssetRecord r = Acquisition("1", 1000, D(2025, 3, 1));
    r.NUTZDAUER = 5;
    r.FBIG = true;
    r.IFB_PROZ = 10;
    r.VORZ_ABSCH = 50;

    // The fields are the window, whether the record is new, the entry mode and the tick for the
    // profit allowance.
    PostingContext correction{EntryWindow::Linear, false, EntryMode::Correction, true};
    AssetRecord posted = PostingRules(r, cal, correction);
    EXPECT_EQ(posted.CURRENCY, "EUR");
    EXPECT_TRUE(posted.INB_DATUM.IsNull());  // filled for new records only
    EXPECT_EQ(posted.VORZ_JAHR, 2025);

    // The degressive window allows neither allowance, so FBIG is cleared despite the tick and
    // IFB_PROZ drops from 10 to 0. INB_DATUM stays empty even though the record is new.
    PostingContext degressiveNew{EntryWindow::Degressive, true, EntryMode::NewEntry, true};
    posted = PostingRules(r, cal, degressiveNew);
    EXPECT_EQ(posted.CURRENCY, "EUR");
    EXPECT_FALSE(posted.FBIG);
    EXPECT_EQ(posted.IFB_PROZ, 0);
    EXPECT_TRUE(posted.INB_DATUM.IsNull());

    PostingContext degressiveCorrection{EntryWindow::Degressive, false, EntryMode::Correction,
                                        false};
    // A correction in this window must not overwrite a currency that the record already has.
    r.CURRENCY = "ATS";
    EXPECT_EQ(PostingRules(r, cal, degressiveCorrection).CURRENCY, "ATS");
}

TEST(PostingRulesTest, SpecialDepreciationWithTheWrongSignIsRefused) {
    const YearCalendar cal = Year2025();
    AssetRecord r = Acquisition("1", 1000, D(2025, 3, 1));
    // The special depreciation must not carry the closing value past zero. With a positive
    // SOND_ABSCH a negative closing value is refused, and with a negative one, as further down, a
    // positive value is.
    r.SOND_ABSCH = 100;
    r.BUCHW_NEU = -50;
    try {
        PostingRules(r, cal, PostingContext{});
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("ABBRUCH\r\n\r\nBuchwert NEU kleiner 0\r\n\r\n(-50,00)"));
    }
    r.SOND_ABSCH = -100;
    r.BUCHW_NEU = 1234.5;
    try {
        PostingRules(r, cal,
                     PostingContext{EntryWindow::Degressive, true, EntryMode::NewEntry, false});
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("ABBRUCH\r\n\r\nBuchwert NEU größer 0\r\n\r\n(1.234,50)"));
    }
    // Changes of existing records are not checked.
    EXPECT_NO_THROW(PostingRules(
        r, cal, PostingContext{EntryWindow::Linear, false, EntryMode::Correction, false}));
}

TEST(PostingRulesTest, PrematureDepreciationNeedsABookValueNotBelowZero) {
    AssetRecord r;
    r.BUCHW_NEU = -0.01;
    try {
        CheckPrematureDepreciationChange(r);
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Buchwert NEU darf nicht kleiner 0 sein"));
    }
    // Zero is the boundary and is allowed; one cent below it is refused.
    r.BUCHW_NEU = 0;
    EXPECT_NO_THROW(CheckPrematureDepreciationChange(r));
}

// ---- assets taken over --------------------------------------------------------------------------

TEST(TakenOverTest, ElapsedHalfYears) {
    const Date start = D(2016, 1, 1);
    // Each half-year that has begun counts in full, including the one of the acquisition:
    // September 2014 to January 2016 gives 3, and 31 December 2015 still gives 1. An acquisition
    // on the start date itself or a missing date gives 0.
    const std::pair<Date, int> cases[] = {
        {D(2014, 3, 15), 4},  {D(2014, 9, 15), 3}, {D(2014, 7, 1), 3},   {D(2014, 6, 30), 4},
        {D(2015, 12, 31), 1}, {D(2016, 1, 1), 0},  {D(2009, 3, 15), 14}, {Date{}, 0},
    };
    for (const auto& [acquired, expected] : cases)
        EXPECT_EQ(ElapsedHalfYears(acquired, start), expected) << acquired.ToGerman();
    // The count ends at the given start, so a year beginning in July 2015 leaves the second half
    // of 2015 out.
    EXPECT_EQ(ElapsedHalfYears(D(2014, 3, 15), D(2015, 7, 1)), 3);
}

TEST(TakenOverTest, HistoryAndPosting) {
    const YearCalendar cal = ComputeYearCalendar(2016, 12, 0, false, D(2017, 1, 15));
    // The take-over date is the last day before the business year, so the history covers
    // everything up to that year and TakenOverPosting adds the amount of the year itself.
    EXPECT_EQ(Text(cal.TakeOverDate()), "31.12.2015");
    struct Case {
        const char* kind;
        double value, life;
        Date acquired;
        int halfYears;
        double planned, opening, accumulated, current, closing;
    };
    // In the first row four half-years at 100 make 400, leaving an opening value of 600. Fourteen
    // would make 1400, so the accumulated amount is capped at 1000 and nothing remains to deduct.
    // With life 3 the exact opening value is 500.005: it is rounded to 500.01 first, and the
    // accumulated 499.99 is the difference, so both always add up to the acquisition value.
    const Case cases[] = {
        {"1", 1000, 5, D(2014, 3, 15), 4, 200, 600, 400, 200, 400},
        {"1", 1000, 5, D(2014, 9, 15), 3, 200, 700, 300, 200, 500},
        {"1", 1000, 5, D(2014, 7, 1), 3, 200, 700, 300, 200, 500},
        {"1", 1000, 5, D(2014, 6, 30), 4, 200, 600, 400, 200, 400},
        {"1", 1000, 5, D(2009, 3, 15), 14, 200, 0, 1000, 0, 0},
        {"1", 1000, 3, D(2014, 9, 15), 3, 333.33, 500.01, 499.99, 333.33, 166.68},  // 500.005
        {"1", 1000, 5, D(2015, 9, 15), 1, 200, 900, 100, 200, 700},
        {"3", 1000, 0, D(2014, 3, 15), 4, 0, 1000, 0, 0, 1000},
        {"5", 800, 1, D(2015, 3, 15), 2, 0, 0, 800, 0, 0},
        {"1", 0, 5, D(2014, 3, 15), 4, 0, 0, 0, 0, 0},
        {"6", 1000, 5, D(2014, 3, 15), 4, 200, 600, 400, 200, 600},  // book value kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.acquired.ToGerman());
        AssetRecord r = Acquisition(c.kind, c.value, c.acquired);
        r.MERKER = "U";
        r.NUTZDAUER = c.life;
        const TakenOverResult history = TakenOverHistory(r, cal);
        EXPECT_EQ(history.halfYears, c.halfYears);
        EXPECT_EQ(history.record.AFA_FOLGE, c.planned);
        EXPECT_EQ(history.record.BUCHW_ALT, c.opening);
        EXPECT_EQ(history.record.AFA_KUM, c.accumulated);
        // Posting builds on the record that TakenOverHistory returned, since it needs the opening
        // value and the planned amount from there. The current amount is capped at the opening
        // value, as the row from 2009 shows.
        const AssetRecord posted = TakenOverPosting(history.record);
        EXPECT_EQ(posted.AFA_BETRAG, c.current);
        EXPECT_EQ(posted.BUCHW_NEU, c.closing);
    }
}

TEST(TakenOverTest, PostingOfTheTakeOverWindowLeavesRemainingLifeEmpty) {
    const YearCalendar cal = ComputeYearCalendar(2016, 12, 0, false, D(2017, 1, 15));
    AssetRecord r = Acquisition("1", 1000, D(2014, 3, 15));
    r.MERKER = "U";
    r.NUTZDAUER = 5;
    r = TakenOverHistory(r, cal).record;
    // TakenOverPosting is not called here, so the current amount of 200 and the closing value of
    // 400 show that PostingRules does this work itself for the take-over window. Unlike a new
    // linear record, this one gets no INB_DATUM and no remaining life.
    const AssetRecord posted = PostingRules(
        r, cal, PostingContext{EntryWindow::TakenOver, true, EntryMode::NewEntry, false});
    EXPECT_EQ(posted.REST_ND, 0.0);
    EXPECT_EQ(posted.AFA_BETRAG, 200.0);
    EXPECT_EQ(posted.BUCHW_NEU, 400.0);
    EXPECT_TRUE(posted.INB_DATUM.IsNull());
}

TEST(TakenOverTest, TypedOpeningValue) {
    AssetRecord r = Acquisition("1", 1000, D(2014, 3, 15));
    // Typing an opening value sets the accumulated amount to the rest, 1000 - 650 = 350. A
    // negative entry is raised to 0, which makes the accumulated amount the whole value.
    r = TakenOverOpeningValue(r, 650);
    EXPECT_EQ(r.BUCHW_ALT, 650.0);
    EXPECT_EQ(r.AFA_KUM, 350.0);
    r = TakenOverOpeningValue(r, -10);
    EXPECT_EQ(r.BUCHW_ALT, 0.0);
    EXPECT_EQ(r.AFA_KUM, 1000.0);
}

// ---- allowances and currency --------------------------------------------------------------------

TEST(AllowanceTest, EligibilityTable) {
    struct Case {
        const char* kind;
        double life;
        EntryMode mode;
        EntryWindow window;
        bool investment, profit;
    };
    // Kind 1 needs a life of at least 4 years for either allowance. Kind 4 gets the profit
    // allowance with life 0, and kind 3 the investment allowance, but for a new entry in the
    // linear window and not in the other modes listed. The take-over window rules out the profit
    // allowance, and the degressive one rules out both.
    const Case cases[] = {
        {"1", 3.99, EntryMode::NewEntry, EntryWindow::Linear, false, false},
        {"1", 4, EntryMode::NewEntry, EntryWindow::Linear, true, true},
        {"2", 10, EntryMode::Correction, EntryWindow::Linear, true, true},
        {"4", 0, EntryMode::NewEntry, EntryWindow::Linear, false, true},
        {"3", 0, EntryMode::NewEntry, EntryWindow::Linear, true, false},
        {"3", 0, EntryMode::Disposal, EntryWindow::Linear, false, false},
        {"3", 0, EntryMode::ChangeLife, EntryWindow::Linear, false, false},
        {"3", 0, EntryMode::ChangeValue, EntryWindow::Linear, false, false},
        {"5", 1, EntryMode::NewEntry, EntryWindow::Linear, false, false},
        {"6", 10, EntryMode::NewEntry, EntryWindow::Linear, false, false},
        {"1", 4, EntryMode::NewEntry, EntryWindow::TakenOver, true, false},
        {"1", 3.99, EntryMode::NewEntry, EntryWindow::TakenOver, false, false},
        {"3", 0, EntryMode::NewEntry, EntryWindow::TakenOver, false, false},
        {"1", 10, EntryMode::NewEntry, EntryWindow::Degressive, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " life " << c.life << " mode "
                     << static_cast<int>(c.mode) << " window " << static_cast<int>(c.window));
        const Allowances a =
            AllowanceEligibility(QString::fromLatin1(c.kind), c.life, c.mode, c.window);
        EXPECT_EQ(a.investment, c.investment);
        EXPECT_EQ(a.profit, c.profit);
    }
}

TEST(AllowanceTest, InvestmentAllowanceIsClearedWhenNotAllowed) {
    AssetRecord r = Acquisition("1", 1000, D(2025, 3, 1));
    r.IFB_PROZ = 10;
    r.NUTZDAUER = 5;
    EXPECT_EQ(ApplyAllowanceEligibility(r, EntryMode::NewEntry, EntryWindow::Linear).IFB_PROZ, 10);
    // Shortening the life below 4 years has to remove a percentage entered earlier, or it would be
    // saved for an asset that no longer qualifies.
    r.NUTZDAUER = 3;
    EXPECT_EQ(ApplyAllowanceEligibility(r, EntryMode::NewEntry, EntryWindow::Linear).IFB_PROZ, 0);
}

TEST(CurrencyTest, SchillingToEuro) {
    // One euro is 13.7603 schillings by the fixed conversion rate. The result is rounded to cents,
    // so one schilling, about 0.0727, becomes 0.07.
    EXPECT_EQ(AtsToEur(137603), 10000.0);
    EXPECT_EQ(AtsToEur(1), 0.07);
    EXPECT_EQ(AtsToEur(-13.7603), -1.0);
}

TEST(EntryModeTest, Captions) {
    EXPECT_EQ(EntryModeCaption(EntryMode::Browse), "Ansicht Anlagegüter");
    // A group number passed in replaces the general text of the browse caption.
    EXPECT_EQ(EntryModeCaption(EntryMode::Browse, "10"), "Ansicht Gruppe [10]");
    EXPECT_EQ(EntryModeCaption(EntryMode::ChangeValue), "Änderung Anschaffungswert");
    EXPECT_EQ(EntryModeCaption(EntryMode::RestoreValue), "Alten Anschaffungsw. einstellen");
    // The number itself is fixed here, so adding or reordering modes must not shift it.
    EXPECT_EQ(static_cast<int>(EntryMode::PrematureDepreciation), 90);
}

}  // namespace
