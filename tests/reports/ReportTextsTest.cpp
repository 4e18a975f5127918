// Formats, header texts and the small rules every report form shares.

#include <gtest/gtest.h>

#include "reports/CheckBoxElement.h"
#include "reports/ListZugData.h"
#include "reports/ReportFormat.h"
#include "reports/ReportTexts.h"
#include "reports/RtfText.h"

using namespace tavo;

// The pattern decides the form: a comma switches grouping on, the places after the point set the
// decimals, and trailing characters such as "%" or "-J" are copied as they are. A percent sign
// does not scale the value, so 10 gives "10%".
TEST(ReportFormat, PatternsGiveGermanTexts) {
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    };
    // 12.25 is exactly representable in binary, so it truly tests the half: rounding to the even
    // digit would give 12,2 instead of 12,3.
    const Case cases[] = {
        {1234567.891, "##,###,##0.00", "1.234.567,89"},
        {-1234.5, "##,###,##0.00", "-1.234,50"},
        {0, "##,###,##0.00", "0,00"},
        {0.005, "##,###,##0.00", "0,01"},  // halves away from zero
        {123456789.01, "###,###,##0.00", "123.456.789,01"},
        {12.25, "##0.0", "12,3"},
        {1234.5, "##0.0", "1234,5"},  // no comma in the pattern: no grouping
        {12.5, "##0.00%", "12,50%"},
        {10, "#0%", "10%"},
        {5, "##0.0-J", "5,0-J"},
        {33.333, "##0.0%", "33,3%"},
    };
    // All rows fail on the same source line, so value and pattern are printed to tell which one it
    // was.
    for (const Case& c : cases)
        EXPECT_EQ(FormatPattern(c.value, QString::fromLatin1(c.pattern)),
                  QString::fromUtf8(c.expected))
            << c.value << " " << c.pattern;
}

TEST(ReportFormat, DatesInTheReportsFormats) {
    EXPECT_EQ(DateText(QDate(2016, 3, 5)), "05.03.2016");
    // An empty date gives an empty text, so an asset without a date leaves its column blank.
    EXPECT_EQ(DateText(xbase::Date{}), "");
    EXPECT_EQ(LongDateText(QDate(2016, 12, 31)), "31. Dezember 2016");
    EXPECT_EQ(LongDateText(QDate(2016, 3, 1)), QString::fromUtf8("1. März 2016"));
    // The long form keeps the day without a leading zero, but hour and minute always have two
    // digits: 9:07 becomes "09:07".
    EXPECT_EQ(FooterDateTimeText(QDateTime(QDate(2024, 3, 5), QTime(9, 7))),
              QString::fromUtf8("5. März 2024 - 09:07"));
    EXPECT_EQ(PeriodText(QDate(2015, 7, 1), QDate(2016, 6, 30)), "1. Juli 2015 bis 30. Juni 2016");
}

TEST(ReportTexts, TaxOfficeBlockByYear) {
    ReportClient client;
    client.fiAmt = QStringLiteral("Wien 1/23");
    client.fiNr = QStringLiteral("07");
    client.stnr = QStringLiteral("123/4567");
    client.ref = QStringLiteral("12");
    // 2019: three lines, the first made from "Finanzamt %s".
    const std::vector<TaxOfficeLine> before = {
        {"Finanzamt Wien 1/23", ""}, {"St.Nr.", "07  123/4567"}, {"Team", "12"}};
    // The tax number is made of fiNr and stnr with two blanks between them, here "07" and
    // "123/4567".
    EXPECT_EQ(StandardTaxOfficeBlock(client, 2019), before);
    // 2020: four lines, "Finanzamt Österreich" and then "Dienststelle %s".
    const std::vector<TaxOfficeLine> after = {{QString::fromUtf8("Finanzamt Österreich"), ""},
                                              {"Dienststelle Wien 1/23", ""},
                                              {"St.Nr.", "07  123/4567"},
                                              {"Team", "12"}};
    EXPECT_EQ(StandardTaxOfficeBlock(client, 2020), after);
    // Without a tax office the texts are empty, the labels stay.
    client.fiAmt.clear();
    // The tax number disappears together with the office although fiNr and stnr are still set. The
    // team stays, as it comes from ref.
    const std::vector<TaxOfficeLine> none = {{"", ""}, {"St.Nr.", ""}, {"Team", "12"}};
    EXPECT_EQ(StandardTaxOfficeBlock(client, 2019), none);
}

