/*
 * Places the shared parts of the report forms into bands, in millimetres. The Add functions stack
 * downwards: each returns the y below what it drew, and the caller starts its next part there.
 * AddHeaderBlock uses this to fit the tax-office block beside the address. The Make functions
 * build a whole band and hand it over.
 */
#include "reports/CommonBands.h"

#include <algorithm>

namespace tavo {

double AddTaxOfficeBlock(BandBuilder& band, const std::vector<TaxOfficeLine>& lines, double right,
                         double top) {
    // Returning `top` with no frame lets AddHeaderBlock take the larger bottom without a special
    // case.
    if (lines.empty()) return top;
    constexpr double kPad = 1.5;
    constexpr double kLineHeight = 3.6;
    double textWidth = 0;
    for (const TaxOfficeLine& line : lines) {
        double w = TextWidth(line.label, rf::kSmall);
        // The 3 mm keep a label apart from its value, since both are printed on one line.
        if (!line.value.isEmpty()) w += TextWidth(line.value, rf::kSmall) + 3;
        textWidth = std::max(textWidth, w);
    }
    // The extra 1 mm is slack beyond the measured text. A widest line of 40 mm gives a frame of 44
    // mm and text boxes of 41 mm.
    const double width = textWidth + 2 * kPad + 1;
    const double left = right - width;
    double y = top + kPad / 2;
    for (const TaxOfficeLine& line : lines) {
        band.Text(left + kPad, y, width - 2 * kPad, kLineHeight, line.label, Qt::AlignLeft,
                  rf::kSmall);
        if (!line.value.isEmpty())
            band.Text(left + kPad, y, width - 2 * kPad, kLineHeight, line.value, Qt::AlignRight,
                      rf::kSmall);
        y += kLineHeight;
    }
    const double bottom = y + kPad / 2;
    // Drawn last because the height follows from the lines: two of them take 0.75 + 7.2 + 0.75 =
    // 8.7 mm.
    band.Frame(QRectF(left, top, width, bottom - top), 0.25);
    return bottom;
}

double AddHeaderBlock(BandBuilder& band, const HeaderBlock& header, double width) {
    double y = 0;
    band.Text(0, y, width * 0.6, 5, header.firm, Qt::AlignLeft, rf::kFirm);
    y += 5;
    for (const QString& line : header.address) {
        band.Text(0, y, width * 0.6, 3.6, line, Qt::AlignLeft, rf::kAddress);
        y += 3.6;
    }
    const double taxBottom = AddTaxOfficeBlock(band, header.tax, width, 0);
    // Address and tax block grow side by side, so the title goes below the deeper one. Three
    // address lines end at 15.8 and five tax lines at 19.5, which puts the title at 21.5.
    y = std::max(y, taxBottom) + 2;
    band.Text(0, y, width * 0.75, 5.5, header.title, Qt::AlignLeft, rf::kTitle);
    band.Text(width * 0.75, y, width * 0.25, 5.5, header.pageText, Qt::AlignRight, rf::kSmall);
    y += 5.5;
    for (const QString& line : header.subtitles) {
        band.Text(0, y, width, 4, line, Qt::AlignLeft, rf::kSubtitle);
        y += 4;
    }
    return y + 1.5;
}

double AddColumnHeads(BandBuilder& band, const std::vector<ReportColumn>& columns,
                      const std::vector<QStringList>& lines, double top, double width) {
    double y = top;
    for (const QStringList& line : lines) {
        // A head line may have fewer texts than there are columns; the remaining columns stay
        // blank.
        for (size_t i = 0; i < columns.size() && i < static_cast<size_t>(line.size()); ++i) {
            const QString& text = line[static_cast<qsizetype>(i)];
            if (text.isEmpty()) continue;
            band.Text(columns[i].x, y, columns[i].width, rf::kHeadLine, text, columns[i].align,
                      rf::kHead);
        }
        // Advances for blank lines too, so the heads of all columns keep the same line positions.
        y += rf::kHeadLine;
    }
    y += 0.8;
    band.Line(0, y, width, 0.3);
    return y + 0.8;
}

void PutText(BandBuilder& band, const ReportColumn& column, int line, const QString& text,
             ReportFont font) {
    if (text.isEmpty()) return;
    band.Text(column.x, line * rf::kLine, column.width, rf::kLine, text, column.align, font);
}

Band MakeGroupHeader(const QString& number, const QString& name, double nameLeft, bool newPage) {
    BandBuilder head(BandRole::GroupHeader);
    head.Text(0, 1, nameLeft, rf::kLine, number.trimmed(), Qt::AlignLeft, rf::kDetailBold);
    head.Text(nameLeft, 1, 100, rf::kLine, name, Qt::AlignLeft, rf::kDetailBold);
    head.AtLeast(1 + rf::kLine + 0.5);
    head.NewPageBefore(newPage).KeepWithNext();
    return head.Take();
}

Band MakePageFooter(const QString& dateText, const QString& rightText, double width) {
    BandBuilder band(BandRole::PageFooter, 6);
    band.Line(0, 1, width, 0.3);
    band.Text(0, 1.8, width / 2, 3.6, dateText, Qt::AlignLeft, rf::kFooter);
    band.Text(width / 2, 1.8, width / 2, 3.6, rightText, Qt::AlignRight, rf::kFooter);
    return band.Take();
}

}  // namespace tavo
