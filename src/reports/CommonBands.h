#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "reports/BandedReport.h"
#include "reports/ReportTexts.h"

namespace tavo {

// The pieces every report form puts into its bands: the common header with firm, address memo
// and tax-office block, the column heads, the page footer, and the table columns.

namespace rf {
// The fonts of the reports.
inline constexpr ReportFont kFirm{10, true, false};
inline constexpr ReportFont kAddress{8, false, false};
inline constexpr ReportFont kTitle{11, true, false};
inline constexpr ReportFont kSubtitle{8, true, false};
inline constexpr ReportFont kSmall{7, false, false};
inline constexpr ReportFont kSmallBold{7, true, false};
inline constexpr ReportFont kTiny{6, false, false};
inline constexpr ReportFont kHead{7, true, false};
inline constexpr ReportFont kDetail{7, false, false};
inline constexpr ReportFont kDetailBold{7, true, false};
inline constexpr ReportFont kFooter{7, false, false};
// Height of one detail line and of one line of the column heads, in millimetres.
inline constexpr double kLine = 3.5;
inline constexpr double kHeadLine = 3.2;
}  // namespace rf

// One column of a table: left edge and width in millimetres, alignment of its texts.
struct ReportColumn {
    double x = 0;
    double width = 0;
    Qt::Alignment align = Qt::AlignLeft;
};

// The upper part of a page header.
struct HeaderBlock {
    QString firm;                    // lbMandant: FIRMA of the client
    QStringList address;             // mmFirma: the address lines
    std::vector<TaxOfficeLine> tax;  // RgFinanz; empty: no block
    QString title;                   // lbTitle
    QStringList subtitles;           // lines under the title
    QString pageText;                // lbPage or the page variable, right on the title line
};

// Adds the header block to a band of `width` millimetres; returns the height it takes.
double AddHeaderBlock(BandBuilder& band, const HeaderBlock& header, double width);

// Adds the framed tax-office block with its right edge at `right` and its top at `top`: as wide
// as its widest label, the values right-aligned to that width; returns its bottom.
double AddTaxOfficeBlock(BandBuilder& band, const std::vector<TaxOfficeLine>& lines, double right,
                         double top);

// Adds heads (up to three lines per column) at `top`; each entry of `lines` is one head line
// per column (empty texts print nothing). Returns the bottom of the heads, with a rule under
// them.
double AddColumnHeads(BandBuilder& band, const std::vector<ReportColumn>& columns,
                      const std::vector<QStringList>& lines, double top, double width);

// A text in a column of a band at line `line` (0-based) of the detail.
void PutText(BandBuilder& band, const ReportColumn& column, int line, const QString& text,
             ReportFont font = rf::kDetail);

// The band that opens a group of the detail lines: the group's number (trimmed) and at
// `nameLeft` its name, in bold; on a new page when `newPage`, kept with the lines that follow.
Band MakeGroupHeader(const QString& number, const QString& name, double nameLeft, bool newPage);

// The page footer: a frame line, the system date and time (when `dateText` is not empty) at the
// left, and `rightText` at the right.
Band MakePageFooter(const QString& dateText, const QString& rightText, double width);

}  // namespace tavo