TEST(ReportTexts, ForecastBlockAndUnitWord) {
    ReportClient client;
    client.fiAmt = QStringLiteral("Linz");
    client.fiNr = QStringLiteral("46");
    client.stnr = QStringLiteral("999/1111");
    client.ref = QStringLiteral("3");
    const auto block2004 = ForecastTaxOfficeBlock(client, 2004);
    // The size is asserted because the lines below index into the block and would read past its
    // end if it were shorter.
    ASSERT_EQ(block2004.size(), 4u);
    EXPECT_EQ(block2004[0].label, QString::fromUtf8("Finanzamt Österreich"));
    EXPECT_EQ(block2004[1].label, "Finanzamt Linz");
    EXPECT_EQ(block2004[2].value, "999/1111");  // STNR alone
    // The label of the last line depends on the year: "Referat" in 2004, "Team" from 2005.
    EXPECT_EQ(block2004[3], (TaxOfficeLine{"Referat", "3"}));
    EXPECT_EQ(ForecastTaxOfficeBlock(client, 2005)[3], (TaxOfficeLine{"Team", "3"}));
    // The second line changes its wording as well: "Finanzamt Linz" for 2004 is "Dienststelle
    // Linz" for 2021.
    EXPECT_EQ(ForecastTaxOfficeBlock(client, 2021)[1].label, "Dienststelle Linz");
    client.fiAmt.clear();
    // Unlike the standard block, which keeps its labels, the forecast block vanishes completely
    // without a tax office.
    EXPECT_TRUE(ForecastTaxOfficeBlock(client, 2016).empty());
}

TEST(ReportTexts, PageLabelsAndPageVariable) {
    // The label is the first number plus the page minus one, so a start at 5 gives 5 + 2 - 1 = 6
    // on the second page. A start of 0, or the switch set to false, gives no label.
    EXPECT_EQ(PageLabelText(5, 1), "Seite : 5");
    EXPECT_EQ(PageLabelText(5, 2), "Seite : 6");
    EXPECT_EQ(PageLabelText(0, 3), "");
    EXPECT_EQ(PageLabelText(1, 3, false), "");
    EXPECT_EQ(PageVariableText(PageNumberStyle::PageNumber, 1, 1, 20), "Seite 1");
    EXPECT_EQ(PageVariableText(PageNumberStyle::PageOfPages, 1, 1, 20), "Seite 1 von 20");
    // The start shifts the total too: page 2 of 20 from 5 on is 5 + 2 - 1 = 6, and the last one is
    // 5 + 20 - 1 = 24.
    EXPECT_EQ(PageVariableText(PageNumberStyle::PageOfPages, 5, 2, 20), "Seite 6 von 24");
    EXPECT_EQ(PageVariableText(PageNumberStyle::None, 1, 1, 20), "");
}

TEST(ReportTexts, NumbersAndDatesOfTheHeads) {
    // Both fields come padded with blanks. The group is trimmed, the number filled with zeros to
    // five digits, and group 999 is left out together with its dash.
    EXPECT_EQ(InventoryNumberText("  5", "   12"), "5-00012");
    EXPECT_EQ(InventoryNumberText("999", "   12"), "00012");
    // The closing day is the last day of the month, including 29 February in a leap year. Month 0
    // counts as December.
    EXPECT_EQ(ClosingDay(2011, 6), QDate(2011, 6, 30));
    EXPECT_EQ(ClosingDay(2012, 2), QDate(2012, 2, 29));
    EXPECT_EQ(ClosingDay(2012, 0), QDate(2012, 12, 31));
    EXPECT_EQ(CurrencyLabel(2001), "ATS");
    EXPECT_EQ(CurrencyLabel(2002), "EUR");
    EXPECT_EQ(GroupFooterName("Maschinen"), "Summe : Maschinen");
}

TEST(AllowanceLayout, IfbFbigAndGfbByYear) {
    struct Case {
        int year, mainYear;
        bool heads, ifbColumns, ifbSum, fbigColumn, currencyHead, registerBox;
        const char* firstHead;
        const char* registerHead;
    };
    // The rows stand on both sides of each change: 2005/2006, 2006/2007, 2019/2020 and 2023/2024.
    // The second row pairs 2006 with the main year 2013 to show that the register head follows the
    // main year, while the column heads follow the year itself.
    const Case cases[] = {
        {2005, 2005, true, true, true, false, true, true, "Investitionsfreibetrag", "IFB"},
        {2006, 2013, true, false, true, true, true, true, "Investitionsfreibetrag", "GFB"},
        {2007, 2007, true, false, false, true, false, true, "Freibetrag für investierte", "IFB"},
        {2019, 2019, true, false, false, true, false, true, "Freibetrag für investierte", "GFB"},
        {2020, 2020, false, false, false, true, true, true, "", "GFB"},
        {2023, 2023, false, false, false, true, true, true, "", "GFB"},
        {2024, 2024, false, false, false, true, true, false, "", ""},
    };
    for (const Case& c : cases) {
        const AllowanceLayout l = AllowanceLayoutFor(c.year, c.mainYear);
        // Names the year in each failure message of this round.
        SCOPED_TRACE(c.year);
        EXPECT_EQ(l.heads, c.heads);
        EXPECT_EQ(l.ifbColumns, c.ifbColumns);
        EXPECT_EQ(l.ifbSum, c.ifbSum);
        EXPECT_EQ(l.fbigColumn, c.fbigColumn);
        EXPECT_EQ(l.currencyHead, c.currencyHead);
        EXPECT_EQ(l.registerBox, c.registerBox);
        // value(0) gives an empty string for an empty list, so the years without heads compare
        // with "" and need no branch of their own.
        EXPECT_EQ(l.headLines.value(0), QString::fromUtf8(c.firstHead));
        EXPECT_EQ(l.registerHead, QString::fromUtf8(c.registerHead));
    }
    EXPECT_EQ(AllowanceLayoutFor(2010, 2010).headLines,
              (QStringList{QString::fromUtf8("Freibetrag für investierte"), "Gewinne - FBiG",
                           QString::fromUtf8("(§10 EStG)")}));
}

