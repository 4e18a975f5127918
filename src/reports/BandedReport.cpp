/*
 * Distributes the bands of a report over A4 pages and paints them with QPainter. BandBuilder
 * collects elements into a band whose height grows with them; Layout stacks the bands by those
 * heights and records page, position and shading. PaintPage then draws header, placed bands and
 * footer through PaintBand, which converts millimetres to device pixels. Layout has to run before
 * painting, and again after a change to the sections, because the pages hold pointers to the
 * bands. PaintReport drives PaintPage for a range of pages.
 */
#include "reports/BandedReport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace tavo {

namespace {

// An inch has 25.4 mm and 72 points, so a point is about 0.353 mm and 8 points are about 2.82 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;

// Painting and TextWidth both build their fonts here, so a region measured with TextWidth matches
// the painted text. Without hinting and kerning, widths grow evenly with the size, which that
// measurement relies on.
QFont MakeFont(const ReportFont& style) {
    QFont font(ReportFontFamily());
    font.setPointSizeF(style.size);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    // No ligatures: "ff" stays two letters in the PDF text that readers search and copy.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// The fonts and their metrics of one painting run, for the few styles a report uses.
class FontCache {
public:
    explicit FontCache(QPaintDevice* device) : m_device(device) {}
    struct Entry {
        ReportFont style;
        QFont font;
        QFontMetricsF metrics;
    };
    // The reference points into a vector that may move when a new style is added, so use it up
    // before the next call. PaintBand holds one entry at a time.
    const Entry& Get(const ReportFont& style) {
        for (const Entry& e : m_entries)
            if (e.style == style) return e;
        QFont font = MakeFont(style);
        // Metrics taken for the device give widths in its own pixels, the unit of the rectangles
        // in PaintBand.
        QFontMetricsF metrics = m_device ? QFontMetricsF(font, m_device) : QFontMetricsF(font);
        m_entries.push_back({style, font, metrics});
        return m_entries.back();
    }

private:
    QPaintDevice* m_device;
    std::vector<Entry> m_entries;
};

// The start of `text` that fits into `width` pixels.
QString FittingText(const QString& text, const QFontMetricsF& fm, double width) {
    // Drops characters from the end until the rest fits, without an ellipsis; the result is empty
    // when not even the first one fits.
    QString cut = text;
    while (!cut.isEmpty() && fm.horizontalAdvance(cut) > width) cut.chop(1);
    return cut;
}

void PaintCheckBox(QPainter& painter, const QRectF& rect, CheckGlyph glyph, double size) {
    if (glyph == CheckGlyph::None) return;
    // The box is a square, limited by the cell and the wanted size, and centred in the cell: a
    // cell of 40 by 20 pixels with size 12 gives a side of 12.
    const double side = std::min({rect.width(), rect.height(), size});
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    // A fifth of the side stays free at each edge, so the mark takes the middle 60 percent and
    // does not touch the box.
    const QRectF inner = box.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
    const bool withBox = glyph == CheckGlyph::EmptyBox || glyph == CheckGlyph::BoxWithCheck ||
                         glyph == CheckGlyph::BoxWithX || glyph == CheckGlyph::FilledBox;
    if (withBox) painter.drawRect(box);
    switch (glyph) {
        case CheckGlyph::FilledBox:
            painter.fillRect(inner, Qt::black);
            break;
        case CheckGlyph::BoxWithX:
        case CheckGlyph::X:
            painter.drawLine(inner.topLeft(), inner.bottomRight());
            painter.drawLine(inner.bottomLeft(), inner.topRight());
            break;
        case CheckGlyph::BoxWithCheck:
        case CheckGlyph::Check: {
            // With a box from 0 to 10 the inner square runs from 2 to 8, and the tick goes from
            // (2, 5) down to (4.4, 8) and up to (8, 2); y grows downwards.
            QPainterPath path(QPointF(inner.left(), inner.center().y()));
            path.lineTo(inner.left() + inner.width() * 0.4, inner.bottom());
            path.lineTo(inner.right(), inner.top());
            painter.drawPath(path);
            break;
        }
        case CheckGlyph::EmptyBox:
        case CheckGlyph::None:
            break;
    }
}

void PaintBand(QPainter& painter, const Band& band, double x0, double y0, double width, bool shaded,
               const QColor& shade, QSizeF dpm, FontCache& fonts) {
    // The axes are scaled separately, as a device can have different horizontal and vertical
    // resolutions.
    const auto px = [&](double mmX) { return mmX * dpm.width(); };
    const auto py = [&](double mmY) { return mmY * dpm.height(); };
    // The ground is filled before the elements, otherwise it would cover them.
    if (shaded) painter.fillRect(QRectF(px(x0), py(y0), px(width), py(band.height)), shade);
    for (const ReportElement& e : band.elements) {
        const QRectF r(px(x0 + e.rect.x()), py(y0 + e.rect.y()), px(e.rect.width()),
                       py(e.rect.height()));
        switch (e.kind) {
            case ReportElement::Kind::Text: {
                if (e.text.isEmpty()) break;
                const FontCache::Entry& f = fonts.Get(e.font);
                painter.setFont(f.font);
                QString text = e.text;
                double advance = f.metrics.horizontalAdvance(text);
                // Text that is too wide is cut, not wrapped or shrunk. Its width is measured again
                // because right and centred alignment start from it.
                if (advance > r.width()) {
                    text = FittingText(text, f.metrics, r.width());
                    advance = f.metrics.horizontalAdvance(text);
                }
                double x = r.left();
                if (e.align & Qt::AlignRight)
                    x = r.right() - advance;
                else if (e.align & Qt::AlignHCenter)
                    x = r.left() + (r.width() - advance) / 2;
                // drawText expects the baseline, so the line of ascent plus descent is centred and
                // the ascent added: height 20, ascent 9 and descent 3 put the baseline 4 + 9 = 13
                // below the top.
                const double y = r.top() +
                                 (r.height() - f.metrics.ascent() - f.metrics.descent()) / 2 +
                                 f.metrics.ascent();
                painter.drawText(QPointF(x, y), text);
                break;
            }
            case ReportElement::Kind::Line:
                painter.setPen(QPen(Qt::black, py(e.lineWidth)));
                painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
                painter.setPen(Qt::black);
                break;
            case ReportElement::Kind::Frame:
                painter.setPen(QPen(Qt::black, py(e.lineWidth)));
                // A brush left set would fill the frame, and likewise the box and tick further
                // down.
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
                painter.setPen(Qt::black);
                break;
            case ReportElement::Kind::CheckBox:
                painter.setPen(QPen(Qt::black, py(0.2)));
                painter.setBrush(Qt::NoBrush);
                // For a check box the font size carries the side of the box in points; it becomes
                // millimetres, then pixels.
                PaintCheckBox(painter, r, e.glyph, py(e.font.size * kMmPerPoint));
                painter.setPen(Qt::black);
                break;
        }
    }
}

}  // namespace

QString ReportFontFamily() {
    return QStringLiteral("DejaVu Sans Condensed");
}

// A text 5000 pixels wide on the 1000 pixel em is 5 em; at 8 points that is 5 * 8 * 0.353, about
// 14.1 mm. No device is needed, so reports can call this while they build their bands.
double TextWidth(const QString& text, const ReportFont& font) {
    // Measured on an em of 1000 pixels, where the rounding of screen metrics does not matter.
    QFont f = MakeFont(font);
    // Setting a pixel size replaces the point size from MakeFont; the real size comes back in as a
    // factor below.
    f.setPixelSize(1000);
    const QFontMetricsF fm(f);
    return fm.horizontalAdvance(text) / 1000.0 * font.size * kMmPerPoint;
}

BandBuilder::BandBuilder(BandRole role, double height) {
    m_band.role = role;
    m_band.height = height;
}

BandBuilder& BandBuilder::Text(double x, double y, double width, double height, const QString& text,
                               Qt::Alignment align, ReportFont font) {
    ReportElement e;
    e.kind = ReportElement::Kind::Text;
    e.rect = QRectF(x, y, width, height);
    e.text = text;
    e.align = align;
    e.font = font;
    m_band.elements.push_back(std::move(e));
    // The band grows to enclose the element: a text at y 4 with height 4 makes a 5 mm band 8 mm
    // high. Layout relies on this height for the next band's position.
    return AtLeast(y + height);
}

BandBuilder& BandBuilder::Line(double x, double y, double width, double lineWidth) {
    ReportElement e;
    e.kind = ReportElement::Kind::Line;
    e.rect = QRectF(x, y, width, 0);
    e.lineWidth = lineWidth;
    m_band.elements.push_back(std::move(e));
    // Just the position counts; the thickness of the line adds nothing to the band's height.
    return AtLeast(y);
}

BandBuilder& BandBuilder::Frame(const QRectF& rect, double lineWidth) {
    ReportElement e;
    e.kind = ReportElement::Kind::Frame;
    e.rect = rect;
    e.lineWidth = lineWidth;
    m_band.elements.push_back(std::move(e));
    // For a QRectF, bottom() is exactly y plus height, so no correction is needed as with QRect.
    return AtLeast(rect.bottom());
}

BandBuilder& BandBuilder::CheckBox(double x, double y, double width, double height,
                                   CheckGlyph glyph, double size) {
    ReportElement e;
    e.kind = ReportElement::Kind::CheckBox;
    e.rect = QRectF(x, y, width, height);
    e.glyph = glyph;
    e.font.size = size;
    m_band.elements.push_back(std::move(e));
    return AtLeast(y + height);
}

// A smaller value has no effect, so elements can be added in any order without shrinking the band.
BandBuilder& BandBuilder::AtLeast(double height) {
    m_band.height = std::max(m_band.height, height);
    return *this;
}

BandBuilder& BandBuilder::NewPageBefore(bool on) {
    m_band.newPageBefore = on;
    return *this;
}

BandBuilder& BandBuilder::KeepWithNext(bool on) {
    m_band.keepWithNext = on;
    return *this;
}

QSizeF BandedReport::PageSize() const {
    return orientation == QPageLayout::Portrait ? QSizeF(210, 297) : QSizeF(297, 210);
}

double BandedReport::ContentWidth() const {
    // With the default margins this is 210 - 35 = 175 mm upright and 297 - 35 = 262 mm across.
    return PageSize().width() - margins.left() - margins.right();
}

QPageLayout BandedReport::PageLayout() const {
    // The margins are zero because PaintPage adds the report's own, counted from the corner of the
    // paper.
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

bool BandedReport::IsEmpty() const {
    for (const ReportSection& s : sections)
        if (!s.bands.empty()) return false;
    return true;
}

// Fills each page from the top and opens a new one when the next band does not fit. Each section
// gets at least one page, even without bands, so its header and footer still print.
void BandedReport::Layout() {
    m_pages.clear();
    const double pageHeight = PageSize().height();
    for (size_t si = 0; si < sections.size(); ++si) {
        const ReportSection& section = sections[si];
        double top = 0;
        double bottom = 0;
        double y = 0;
        int sectionPage = 0;
        bool pageHasBands = false;
        const auto startPage = [&] {
            ++sectionPage;
            m_pages.push_back(Page{static_cast<int>(si), sectionPage, {}});
            // The page count is not known yet and is passed as 0. The header and footer must
            // therefore have the same height here as later with the real count, or they would
            // overlap the bands.
            const PageInfo info{static_cast<int>(m_pages.size()), 0, sectionPage};
            // Upright with default margins, a 20 mm header and an 8 mm footer leave the bands from
            // 40 to 274 mm.
            top = margins.top() + (section.header ? section.header(info).height : 0);
            bottom =
                pageHeight - margins.bottom() - (section.footer ? section.footer(info).height : 0);
            y = top;
            pageHasBands = false;
        };
        startPage();
        int detailCount = 0;
        for (size_t bi = 0; bi < section.bands.size(); ++bi) {
            const Band& band = section.bands[bi];
            // A band kept with the next needs room for both: at y 262 with bottom 274, heights 6
            // and 8 end at 276, so both move to a new page. The look ahead covers one band.
            double needed = band.height;
            if (band.keepWithNext && bi + 1 < section.bands.size())
                needed += section.bands[bi + 1].height;
            // On an empty page the band is placed whatever its height, so an oversized band runs
            // past the bottom instead of producing blank pages. The small tolerance absorbs
            // rounding when bands fill the page exactly.
            if (pageHasBands && (band.newPageBefore || y + needed > bottom + 1e-9)) startPage();
            // Shading restarts with each group or title, so the first detail line there is plain
            // and the second shaded. A page break does not restart it.
            if (band.role == BandRole::GroupHeader || band.role == BandRole::Title) detailCount = 0;
            bool shaded = false;
            if (band.role == BandRole::Detail) {
                shaded = alternateShading && detailCount % 2 == 1;
                ++detailCount;
            }
            // This stores the address of the band inside `sections`; adding, removing or moving
            // bands afterwards makes it invalid until the next Layout.
            m_pages.back().bands.push_back(Placed{&band, y, shaded});
            y += band.height;
            pageHasBands = true;
        }
    }
    // A report without sections still gets one page, so there is something to print; HeaderOf and
    // FooterOf return empty bands for it.
    if (m_pages.empty()) m_pages.push_back(Page{});
}

// Builds the header afresh at each call, now with the final page count. The index must be valid,
// as at() throws otherwise.
Band BandedReport::HeaderOf(int index) const {
    const Page& page = m_pages.at(static_cast<size_t>(index));
    if (sections.empty()) return {};
    const ReportSection& section = sections.at(static_cast<size_t>(page.section));
    if (!section.header) return {};
    return section.header(PageInfo{index + 1, PageCount(), page.sectionPage});
}

Band BandedReport::FooterOf(int index) const {
    const Page& page = m_pages.at(static_cast<size_t>(index));
    if (sections.empty()) return {};
    const ReportSection& section = sections.at(static_cast<size_t>(page.section));
    if (!section.footer) return {};
    return section.footer(PageInfo{index + 1, PageCount(), page.sectionPage});
}

void BandedReport::PaintPage(QPainter& painter, int index, QSizeF dotsPerMm) const {
    if (index < 0 || index >= PageCount()) return;
    FontCache fonts(painter.device());
    painter.setPen(Qt::black);
    const double width = ContentWidth();
    const double left = margins.left();
    const Band header = HeaderOf(index);
    PaintBand(painter, header, left, margins.top(), width, false, shadeColour, dotsPerMm, fonts);
    for (const Placed& placed : m_pages[static_cast<size_t>(index)].bands)
        PaintBand(painter, *placed.band, left, placed.y, width, placed.shaded, shadeColour,
                  dotsPerMm, fonts);
    const Band footer = FooterOf(index);
    // Placed upwards from the bottom margin by its own height, where Layout ended the room for
    // bands: 297 - 15 - 8 = 274 mm.
    PaintBand(painter, footer, left, PageSize().height() - margins.bottom() - footer.height, width,
              false, shadeColour, dotsPerMm, fonts);
}

// Gives the texts in full, including the part that PaintBand cuts off for lack of width.
QStringList BandedReport::PageTexts(int index) const {
    QStringList texts;
    if (index < 0 || index >= PageCount()) return texts;
    const auto add = [&texts](const Band& band) {
        for (const ReportElement& e : band.elements)
            if (e.kind == ReportElement::Kind::Text && !e.text.isEmpty()) texts << e.text;
    };
    add(HeaderOf(index));
    for (const Placed& placed : m_pages[static_cast<size_t>(index)].bands) add(*placed.band);
    add(FooterOf(index));
    return texts;
}

void PaintReport(const BandedReport& report, QPagedPaintDevice& device, int from, int to) {
    const int last = to < 0 ? report.PageCount() - 1 : std::min(to, report.PageCount() - 1);
    QPainter painter(&device);
    // At 600 dots per inch this is about 23.6 pixels per millimetre.
    const QSizeF dpm(device.logicalDpiX() / 25.4, device.logicalDpiY() / 25.4);
    for (int i = std::max(0, from); i <= last; ++i) {
        // The painter begins on an open first page, so a new page is requested just between pages;
        // otherwise the output would start with a blank sheet.
        if (i > std::max(0, from)) device.newPage();
        report.PaintPage(painter, i, dpm);
    }
    painter.end();
}

}  // namespace tavo
