#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

#include "reports/CheckBoxElement.h"

class QPainter;
class QPagedPaintDevice;

namespace tavo {

// A small banded report engine on QPainter. A report is a list of sections (the main part and
// its sub-reports); each section has a page header and a page footer printed on every page it
// covers, and a stream of bands (group headers, detail lines, group footers, summaries) that
// the layout pass distributes over the pages. All measures are millimetres on an A4 page.
//
// Two passes: Layout() places every band on its page and so learns the page count; painting a
// page then builds its header and footer with the page number and the page count, so that
// "Seite 1 von 20" is right on the first page.

struct ReportFont {
    double size = 8;  // points
    bool bold = false;
    bool italic = false;
    bool operator==(const ReportFont&) const = default;
};

struct ReportElement {
    enum class Kind { Text, Line, Frame, CheckBox };
    Kind kind = Kind::Text;
    QRectF rect;  // millimetres from the band's top-left corner; a line runs along its top
    QString text;
    Qt::Alignment align = Qt::AlignLeft;  // horizontal alignment of a text
    ReportFont font;
    double lineWidth = 0.2;  // millimetres, lines and frames
    CheckGlyph glyph = CheckGlyph::None;
};

enum class BandRole { Title, GroupHeader, Detail, GroupFooter, Summary, PageHeader, PageFooter };

struct Band {
    BandRole role = BandRole::Detail;
    double height = 0;  // millimetres
    std::vector<ReportElement> elements;
    bool newPageBefore = false;  // starts a page unless the page is still empty
    bool keepWithNext = false;   // stays on the page of the band after it
};

// Builds a band element by element; x and y in millimetres from the band's corner.
class BandBuilder {
public:
    explicit BandBuilder(BandRole role = BandRole::Detail, double height = 0);

    BandBuilder& Text(double x, double y, double width, double height, const QString& text,
                      Qt::Alignment align = Qt::AlignLeft, ReportFont font = {});
    BandBuilder& Line(double x, double y, double width, double lineWidth = 0.2);
    BandBuilder& Frame(const QRectF& rect, double lineWidth = 0.2);
    BandBuilder& CheckBox(double x, double y, double width, double height, CheckGlyph glyph,
                          double size = 8);
    // The band grows to at least this height.
    BandBuilder& AtLeast(double height);
    BandBuilder& NewPageBefore(bool on = true);
    BandBuilder& KeepWithNext(bool on = true);

    double Height() const { return m_band.height; }
    Band Take() { return std::move(m_band); }

private:
    Band m_band;
};

// What the page header and footer of a page know when they are built.
struct PageInfo {
    int page = 1;         // 1-based number of the page in the document
    int pageCount = 0;    // pages of the document (0 while the layout measures the bands)
    int sectionPage = 1;  // 1-based number of the page within its section
};

using PageBandFactory = std::function<Band(const PageInfo&)>;

struct ReportSection {
    PageBandFactory header;  // may be empty
    PageBandFactory footer;  // may be empty; printed at the bottom of the page
    std::vector<Band> bands;
};

class BandedReport {
public:
    QString documentName;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{25, 20, 10, 15};  // left, top, right, bottom in millimetres
    bool alternateShading = false;      // every second detail band on a light grey ground
    QColor shadeColour = QColor(0xE3, 0xE3, 0xE3);
    std::vector<ReportSection> sections;  // each starts on a new page

    QSizeF PageSize() const;         // A4 in millimetres, by the orientation
    double ContentWidth() const;     // page width less the left and right margins
    QPageLayout PageLayout() const;  // A4, the orientation, no margins (the report has its own)
    // True when no section has a band: the report prints one blank page.
    bool IsEmpty() const;

    // First pass: distributes the bands over the pages.
    void Layout();
    int PageCount() const { return static_cast<int>(m_pages.size()); }

    // Second pass: paints page `index` (0-based) with the painter's origin at the paper's
    // top-left corner and `dotsPerMm` device pixels per millimetre in each direction.
    void PaintPage(QPainter& painter, int index, QSizeF dotsPerMm) const;

    // The texts of a page in painting order (header, bands, footer): for checks and search.
    QStringList PageTexts(int index) const;

    struct Placed {
        const Band* band;
        double y;  // millimetres from the top of the paper
        bool shaded;
    };
    struct Page {
        int section = 0;
        int sectionPage = 1;
        std::vector<Placed> bands;
    };
    const std::vector<Page>& Pages() const { return m_pages; }

private:
    Band HeaderOf(int index) const;
    Band FooterOf(int index) const;

    std::vector<Page> m_pages;
};

// Paints pages [from, to] (0-based; to -1 for the last) onto a printer or PDF writer whose page
// layout is already set (PageLayout(), full page), one device page per report page.
void PaintReport(const BandedReport& report, QPagedPaintDevice& device, int from = 0, int to = -1);

// The width of a text in millimetres at a font (for regions as wide as their text).
double TextWidth(const QString& text, const ReportFont& font);

// The report font family ("DejaVu Sans Condensed", a narrow face that fits the long amount
// columns of the A4 reports).
QString ReportFontFamily();

}  // namespace tavo