TEST(AllowanceLayout, IfbAmountInWholeUnits) {
    // 10 % of 12,345.67 is 1,234.567: 1,234.57 to the cent, printed as 1,235.00.
    EXPECT_DOUBLE_EQ(IfbAmount(10, 12345.67), 1235.00);
    // Rounding a hundredth of the amount to two places is the same as rounding to whole units:
    // 200.00 becomes 2.00 and returns as 200.00, whereas 1,234.57 becomes 12.3457, then 12.35,
    // then 1,235.00.
    EXPECT_DOUBLE_EQ(IfbAmount(20, 1000.00), 200.00);
    EXPECT_DOUBLE_EQ(IfbAmount(0, 5000.00), 0.00);
    EXPECT_DOUBLE_EQ(IfbAmount(9, 1234.00), 111.00);  // 111.06 -> 1.11 -> 111
}

TEST(CheckBoxElement, GlyphsByStyleAndState) {
    using S = CheckBoxStyle;
    using T = CheckState;
    using G = CheckGlyph;
    struct Case {
        S style;
        T state;
        G glyph;
    };
    // The styles differ in the unchecked state: those with a box still draw it empty, the others
    // draw nothing. Grayed gives a filled box even for a style without a box.
    const Case cases[] = {
        {S::CheckmarkAndBox, T::Checked, G::BoxWithCheck},
        {S::XAndBox, T::Checked, G::BoxWithX},
        {S::CheckmarkOnly, T::Checked, G::Check},
        {S::XOnly, T::Checked, G::X},
        {S::CheckmarkAndBox, T::Unchecked, G::EmptyBox},
        {S::XAndBox, T::Unchecked, G::EmptyBox},
        {S::CheckmarkOnly, T::Unchecked, G::None},
        {S::XOnly, T::Unchecked, G::None},
        {S::XOnly, T::Grayed, G::FilledBox},
    };
    // Scoped enums have no stream output, so their numbers are printed to name the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(GlyphOf(c.style, c.state), c.glyph)
            << static_cast<int>(c.style) << "/" << static_cast<int>(c.state);
}

TEST(CheckBoxElement, StateOfTheDataBoundVariant) {
    // By default only true and the text "True" count as checked. A text that matches neither word,
    // such as "J", and a null value fall back to unchecked.
    CheckBoxOptions plain;
    EXPECT_EQ(StateOfValue(xbase::Value(true), plain), CheckState::Checked);
    EXPECT_EQ(StateOfValue(xbase::Value(false), plain), CheckState::Unchecked);
    EXPECT_EQ(StateOfValue(xbase::Value("True"), plain), CheckState::Checked);
    EXPECT_EQ(StateOfValue(xbase::Value("False"), plain), CheckState::Unchecked);
    EXPECT_EQ(StateOfValue(xbase::Value("J"), plain), CheckState::Unchecked);
    EXPECT_EQ(StateOfValue(xbase::Value(), plain), CheckState::Unchecked);

    // With both words empty, the rule changes to filled or not filled: any text checks the box and
    // the empty text leaves it unchecked.
    CheckBoxOptions anyText;
    anyText.booleanTrue.clear();
    anyText.booleanFalse.clear();
    EXPECT_EQ(StateOfValue(xbase::Value("J"), anyText), CheckState::Checked);
    EXPECT_EQ(StateOfValue(xbase::Value(""), anyText), CheckState::Unchecked);

    // Once the third state is allowed, null and unmatched texts are shown as grayed instead of
    // unchecked.
    CheckBoxOptions grayed;
    grayed.allowGrayed = true;
    EXPECT_EQ(StateOfValue(xbase::Value("?"), grayed), CheckState::Grayed);
    EXPECT_EQ(StateOfValue(xbase::Value(), grayed), CheckState::Grayed);

    // A change to grayed is refused when the options do not allow it, and the previous state
    // stays.
    EXPECT_EQ(SetState(CheckState::Checked, CheckState::Grayed, plain), CheckState::Checked);
    EXPECT_EQ(SetState(CheckState::Checked, CheckState::Grayed, grayed), CheckState::Grayed);
}

TEST(RtfText, LetterheadLinesFromRichText) {
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
        "{\\*\\generator Writer;}\\pard\\qc\\b Muster Handels GmbH\\b0\\par "
        "Hauptstra\\'dfe 1\\tab T\\u252?r 3\\line 1010 Wien\\par}";
    EXPECT_EQ(RtfTextLines(rtf),
              (QStringList{"Muster Handels GmbH", QString::fromUtf8("Hauptstraße 1 Tür 3"),
                           "1010 Wien"}));
    // A document without text gives no lines at all, not one empty line.
    EXPECT_TRUE(RtfTextLines("{\\rtf1 }").isEmpty());
}
