// The layout pass of the banded report framework: pagination, page breaks, bands kept
// together, alternate shading and the page count known to every page header.

#include <gtest/gtest.h>

#include "reports/BandedReport.h"

using namespace tavo;

namespace {

Band Detail(double height, const QString& text) {
    BandBuilder b(BandRole::Detail, height);
    b.Text(0, 0, 50, height, text);
    return b.Take();
}

// A portrait report (content 262 mm high) with a 20 mm header that prints "page/count" and a
// 10 mm footer: 232 mm remain for the bands.
BandedReport MakeReport() {
    BandedReport r;
    r.margins = QMarginsF(25, 20, 10, 15);
    ReportSection s;
    s.header = [](const PageInfo& p) {
        BandBuilder b(BandRole::PageHeader, 20);
        b.Text(0, 0, 50, 5, QStringLiteral("%1/%2").arg(p.page).arg(p.pageCount));
        return b.Take();
    };
    s.footer = [](const PageInfo&) { return BandBuilder(BandRole::PageFooter, 10).Take(); };
    r.sections.push_back(std::move(s));
    return r;
}

}  // namespace

TEST(BandedReport, PagesFillUpAndEveryHeaderKnowsTheCount) {
    BandedReport r = MakeReport();
    for (int i = 0; i < 100; ++i) r.sections[0].bands.push_back(Detail(5, QString::number(i)));
    r.Layout();
    // 232 / 5 = 46 bands per page: 46 + 46 + 8.
    ASSERT_EQ(r.PageCount(), 3);
    EXPECT_EQ(r.Pages()[0].bands.size(), 46u);
    EXPECT_EQ(r.Pages()[2].bands.size(), 8u);
    EXPECT_DOUBLE_EQ(r.Pages()[0].bands.front().y, 40);  // top margin + header
    EXPECT_EQ(r.PageTexts(0).front(), "1/3");
    EXPECT_EQ(r.PageTexts(2).front(), "3/3");
    EXPECT_EQ(r.PageTexts(1).at(1), "46");
}

TEST(BandedReport, PageBreaksAndBandsKeptWithTheNext) {
    BandedReport r = MakeReport();
    auto& bands = r.sections[0].bands;
    for (int i = 0; i < 45; ++i) bands.push_back(Detail(5, "a"));
    // A group header on the last 5 mm of the page moves on with its first detail.
    BandBuilder head(BandRole::GroupHeader, 5);
    head.Text(0, 0, 50, 5, "Gruppe 2").KeepWithNext();
    bands.push_back(head.Take());
    bands.push_back(Detail(5, "b"));
    // A band that asks for a new page gets one, but not on a page that is still empty.
    BandBuilder next(BandRole::GroupHeader, 5);
    next.Text(0, 0, 50, 5, "Gruppe 3").NewPageBefore();
    bands.push_back(next.Take());
    r.Layout();
    ASSERT_EQ(r.PageCount(), 3);
    EXPECT_EQ(r.Pages()[0].bands.size(), 45u);
    EXPECT_EQ(r.PageTexts(1).at(1), "Gruppe 2");
    EXPECT_EQ(r.PageTexts(2).at(1), "Gruppe 3");

    BandedReport first = MakeReport();
    BandBuilder only(BandRole::GroupHeader, 5);
    first.sections[0].bands.push_back(only.NewPageBefore().Take());
    first.Layout();
    EXPECT_EQ(first.PageCount(), 1);
}

TEST(BandedReport, EverySecondDetailIsShadedAndGroupsStartPlain) {
    BandedReport r = MakeReport();
    auto& bands = r.sections[0].bands;
    for (int i = 0; i < 3; ++i) bands.push_back(Detail(4, "x"));
    bands.push_back(BandBuilder(BandRole::GroupFooter, 4).Take());
    bands.push_back(BandBuilder(BandRole::GroupHeader, 4).Take());
    for (int i = 0; i < 2; ++i) bands.push_back(Detail(4, "y"));
    r.alternateShading = true;
    r.Layout();
    std::vector<bool> shaded;
    for (const auto& placed : r.Pages()[0].bands) shaded.push_back(placed.shaded);
    EXPECT_EQ(shaded, (std::vector<bool>{false, true, false, false, false, false, true}));

    r.alternateShading = false;
    r.Layout();
    for (const auto& placed : r.Pages()[0].bands) EXPECT_FALSE(placed.shaded);
}

TEST(BandedReport, SectionsStartNewPagesAndAnEmptyReportHasOneBlankPage) {
    BandedReport r = MakeReport();
    r.sections[0].bands.push_back(Detail(5, "a"));
    ReportSection second;
    second.bands.push_back(Detail(5, "b"));
    r.sections.push_back(std::move(second));
    r.Layout();
    ASSERT_EQ(r.PageCount(), 2);
    EXPECT_EQ(r.Pages()[1].section, 1);
    EXPECT_DOUBLE_EQ(r.Pages()[1].bands.front().y, 20);  // no header: right at the margin

    BandedReport empty;
    EXPECT_TRUE(empty.IsEmpty());
    empty.Layout();
    EXPECT_EQ(empty.PageCount(), 1);
}

TEST(BandedReport, PageSizesAndMargins) {
    BandedReport r;
    EXPECT_EQ(r.PageSize(), QSizeF(210, 297));
    EXPECT_DOUBLE_EQ(r.ContentWidth(), 175);
    r.orientation = QPageLayout::Landscape;
    r.margins = QMarginsF(7.5, 20, 7.5, 15);
    EXPECT_EQ(r.PageSize(), QSizeF(297, 210));
    EXPECT_DOUBLE_EQ(r.ContentWidth(), 282);
    EXPECT_EQ(r.PageLayout().orientation(), QPageLayout::Landscape);
}
