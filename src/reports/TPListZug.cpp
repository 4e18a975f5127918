/*
 * Builds the whole printed asset report while the form is being constructed: the constructor
 * fetches the data, turns it into sections of finished bands and lays the report out last. Each
 * section also carries header and footer functions that take a page and return its bands. Apart
 * from the cover sheet's, these functions hold the form's own address, so the form must stay where
 * it was built for as long as the report is in use. Heads, details and sums take their x positions
 * from shared column tables, which keeps them aligned down the page.
 */
#include "reports/TPListZug.h"

#include <QFile>

#include "reports/CommonBands.h"
#include "reports/ReportFormat.h"
#include "reports/RtfText.h"
#include "store/FileUtil.h"

namespace tavo {

namespace {

constexpr Qt::Alignment kL = Qt::AlignLeft;
constexpr Qt::Alignment kR = Qt::AlignRight;
constexpr Qt::Alignment kC = Qt::AlignHCenter;

// The register's columns.
enum RegCol { rInv, rName, rDate, rValue, rLife, rOpen, rRate, rAmount, rClose, rBox };
// Entries stand in enum order because the columns are looked up by enum value, so enum and table
// have to change together. All three tables end at 175, here 169 + 6, which is what a 210 mm wide
// page leaves after the side margins of 25 and 10.
const std::vector<ReportColumn> kRegister = {
    {0, 11, kL},  {11, 45, kL},  {56, 15, kL},  {71, 20, kR},  {91, 8, kR},
    {99, 19, kR}, {118, 11, kR}, {129, 19, kR}, {148, 20, kR}, {169, 6, kC}};

// The summary page's columns.
enum SumCol { sNr, sName, sValue, sNew, sOpen, sAmount, sClose };
const std::vector<ReportColumn> kSummary = {{0, 10, kL},  {10, 51, kL},  {61, 22, kR},
                                            {83, 22, kR}, {105, 22, kR}, {127, 24, kR},
                                            {151, 24, kR}};

// The acquisition list's columns.
enum ZugCol { zInv, zName, zDate, zValue, zLife, zAmount, zPercent, zIfb };
// The last two columns belong to the allowance. Their heads and contents depend on the year's
// layout, and they stay blank where that layout asks for neither.
const std::vector<ReportColumn> kAcquisition = {{0, 14, kL},   {14, 50, kL},  {64, 16, kL},
                                                {80, 22, kR},  {102, 10, kR}, {112, 22, kR},
                                                {136, 12, kR}, {148, 27, kR}};

// A list of labelled totals ("[ Anschaffungswert ]  1.234,56"), one per line, framed, under a
// bold caption.
Band TotalsBand(const QString& caption, const std::vector<std::pair<QString, double>>& totals,
                double labelX, double amountX, double amountWidth) {
    BandBuilder band(BandRole::Summary);
    double y = 3;
    // y is not advanced after the caption, so the caption shares a line with the first label. It
    // is 50 wide, so labelX must not be below 50; the callers pass 56, 61 and 64.
    band.Text(0, y, 50, rf::kLine, caption, kL, rf::kDetailBold);
    for (const auto& [label, amount] : totals) {
        band.Text(labelX, y, amountX - labelX, rf::kLine, label, kL, rf::kDetail);
        band.Text(amountX, y, amountWidth, rf::kLine, FormatMoney(amount), kR, rf::kDetailBold);
        y += rf::kLine;
    }
    // The rule runs from the left edge to the right end of the amounts, for the register 148 + 20
    // = 168. It lies in the 3 units kept free above the first line.
    band.Line(0, 1.5, amountX + amountWidth, 0.3);
    band.AtLeast(y + 1);
    return band.Take();
}

}  // namespace

TPListZug::TPListZug(const ReportParams& params)
    : m_params(params), m_allowance(AllowanceLayoutFor(params.year, params.mainYear)) {
    m_report.documentName = QStringLiteral("Anlagenverzeichnis");
    m_report.orientation = QPageLayout::Portrait;
    m_report.margins = QMarginsF(25, 20, 10, 15);
    m_report.alternateShading = params.print.alternateColour;

    // This has to come before the build: building the register writes the new group totals to the
    // same table, and clearing afterwards would wipe them. It also runs for choice 1, where no
    // register is built to fill them again.
    ClearRegisterTotals(m_params);
    // Choice 2 sets both flags. A value other than 0, 1 or 2 sets neither, so no data is fetched
    // and only the cover sheet can be added.
    const bool withRegister = params.standardChoice == 0 || params.standardChoice == 2;
    const bool withAcquisitions = params.standardChoice == 1 || params.standardChoice == 2;
    if (withRegister) m_register = BuildRegisterData(m_params);
    if (withAcquisitions) m_acquisitions = BuildAcquisitionData(m_params);

    if (params.coverSheet) AddCoverSheet();
    // AddRegister and AddSummary read m_register without a check, and AddAcquisitions does the
    // same with m_acquisitions. These conditions must therefore match those of the builds above.
    // The order of the calls is the order of the sections.
    if (withRegister) {
        AddRegister();
        if (params.summary) AddSummary();
    }
    if (withAcquisitions) AddAcquisitions();
    // Layout works on the sections collected so far, so it has to follow the last of them.
    m_report.Layout();
}

bool TPListZug::HasData() const {
    // If both lists were built, the register alone decides: an empty register gives false even
    // when there are acquisitions. With neither list built the result is false too.
    if (m_register) return !m_register->lines.empty();
    return m_acquisitions && !m_acquisitions->lines.empty();
}

QString TPListZug::RegisterTitle() const {
    return QStringLiteral("Anlagenverzeichnis zum ") + LongDateText(m_params.yearEnd);
}

QString TPListZug::AcquisitionTitle() const {
    return QStringLiteral("Anlagenzugänge  ") + PeriodText(m_params.yearStart, m_params.yearEnd);
}

QStringList TPListZug::Letterhead() const {
    // Directory and file name are joined without a separator, so clientDirectory has to end with
    // one.
    const QString path = ResolvePath(m_params.client.clientDirectory +
                                     QStringLiteral("ORVO%1.RTF").arg(m_params.client.number));
    QFile file(path);
    // A file that exists but cannot be opened is treated like a missing one and gives the firm and
    // address lines. A file that opens is used even if its text yields no lines.
    if (file.exists() && file.open(QIODevice::ReadOnly)) return RtfTextLines(file.readAll());
    QStringList lines{m_params.client.firma};
    lines += m_params.client.addressLines;
    return lines;
}

HeaderBlock TPListZug::CommonHeader(const QString& title, const PageInfo& page,
                                    bool hideEmptyTax) const {
    HeaderBlock h;
    h.firm = m_params.client.firma;
    h.address = m_params.client.addressLines;
    // h.tax keeps its default only if the caller wants it hidden and fiAmt is blank, spaces
    // counting as blank. The register passes true; the summary and acquisition pages pass false
    // and so fill the block in either case.
    if (!(hideEmptyTax && m_params.client.fiAmt.trimmed().isEmpty()))
        h.tax = StandardTaxOfficeBlock(m_params.client, m_params.year);
    h.title = title;
    h.pageText = PageLabelText(m_params.firstPage, page.page, m_params.withPageNumbers);
    return h;
}

Band TPListZug::Footer() const {
    return MakePageFooter(FooterDate(m_params), QString(), m_report.ContentWidth());
}

void TPListZug::AddCoverSheet() {
    const double width = m_report.ContentWidth();
    const double area =
        m_report.PageSize().height() - m_report.margins.top() - m_report.margins.bottom();
    ReportSection section;
    BandBuilder band(BandRole::Title);
    // On an A4 page the area is 297 - 20 - 15 = 262, so the title starts at 131 - 8 = 123. Being 9
    // high, it ends just past the middle.
    const double middle = area / 2 - 8;
    band.Text(0, middle, width * 0.6, 9,
              QStringLiteral("Anlagenverzeichnis  %1").arg(m_params.year), kL,
              ReportFont{16, true, false});
    // The tax office block starts 4 above the title, at 119 on A4. Without a tax office the title
    // stands alone.
    if (!m_params.client.fiAmt.trimmed().isEmpty())
        AddTaxOfficeBlock(band, StandardTaxOfficeBlock(m_params.client, m_params.year), width,
                          middle - 4);
    band.AtLeast(area / 2);
    section.bands.push_back(band.Take());
    const QStringList letterhead = Letterhead();
    // The letterhead is printed as the page footer, apart from the title band. Both locals are
    // captured by value because the function runs after this method has returned. The text lines
    // fall at 2, 6, 10 and so on below the rule.
    section.footer = [letterhead, width](const PageInfo&) {
        BandBuilder footer(BandRole::PageFooter);
        footer.Line(0, 0, width, 0.3);
        double y = 2;
        for (const QString& line : letterhead) {
            footer.Text(0, y, width, 4, line, kL, rf::kAddress);
            y += 4;
        }
        return footer.Take();
    };
    m_report.sections.push_back(std::move(section));
}

Band TPListZug::RegisterHeader(const PageInfo& page) const {
    const double width = m_report.ContentWidth();
    BandBuilder band(BandRole::PageHeader);
    // The returned y is where the column heads start, so they move with the height of the header
    // block.
    const double top = AddHeaderBlock(band, CommonHeader(RegisterTitle(), page, true), width);
    const QString cur = CurrencyLabel(m_params.year);
    // Closing values are dated by entryLimit, while the title names yearEnd. The two lower rows
    // have nine entries for ten columns, since the last column has a head in the first row only.
    const std::vector<QStringList> heads = {
        {QStringLiteral("InvNr"), QStringLiteral("Anlagegut"), QStringLiteral("Zug.Datum"),
         QStringLiteral("Anschaf-"), QStringLiteral("ND"), QStringLiteral("Buchwert"), QString(),
         QString(), QStringLiteral("Buchwert"), m_allowance.registerHead},
        {QString(), QString(), QString(), QStringLiteral("fungswert"), QString(),
         DateText(m_params.yearStart), QStringLiteral("%"), QStringLiteral("Betrag"),
         DateText(m_params.entryLimit)},
        {QString(), QString(), QString(), cur, QString(), cur, QString(), cur, cur}};
    AddColumnHeads(band, kRegister, heads, top, width);
    // "Abschreibung" spans the rate and the amount.
    const double left = kRegister[rRate].x;
    // The text is 129 + 19 - 118 = 30 wide and sits in the first head row. The table above leaves
    // that row empty for both columns; an entry there would be overprinted.
    band.Text(left, top, kRegister[rAmount].x + kRegister[rAmount].width - left, rf::kHeadLine,
              QStringLiteral("Abschreibung"), kC, rf::kHead);
    return band.Take();
}

namespace {

// The group's sums under a rule, with a line of residual book values where there are any.
Band RegisterGroupFooter(const RegisterGroup& group) {
    BandBuilder foot(BandRole::GroupFooter);
    // The rule covers the value column to the closing column, 71 to 168, and the group name has
    // the 71 units to the left of it.
    foot.Line(kRegister[rValue].x, 0.5,
              kRegister[rClose].x + kRegister[rClose].width - kRegister[rValue].x);
    const double y = 1;
    foot.Text(0, y, 71, rf::kLine, GroupFooterName(group.G_BE), kL, rf::kDetailBold);
    // The place comes from the column table, so the sums stay under the detail amounts when a
    // column is moved.
    const auto sum = [&](int col, double value, double yy) {
        const auto& c = kRegister[static_cast<size_t>(col)];
        foot.Text(c.x, yy, c.width, rf::kLine, FormatMoney(value), kR, rf::kDetailBold);
    };
    sum(rValue, group.sums.ANSCH_WERT, y);
    sum(rOpen, group.sums.BUCHW_ALT, y);
    sum(rAmount, group.sums.AFA_BETRAG, y);
    sum(rClose, group.sums.CALC_BUCHW_NEU, y);
    double bottom = y + rf::kLine;
    // Any value other than zero, negative ones included, adds a second line. bottom moves down
    // with it, so the band height always includes the lines actually printed.
    if (group.sums.REST_ABSCH != 0) {
        foot.Text(11, bottom, 60, rf::kLine, QStringLiteral("Restbuchwerte"), kL, rf::kDetail);
        sum(rClose, group.sums.REST_ABSCH, bottom);
        bottom += rf::kLine;
    }
    foot.AtLeast(bottom + 2);
    return foot.Take();
}

Band RegisterTotalsBand(const RegisterSums& total) {
    std::vector<std::pair<QString, double>> totals = {
        {QStringLiteral("[ Anschaffungswert ]"), total.ANSCH_WERT},
        {QStringLiteral("[ Buchwert alt ]"), total.BUCHW_ALT},
        {QStringLiteral("[ AfA-Betrag ]"), total.AFA_BETRAG},
        {QStringLiteral("[ Buchwert neu ]"), total.CALC_BUCHW_NEU}};
    if (total.REST_ABSCH != 0)
        totals.emplace_back(QStringLiteral("RESTBUCHWERTE"), total.REST_ABSCH);
    // Labels start at the date column, and all amounts are stacked in the closing column,
    // whichever column they were summed from. Each label thus has 148 - 56 = 92 units.
    return TotalsBand(QStringLiteral("GESAMTSUMMEN"), totals, kRegister[rDate].x,
                      kRegister[rClose].x, kRegister[rClose].width);
}

}  // namespace

// One asset: its values on the first line, then the supplier, the kind, the residual book
// value of a disposal and the earlier acquisition value, each on a line of its own.
Band TPListZug::RegisterDetail(const RegisterLine& line) const {
    const AssetRecord& a = line.asset;
    BandBuilder detail(BandRole::Detail);
    PutText(detail, kRegister[rInv], 0, a.INVENT_NR);
    PutText(detail, kRegister[rName], 0, a.BEZEICHNUN);
    PutText(detail, kRegister[rDate], 0, DateText(a.ZUG_DATUM));
    PutText(detail, kRegister[rValue], 0, FormatMoney(a.ANSCH_WERT));
    PutText(detail, kRegister[rLife], 0, FormatPattern(a.NUTZDAUER, "##0.0"));
    PutText(detail, kRegister[rOpen], 0, line.OpeningValueText(m_params.yearStart));
    PutText(detail, kRegister[rRate], 0, FormatPattern(line.RateValue(), "##0.00%"));
    PutText(detail, kRegister[rAmount], 0, FormatMoney(a.AFA_BETRAG));
    PutText(detail, kRegister[rClose], 0, line.ClosingValueText());
    // The box and the head of its column come from the same allowance layout. In years without the
    // box the column stays empty, whatever FBIG holds.
    if (m_allowance.registerBox) {
        const auto& c = kRegister[rBox];
        detail.CheckBox(
            c.x, 0, c.width, rf::kLine,
            GlyphOf(CheckBoxStyle::XAndBox, a.FBIG ? CheckState::Checked : CheckState::Unchecked),
            6);
    }
    int n = 1;
    const bool supplier = m_params.withSupplier && !a.FIRMA.isEmpty();
    if (supplier) PutText(detail, kRegister[rName], n++, a.FIRMA);
    if (!line.KindText().isEmpty()) PutText(detail, kRegister[rName], n++, line.KindText());
    if (line.Disposed()) {
        PutText(detail, kRegister[rName], n, QStringLiteral("Restbuchwert"));
        PutText(detail, kRegister[rDate], n, DateText(a.ABG_DATUM));
        // Only the last text of an entry advances n, which keeps the label, the date and the
        // amount on one line.
        PutText(detail, kRegister[rClose], n++, FormatMoney(a.REST_ABSCH));
    }
    // The earlier value is printed only if no supplier line was. An asset with a FIRMA therefore
    // shows it when withSupplier is off and loses it when withSupplier is on.
    if (a.ANSCH_OLD != 0 && !supplier) {
        PutText(detail, kRegister[rName], n, line.EarlierValueLabel());
        PutText(detail, kRegister[rValue], n++, FormatMoney(a.ANSCH_OLD));
    }
    detail.AtLeast(n * rf::kLine);
    return detail.Take();
}

void TPListZug::AddRegister() {
    const RegisterData& data = *m_register;
    ReportSection section;
    section.header = [this](const PageInfo& page) { return RegisterHeader(page); };
    section.footer = [this](const PageInfo&) { return Footer(); };
    const bool groupBands = data.GroupBands();
    for (size_t g = 0; g < data.groups.size(); ++g) {
        const RegisterGroup& group = data.groups[g];
        // The first group never asks for a new page, so eachGroupNewPage breaks only between
        // groups.
        if (groupBands)
            section.bands.push_back(MakeGroupHeader(group.GRUPPEN_NR, group.G_BE, 11,
                                                    m_params.eachGroupNewPage && g > 0));
        for (size_t i = group.first; i < group.first + group.count; ++i)
            section.bands.push_back(RegisterDetail(data.lines[i]));
        if (groupBands) section.bands.push_back(RegisterGroupFooter(group));
    }
    // With the summary switched on, the grand totals close the summary section instead. Without it
    // this band is added even if the register has no lines.
    if (!m_params.summary) section.bands.push_back(RegisterTotalsBand(data.total));
    m_report.sections.push_back(std::move(section));
}

Band TPListZug::SummaryHeader(const PageInfo& page) const {
    const double width = m_report.ContentWidth();
    BandBuilder band(BandRole::PageHeader);
    HeaderBlock h = CommonHeader(RegisterTitle(), page, false);
    // Subtitles have to be in the block before AddHeaderBlock draws it and returns the start of
    // the column heads.
    h.subtitles << QStringLiteral("Zusammenstellung");
    const double top = AddHeaderBlock(band, h, width);
    const QString cur = CurrencyLabel(m_params.year);
    const std::vector<QStringList> heads = {
        {QStringLiteral("GrpNr"), QStringLiteral("Gruppenbezeichnung"), QStringLiteral("Anschaf-"),
         QStringLiteral("Neuzugang"), QStringLiteral("Buchwert"), QStringLiteral("Abschreibung"),
         QStringLiteral("Buchwert")},
        {QString(), QString(), QStringLiteral("fungswert"), QString::number(m_params.year),
         DateText(m_params.yearStart), QStringLiteral("Betrag"), DateText(m_params.entryLimit)},
        {QString(), QString(), cur, cur, cur, cur, cur}};
    AddColumnHeads(band, kSummary, heads, top, width);
    return band.Take();
}

void TPListZug::AddSummary() {
    const RegisterData& data = *m_register;
    ReportSection section;
    section.header = [this](const PageInfo& page) { return SummaryHeader(page); };
    section.footer = [this](const PageInfo&) { return Footer(); };
    // Premature depreciation is shown up to 2019. From 2020 on G_VORZ is left out of both the rows
    // and the totals, even if it is not zero.
    const bool withPremature = m_params.year < 2020;
    for (const SummaryRow& row : data.summary) {
        BandBuilder detail(BandRole::Detail);
        PutText(detail, kSummary[sNr], 0, row.GRUPPEN_NR.trimmed());
        PutText(detail, kSummary[sName], 0, row.G_BE);
        PutText(detail, kSummary[sValue], 0, FormatMoney(row.G_WERT));
        // A group without new acquisitions gets an empty cell here, while the other amounts are
        // formatted even when zero.
        if (row.G_WERT_NEU != 0) PutText(detail, kSummary[sNew], 0, FormatMoney(row.G_WERT_NEU));
        PutText(detail, kSummary[sOpen], 0, FormatMoney(row.G_BUCH_ALT));
        PutText(detail, kSummary[sAmount], 0, FormatMoney(row.G_AFA));
        PutText(detail, kSummary[sClose], 0, FormatMoney(row.G_BUCH_NEU));
        // n counts lines as in RegisterDetail. A row with both extra amounts takes three lines in
        // 2019 and two in 2020, where the premature line is dropped.
        int n = 1;
        if (row.G_REST != 0) {
            PutText(detail, kSummary[sName], n, QStringLiteral("Restbuchwert"));
            PutText(detail, kSummary[sClose], n++, FormatMoney(row.G_REST));
        }
        if (withPremature && row.G_VORZ != 0) {
            PutText(detail, kSummary[sName], n, QStringLiteral("Vorzeitige Abschreibung"));
            PutText(detail, kSummary[sAmount], n++, FormatMoney(row.G_VORZ));
        }
        detail.AtLeast(n * rf::kLine);
        section.bands.push_back(detail.Take());
    }
    // The totals come ready from the data and are not added up from the rows above, so leaving out
    // a row in the loop would not change them.
    const SummaryRow& t = data.summaryTotal;
    std::vector<std::pair<QString, double>> totals = {
        {QStringLiteral("[ Anschaffungswert ]"), t.G_WERT},
        {QStringLiteral("[ Buchwert alt ]"), t.G_BUCH_ALT},
        {QStringLiteral("[ AfA-Betrag ]"), t.G_AFA},
        {QStringLiteral("[ Buchwert neu ]"), t.G_BUCH_NEU},
        {QStringLiteral("[ Zugänge ]"), t.G_WERT_NEU}};
    if (t.G_REST != 0) totals.emplace_back(QStringLiteral("RESTBUCHWERTE"), t.G_REST);
    if (withPremature && t.G_VORZ != 0)
        totals.emplace_back(QStringLiteral("VORZEITIGE ABSCHREIBUNG"), t.G_VORZ);
    section.bands.push_back(TotalsBand(QStringLiteral("GESAMTSUMMEN"), totals, kSummary[sValue].x,
                                       kSummary[sClose].x, kSummary[sClose].width));
    m_report.sections.push_back(std::move(section));
}

Band TPListZug::AcquisitionHeader(const PageInfo& page) const {
    const double width = m_report.ContentWidth();
    BandBuilder band(BandRole::PageHeader);
    HeaderBlock h = CommonHeader(AcquisitionTitle(), page, false);
    if (m_params.withoutLowValue)
        h.subtitles << QStringLiteral("ohne Geringwertige Wirtschaftsgüter");
    const double top = AddHeaderBlock(band, h, width);
    const QString cur = CurrencyLabel(m_params.year);
    // The rows have six entries for eight columns. The heads of the last two vary with the
    // allowance layout and are placed by hand below.
    std::vector<QStringList> heads = {
        {QStringLiteral("InvNr"), QStringLiteral("Anlagegut"), QStringLiteral("Zug.Datum"),
         QStringLiteral("Anschaf-"), QStringLiteral("ND"), QStringLiteral("AfA")},
        {QString(), QString(), QString(), QStringLiteral("fungswert"), QString(),
         QStringLiteral("Betrag")},
        {QString(), QString(), QString(), cur, QString(), cur}};
    const double y = AddColumnHeads(band, kAcquisition, heads, top, width);
    if (m_allowance.heads) {
        // The allowance heads over the last two columns: "Investitionsfreibetrag" with "%" and
        // "Betrag" under it, or the three lines of the FBiG.
        const ReportColumn& percent = kAcquisition[zPercent];
        const ReportColumn& amount = kAcquisition[zIfb];
        // value() gives an empty string for a missing index, so a list with fewer than three lines
        // prints blanks and does not read out of range.
        const QStringList& t = m_allowance.headLines;
        const double x = percent.x;
        // The heads get everything from the percent column to the right edge, 175 - 136 = 39.
        const double w = width - x;
        band.Text(x, top, w, rf::kHeadLine, t.value(0), kC, rf::kHead);
        // A "%" as the second line selects the layout with two columns: each gets its own head in
        // the second row, and the third row stays free for the currency. Any other text means
        // three centred lines that fill all three rows.
        if (t.value(1) == QLatin1String("%")) {
            band.Text(percent.x, top + rf::kHeadLine, percent.width, rf::kHeadLine, t.value(1), kR,
                      rf::kHead);
            band.Text(amount.x, top + rf::kHeadLine, amount.width, rf::kHeadLine, t.value(2), kR,
                      rf::kHead);
        } else {
            band.Text(x, top + rf::kHeadLine, w, rf::kHeadLine, t.value(1), kC, rf::kHead);
            band.Text(x, top + 2 * rf::kHeadLine, w, rf::kHeadLine, t.value(2), kC, rf::kHead);
        }
    }
    // The currency goes into the third head row, level with the currency of the other columns. It
    // depends on its own two flags and not on the heads flag above.
    if (m_allowance.currencyHead && m_allowance.ifbColumns)
        band.Text(kAcquisition[zIfb].x, top + 2 * rf::kHeadLine, kAcquisition[zIfb].width,
                  rf::kHeadLine, cur, kR, rf::kHead);
    band.AtLeast(y);
    return band.Take();
}

void TPListZug::AddAcquisitions() {
    const AcquisitionData& data = *m_acquisitions;
    ReportSection section;
    section.header = [this](const PageInfo& page) { return AcquisitionHeader(page); };
    section.footer = [this](const PageInfo&) { return Footer(); };
    for (const AcquisitionLine& line : data.lines) {
        const AssetRecord& a = line.asset;
        BandBuilder detail(BandRole::Detail);
        PutText(detail, kAcquisition[zInv], 0, line.inventoryText);
        PutText(detail, kAcquisition[zName], 0, a.BEZEICHNUN);
        PutText(detail, kAcquisition[zDate], 0, DateText(a.ZUG_DATUM));
        PutText(detail, kAcquisition[zValue], 0, FormatMoney(a.ANSCH_WERT));
        PutText(detail, kAcquisition[zLife], 0, FormatPattern(a.NUTZDAUER, "##0.0"));
        PutText(detail, kAcquisition[zAmount], 0, FormatMoney(a.AFA_BETRAG));
        // ifbColumns takes precedence over fbigColumn. The second case fills only the last column,
        // with yes or no in place of an amount.
        if (m_allowance.ifbColumns) {
            PutText(detail, kAcquisition[zPercent], 0, FormatPattern(a.IFB_PROZ, "#0%"));
            PutText(detail, kAcquisition[zIfb], 0, FormatMoney(line.ifbAmount));
        } else if (m_allowance.fbigColumn) {
            PutText(detail, kAcquisition[zIfb], 0,
                    a.FBIG ? QStringLiteral("Ja") : QStringLiteral("Nein"));
        }
        // Suppliers go on the lines below the values, so two of them make the band three lines
        // high.
        int n = 1;
        for (const QString& supplier : line.SupplierLines())
            PutText(detail, kAcquisition[zName], n++, supplier, rf::kDetail);
        detail.AtLeast(n * rf::kLine);
        section.bands.push_back(detail.Take());
    }
    std::vector<std::pair<QString, double>> totals = {
        {QStringLiteral("[ Anschaffungswert ]"), data.ANSCH_WERT},
        {QStringLiteral("[ AfA-Betrag ]"), data.AFA_BETRAG}};
    // This sum has its own flag and can be switched independently of the allowance columns.
    if (m_allowance.ifbSum)
        totals.emplace_back(QStringLiteral("[ Investitionsfreibetrag ]"), data.ifb);
    // All sums, the allowance included, stand under the depreciation amounts at 112. Labels start
    // at 64, which leaves them 48. The band is added even when there are no acquisitions.
    section.bands.push_back(TotalsBand(QStringLiteral("SUMMEN"), totals, kAcquisition[zDate].x,
                                       kAcquisition[zAmount].x, kAcquisition[zAmount].width));
    m_report.sections.push_back(std::move(section));
}

}  // namespace tavo
