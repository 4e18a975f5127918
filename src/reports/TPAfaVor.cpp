/*
 * Lays out the depreciation forecast as a landscape report: the assets with the chosen year and
 * the four after it, sums per group, and grand totals either below the list or in a summary
 * section of their own. The constructor does the work in order: page format and head texts, data,
 * sections, then Layout. Detail and sum bands are built once from m_data, while page headers and
 * footers are callbacks, since a header depends on its page. Heads and amounts take their
 * positions from the same column tables, which keeps them aligned.
 */
#include "reports/TPAfaVor.h"

#include "reports/CommonBands.h"
#include "reports/ReportFormat.h"

namespace tavo {

namespace {

constexpr Qt::Alignment kL = Qt::AlignLeft;
constexpr Qt::Alignment kR = Qt::AlignRight;

// The detail's columns; then the year's depreciation and book value, and D2, B2 ... D5, B5.
enum Col { cInv, cName, cDate, cValue, cLife, cYears };
std::vector<ReportColumn> MainColumns() {
    // The date column is as wide as its head "Anschaffung" in the heading font.
    std::vector<ReportColumn> c = {
        {0, 10, kL}, {10, 41, kL}, {51, 18, kL}, {69, 19, kR}, {88, 11, kR}};
    // Ten columns of 18 follow the fixed ones, which end at 99: depreciation at even k, book value
    // at odd k. The last one ends at 99 + 180 = 279.
    for (int k = 0; k < 10; ++k) c.push_back({99.0 + 18.0 * k, 18, kR});
    return c;
}
// Indexed by Col, with cYears as the first of the ten year columns; a column added in the table
// needs its place in the enum too.
const std::vector<ReportColumn> kMain = MainColumns();

// The summary page's columns: group number, name, acquisition value, then per year the
// depreciation and the book value.
std::vector<ReportColumn> SummaryColumns() {
    std::vector<ReportColumn> c = {{0, 10, kL}, {10, 50, kL}, {60, 20, kR}};
    // Year k has its depreciation at index 3 + 2k and its book value at 4 + 2k, so the table ends
    // with index 12.
    for (int k = 0; k < 10; ++k) c.push_back({80.0 + 20.0 * k, 20, kR});
    return c;
}
const std::vector<ReportColumn> kSummary = SummaryColumns();

// A row of sums under labels (one label line in the small font above the amounts).
void AddLabelledSums(BandBuilder& band, const std::vector<ReportColumn>& columns,
                     const std::vector<std::pair<QString, double>>& sums, size_t firstColumn,
                     double y) {
    // Sum i lands in column firstColumn + i, so the list must follow the column order and not run
    // past the table. An empty label still leaves the amount in its column.
    for (size_t i = 0; i < sums.size(); ++i) {
        const ReportColumn& c = columns[firstColumn + i];
        band.Text(c.x, y, c.width, rf::kLine, sums[i].first, kR, rf::kTiny);
        band.Text(c.x, y + rf::kLine, c.width, rf::kLine, FormatMoney(sums[i].second), kR,
                  rf::kDetailBold);
    }
}

}  // namespace

TPAfaVor::TPAfaVor(const ReportParams& params) : m_params(params) {
    m_report.documentName = QStringLiteral("Abschreibungsvorschau");
    m_report.orientation = QPageLayout::Landscape;
    m_report.margins = QMarginsF(7.5, 20, 7.5, 15);
    m_report.alternateShading = params.print.alternateColour;
    // The header callback and the total band read these heads, so they are set before the sections
    // are built and laid out.
    m_yearHeads = ForecastYearHeads(params.year);
    m_dateHeads = ForecastDateHeads(params.year, params.entryLimit, params.client.closingMonth);
    m_data = BuildForecastData(m_params);
    AddMain();
    if (m_params.summary) AddSummary();
    // Comes last, when m_report holds all its sections.
    m_report.Layout();
}

QString TPAfaVor::Title() const {
    return QStringLiteral("Abschreibungsvorschau %1 bis %2")
        .arg(m_params.year)
        .arg(m_params.year + 4);
}

// Serves both sections; summary selects the subtitle, the page text and the column table. The
// asset list words its page by the print style, and only with page numbers enabled, while the
// summary uses the plain label, which a firstPage of 0 blanks.
Band TPAfaVor::Header(const PageInfo& page, bool summary) const {
    const double width = m_report.ContentWidth();
    BandBuilder band(BandRole::PageHeader);
    HeaderBlock h;
    h.firm = m_params.client.firma;
    h.address = m_params.client.addressLines;
    h.tax = ForecastTaxOfficeBlock(m_params.client, m_params.year);
    h.title = Title();
    if (summary) {
        h.subtitles << QStringLiteral("Zusammenstellung");
        h.pageText = PageLabelText(m_params.firstPage, page.page);
    } else if (m_params.withPageNumbers) {
        h.pageText =
            PageVariableText(m_params.print.Style(), m_params.firstPage, page.page, page.pageCount);
    }
    const double top = AddHeaderBlock(band, h, width);
    // Entry n of a head line belongs to column n, so empty strings hold the place of columns
    // without text. A line may end early: the third has no year entries, and in the summary it
    // stays empty.
    std::vector<QStringList> heads(3);
    if (summary) {
        heads[0] << QStringLiteral("GldNr") << QStringLiteral("Gliederungsbezeichnung")
                 << QStringLiteral("Anschaf-");
        heads[1] << QString() << QString() << QStringLiteral("fungswert");
    } else {
        heads[0] << QStringLiteral("InvNr") << QStringLiteral("Anlagegut")
                 << QStringLiteral("Anschaffung") << QStringLiteral("Anschaf-")
                 << QStringLiteral("ND");
        heads[1] << QString() << QString() << QStringLiteral("Datum") << QStringLiteral("fungswert")
                 << QString();
        heads[2] << QString() << QString() << QStringLiteral("Inbetriebn.") << QString()
                 << QStringLiteral("AfA %");
    }
    // Each pass adds two entries to both lines, which keeps the year heads over the depreciation
    // columns and the date heads over the book values.
    for (int k = 0; k < 5; ++k) {
        heads[0] << m_yearHeads[k] << QStringLiteral("Buchwert");
        heads[1] << QString() << m_dateHeads[k];
    }
    AddColumnHeads(band, summary ? kSummary : kMain, heads, top, width);
    return band.Take();
}

Band TPAfaVor::Footer() const {
    return MakePageFooter(FooterDate(m_params), QStringLiteral("alle Werte in EURO"),
                          m_report.ContentWidth());
}

namespace {

// One asset: the year's values and the four projected years, then the kind, the date taken
// into service and the rate, and the residual book value of a disposal.
Band ForecastDetailBand(const ForecastLine& line) {
    const AssetRecord& a = line.asset;
    BandBuilder detail(BandRole::Detail);
    PutText(detail, kMain[cInv], 0, a.INVENT_NR);
    PutText(detail, kMain[cName], 0, a.BEZEICHNUN);
    PutText(detail, kMain[cDate], 0, DateText(a.ZUG_DATUM));
    PutText(detail, kMain[cValue], 0, FormatMoney(a.ANSCH_WERT));
    PutText(detail, kMain[cLife], 0, FormatPattern(a.NUTZDAUER, "##0.0-J"));
    PutText(detail, kMain[cYears], 0, FormatMoney(a.AFA_BETRAG));
    PutText(detail, kMain[cYears + 1], 0, line.ClosingValueText());
    // The chosen year fills the first pair of year columns, so the projected ones start at cYears
    // + 2. The last pass, k = 3, fills cYears + 8 and + 9, the end of the table.
    for (size_t k = 0; k < 4; ++k) {
        PutText(detail, kMain[cYears + 2 + 2 * k], 0, FormatMoney(line.projection.depreciation[k]));
        PutText(detail, kMain[cYears + 3 + 2 * k], 0, FormatMoney(line.projection.bookValue[k]));
    }
    PutText(detail, kMain[cName], 1, line.KindText());
    PutText(detail, kMain[cDate], 1, DateText(a.INB_DATUM));
    PutText(detail, kMain[cLife], 1, FormatPattern(a.AFA_PROZ, "##0.0%"));
    // n is the next free text line and, at the end, the number of lines that sets the band's
    // height: 2, or 3 with a disposal.
    int n = 2;
    if (line.HasDisposalDate()) {
        PutText(detail, kMain[cName], n, QStringLiteral("Restbuchwert"));
        PutText(detail, kMain[cDate], n, DateText(a.ABG_DATUM));
        // The increment sits in the last cell of the line, so all three cells share row 2 and the
        // height then includes it.
        PutText(detail, kMain[cYears + 1], n++, FormatMoney(a.REST_ABSCH));
    }
    detail.AtLeast(n * rf::kLine);
    return detail.Take();
}

// The group's sums under a rule, with a line of residual book values where there are any.
Band ForecastGroupFooter(const ForecastGroup& group, double width) {
    BandBuilder foot(BandRole::GroupFooter);
    // The rule starts at the value column and runs to the right edge, leaving the space above the
    // group name clear.
    foot.Line(kMain[cValue].x, 0.5, width - kMain[cValue].x);
    const ForecastSums& s = group.sums;
    const double y = 1;
    foot.Text(0, y, 69, rf::kLine, GroupFooterName(group.G_BE), kL, rf::kDetailBold);
    // Positions come from the detail's column table, so each sum stands under the amounts it adds
    // up.
    const auto sum = [&](size_t col, double value, double yy) {
        foot.Text(kMain[col].x, yy, kMain[col].width, rf::kLine, FormatMoney(value), kR,
                  rf::kDetailBold);
    };
    sum(cValue, s.ANSCH_WERT, y);
    sum(cYears, s.AFA_BETRAG, y);
    sum(cYears + 1, s.BUCHW_NEU, y);
    for (size_t k = 0; k < 4; ++k) {
        sum(cYears + 2 + 2 * k, s.projected.depreciation[k], y);
        sum(cYears + 3 + 2 * k, s.projected.bookValue[k], y);
    }
    double bottom = y + rf::kLine;
    // bottom moves down only when this line is printed, so other groups get a lower band. The
    // amount stands in the chosen year's book value column, as it does for the single asset.
    if (s.REST_ABSCH != 0) {
        foot.Text(10, bottom, 59, rf::kLine, QStringLiteral("Restbuchwerte"), kL, rf::kDetail);
        sum(cYears + 1, s.REST_ABSCH, bottom);
        bottom += rf::kLine;
    }
    foot.AtLeast(bottom + 2);
    return foot.Take();
}

// The grand totals under the year heads, with the residual book values where there are any.
Band ForecastTotalBand(const ForecastSums& t, const QStringList& yearHeads, double width) {
    BandBuilder band(BandRole::Summary);
    band.Line(0, 1.5, width, 0.3);
    band.Text(0, 3, 60, rf::kLine, QStringLiteral("GESAMTSUMMEN"), kL, rf::kDetailBold);
    // A call of its own, because the useful-life column lies between this value and the year
    // columns and has no sum.
    AddLabelledSums(band, kMain, {{QStringLiteral(" Anschaffungswert "), t.ANSCH_WERT}}, cValue, 3);
    std::vector<std::pair<QString, double>> years = {
        {yearHeads[0], t.AFA_BETRAG}, {QStringLiteral("Buchwert neu "), t.BUCHW_NEU}};
    for (size_t k = 0; k < 4; ++k) {
        // Head 0 went to the chosen year above, so projected year k takes head k + 1. The book
        // value gets an empty label but still needs its entry, or later sums would slide one
        // column left.
        years.emplace_back(yearHeads[static_cast<qsizetype>(k + 1)], t.projected.depreciation[k]);
        years.emplace_back(QString(), t.projected.bookValue[k]);
    }
    AddLabelledSums(band, kMain, years, cYears, 3);
    // The sums start at 3 and take a label line and an amount line; a residual value line goes
    // below them.
    double bottom = 3 + 2 * rf::kLine;
    if (t.REST_ABSCH != 0) {
        band.Text(10, bottom, 59, rf::kLine, QStringLiteral("RESTBUCHWERTE"), kL, rf::kDetailBold);
        band.Text(kMain[cYears + 1].x, bottom, kMain[cYears + 1].width, rf::kLine,
                  FormatMoney(t.REST_ABSCH), kR, rf::kDetailBold);
        bottom += rf::kLine;
    }
    band.AtLeast(bottom + 1);
    return band.Take();
}

}  // namespace

void TPAfaVor::AddMain() {
    ReportSection section;
    // The callbacks live on in m_report and hold this, so the form must stay at the same address
    // for as long as the report is used.
    section.header = [this](const PageInfo& page) { return Header(page, false); };
    section.footer = [this](const PageInfo&) { return Footer(); };
    // Decides for the whole list: without group bands the assets follow one another with neither
    // headings nor group sums.
    const bool groupBands = m_data.GroupBands();
    const double width = m_report.ContentWidth();
    for (size_t g = 0; g < m_data.groups.size(); ++g) {
        const ForecastGroup& group = m_data.groups[g];
        // The first group asks for no new page, as it already opens the section.
        if (groupBands)
            section.bands.push_back(MakeGroupHeader(group.GRUPPEN_NR, group.G_BE, 10,
                                                    m_params.eachGroupNewPage && g > 0));
        for (size_t i = group.first; i < group.first + group.count; ++i)
            section.bands.push_back(ForecastDetailBand(m_data.lines[i]));
        if (groupBands) section.bands.push_back(ForecastGroupFooter(group, width));
    }
    // With a summary, AddSummary prints the grand totals instead, so they appear once.
    if (!m_params.summary)
        section.bands.push_back(ForecastTotalBand(m_data.total, m_yearHeads, width));
    m_report.sections.push_back(std::move(section));
}

void TPAfaVor::AddSummary() {
    ReportSection section;
    section.header = [this](const PageInfo& page) { return Header(page, true); };
    section.footer = [this](const PageInfo&) { return Footer(); };
    for (const ForecastSummaryRow& row : m_data.summary) {
        BandBuilder detail(BandRole::Detail);
        PutText(detail, kSummary[0], 0, row.GRUPPEN_NR.trimmed());
        PutText(detail, kSummary[1], 0, row.G_BE);
        PutText(detail, kSummary[2], 0, FormatMoney(row.G_WERT));
        // Index 0 is the chosen year here, so one loop covers all five years, unlike the asset
        // list, where that year is stored apart from the projection. The last pass fills columns
        // 11 and 12.
        for (size_t k = 0; k < 5; ++k) {
            PutText(detail, kSummary[3 + 2 * k], 0, FormatMoney(row.G_AFA[k]));
            PutText(detail, kSummary[4 + 2 * k], 0, FormatMoney(row.G_BUCH[k]));
        }
        detail.AtLeast(rf::kLine);
        section.bands.push_back(detail.Take());
    }
    const ForecastSummaryRow& t = m_data.summaryTotal;
    BandBuilder band(BandRole::Summary);
    band.Line(0, 1.5, m_report.ContentWidth(), 0.3);
    band.Text(0, 3, 60, rf::kLine, QStringLiteral("GESAMTSUMMEN"), kL, rf::kDetailBold);
    std::vector<std::pair<QString, double>> sums = {
        {QStringLiteral("[ Anschaffungswert ]"), t.G_WERT}};
    // With the acquisition value in front this makes eleven sums, which fill columns 2 to 12 in
    // the order of the table.
    for (size_t k = 0; k < 5; ++k) {
        sums.emplace_back(QStringLiteral("[ %1 ]").arg(m_yearHeads[static_cast<qsizetype>(k)]),
                          t.G_AFA[k]);
        sums.emplace_back(QStringLiteral("[ Buchwert ]"), t.G_BUCH[k]);
    }
    AddLabelledSums(band, kSummary, sums, 2, 3);
    // The offset of the sums, their label and amount lines, and 1 to spare below.
    band.AtLeast(3 + 2 * rf::kLine + 1);
    section.bands.push_back(band.Take());
    m_report.sections.push_back(std::move(section));
}

}  // namespace tavo
