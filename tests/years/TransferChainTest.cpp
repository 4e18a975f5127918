// Assets entered in 2020 through the depreciation rules and carried through five year
// transfers: linear, degressive kept every year, degressive switched to linear in 2023.
#include <array>

#include "YearsTestSupport.h"
#include "engine/DepreciationRules.h"
#include "years/YearTransfer.h"

namespace {

using namespace yearstest;
using tavo::AssetRecord;

// The expected amounts of one asset in one year, under the field names of AssetRecord.
struct Values {
    double REST_ND, BUCHW_ALT, AFA_BETRAG, BUCHW_NEU, AFA_FOLGE;
    const char* AFA_ART;
};

// Year 1 as the entry windows post it.
std::vector<AssetRecord> EnteredIn2020() {
    const tavo::YearCalendar cal = tavo::ComputeYearCalendar(2020, 12, 0, false, D(2020, 12, 31));

    AssetRecord linear;
    linear.INVENT_NR = "1";
    linear.GRUPPEN_NR = "  1";
    linear.GRUPPEN_ZE = "1";
    linear.MERKER = "Z";
    linear.AFA_ART = "L";
    linear.ANSCH_WERT = 10000;
    linear.ZUG_DATUM = D(2020, 9, 15);
    // Each rule returns a changed copy that the next one starts from, so the life has to be
    // entered before the posting. Here 10000 over 5 years gives 2000 a year, and the acquisition
    // in September halves the first year to 1000.
    linear = tavo::UsefulLifeEntered(linear, 5, cal, tavo::EntryMode::NewEntry).record;
    linear = tavo::PostingRules(linear, cal, tavo::PostingContext{});

    const auto degressive = [&](const char* number, xbase::Date acquired, double life) {
        AssetRecord d;
        d.INVENT_NR = number;
        d.GRUPPEN_NR = "  1";
        d.GRUPPEN_ZE = "1";
        d.MERKER = "Z";
        d.AFA_ART = "D";
        d.ANSCH_WERT = 10000;
        d.ZUG_DATUM = acquired;
        d = tavo::UsefulLifeEntered(d, life, cal, tavo::EntryMode::NewEntry).record;
        // The rate must be applied before the posting. 30 percent of 10000 is 3000 for the asset
        // acquired in March and half of that, 1500, for the one acquired in September.
        d = tavo::DegressiveFirstYear(d, 30, cal);
        tavo::PostingContext ctx;
        ctx.window = tavo::EntryWindow::Degressive;
        return tavo::PostingRules(d, cal, ctx);
    };
    // The order fixes the columns of the expected values: linear, kept degressive, switched.
    return {linear, degressive("2", D(2020, 3, 1), 10), degressive("3", D(2020, 9, 1), 8)};
}

class TransferChainTest : public YearsEnv {};

TEST_F(TransferChainTest, FiveYearsToTheCent) {
    MakeYear(2020, EnteredIn2020());

    // Per year: the linear asset, the kept degressive one, the one switched in 2023.
    const std::vector<std::array<Values, 3>> expected = {
        {{{5, 0, 1000, 9000, 2000, "L"},
          {10, 0, 3000, 7000, 2100, "D"},
          {8, 0, 1500, 8500, 2550, "D"}}},
        {{{4, 9000, 2000, 7000, 2000, "L"},
          {9, 7000, 2100, 4900, 1470, "D"},
          {7, 8500, 2550, 5950, 1785, "D"}}},
        {{{3, 7000, 2000, 5000, 2000, "L"},
          {8, 4900, 1470, 3430, 1029, "D"},
          {6, 5950, 1785, 4165, 1249.50, "D"}}},
        {{{2, 5000, 2000, 3000, 2000, "L"},
          {7, 3430, 1029, 2401, 720.30, "D"},
          {5, 4165, 833, 3332, 833, "X"}}},
        {{{1, 3000, 2000, 1000, 2000, "L"},
          {6, 2401, 720.30, 1680.70, 504.21, "D"},
          {4, 3332, 833, 2499, 833, "X"}}},
        {{{0, 1000, 1000, 0, 2000, "L"},
          {5, 1680.70, 504.21, 1176.49, 352.95, "D"},
          {3, 2499, 833, 1666, 833, "X"}}},
    };
    // The accumulated depreciation of the linear asset: 0 in the year after acquisition.
    const double accumulated[] = {0, 0, 5000, 7000, 9000, 10000};
    // The answers to the degressive question, per transfer (the switched one is not asked).
    const std::vector<std::deque<tavo::YesNoAll>> answers = {
        {tavo::YesNoAll::Yes, tavo::YesNoAll::Yes},
        {tavo::YesNoAll::Yes, tavo::YesNoAll::Yes},
        {tavo::YesNoAll::Yes, tavo::YesNoAll::No},
        {tavo::YesNoAll::Yes},
        {tavo::YesNoAll::Yes}};

    // 2020 is only checked as entered. Each later year is first produced by a transfer from the
    // year before, so an error in one year carries on into all that follow.
    for (int year = 2020; year <= 2025; ++year) {
        const size_t i = static_cast<size_t>(year - 2020);
        if (year > 2020) {
            tavo::TransferRequest r = TransferOf(year - 1);
            r.today = D(year, 1, 1);
            tavo::YearTransfer::CheckPreconditions(r);
            tavo::YearTransfer t(r, disk);
            FakePrompt prompt;
            // The first transfer, into 2021, takes answers[0]. The "No" is therefore given on the
            // way into 2023: the third asset then spreads its opening value of 4165 over the 5
            // years left, 833 a year, and becomes "X".
            prompt.allAnswers = answers[i - 1];
            FakeProgress progress;
            // A transfer has to be confirmed before it is run, and without a finished one there is
            // no next year to check.
            ASSERT_EQ(t.ConfirmOk(prompt), tavo::YearTransfer::Confirmation::Run);
            ASSERT_EQ(t.Run(prompt, progress), tavo::YearTransfer::Outcome::Done);
            // Catches a question too many or too few, such as one about an asset that has already
            // been switched.
            EXPECT_EQ(prompt.questions.size(), answers[i - 1].size()) << year;
        }
        const auto assets = Assets(year);
        ASSERT_EQ(assets.size(), 3u) << year;
        for (size_t k = 0; k < 3; ++k) {
            // In the last year the linear asset writes off only the 1000 still left, not its
            // yearly 2000, so the closing value ends at 0.
            const Values& v = expected[i][k];
            const AssetRecord& a = assets[k];
            const std::string where = std::to_string(year) + " asset " + std::to_string(k + 1);
            // The stored amounts are compared exactly, since they are expected to be rounded to
            // the cent: 30 percent of 1176.49 is 352.947 and is stored as 352.95.
            EXPECT_EQ(a.REST_ND, v.REST_ND) << where;
            EXPECT_EQ(a.BUCHW_ALT, v.BUCHW_ALT) << where;
            EXPECT_EQ(a.AFA_BETRAG, v.AFA_BETRAG) << where;
            EXPECT_EQ(a.BUCHW_NEU, v.BUCHW_NEU) << where;
            EXPECT_EQ(a.AFA_FOLGE, v.AFA_FOLGE) << where;
            EXPECT_EQ(a.AFA_ART, v.AFA_ART) << where;
            EXPECT_EQ(a.MERKER, year == 2020 ? "Z" : "L") << where;
            if (year > 2020) {
                // The subtraction here is not rounded, hence the tolerance. 2020 is left out
                // because an asset acquired in that year has an opening value of 0.
                EXPECT_NEAR(a.BUCHW_NEU, a.BUCHW_ALT - a.AFA_BETRAG, 0.001) << where;
            }
        }
        // From 2022 on this is cost less closing value: 10000 - 5000 = 5000.
        EXPECT_EQ(assets[0].AFA_KUM, accumulated[i]) << year;
    }
    EXPECT_EQ(MasterText("LAST_YEAR"), "2025");
}

}  // namespace
