#include "Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tavo {

namespace {

void DrawCalendar(QPainter& p, double s, const QColor& ink) {
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, s - 3, s - 4));
    p.fillRect(QRectF(1.5, 2.5, s - 3, 3), QColor(180, 30, 30));
    p.setPen(QPen(ink, 1));
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            p.drawPoint(QPointF(4 + c * (s - 7) / 2, 8 + r * (s - 10) / 1.5));
        }
    }
}

void DrawCalculator(QPainter& p, double s, const QColor& ink) {
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(QRectF(2.5, 1.5, s - 5, s - 3));
    p.fillRect(QRectF(4, 3, s - 8, 3), QColor(120, 160, 120));
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            p.fillRect(QRectF(4 + c * (s - 8) / 3, 7.5 + r * 2.5, 1.6, 1.6), ink);
        }
    }
}

void DrawArrow(QPainter& p, double s) {
    p.drawLine(QPointF(2, s / 2), QPointF(s - 3, s / 2));
    p.drawLine(QPointF(s - 3, s / 2), QPointF(s / 2, 3));
    p.drawLine(QPointF(s - 3, s / 2), QPointF(s / 2, s - 3));
}

void DrawCheck(QPainter& p, double s) {
    p.setPen(QPen(QColor(0, 120, 0), 2));
    p.drawLine(QPointF(2, s / 2), QPointF(s / 2.5, s - 3));
    p.drawLine(QPointF(s / 2.5, s - 3), QPointF(s - 2, 3));
}

// A folder; the path glyph has three dots on it.
void DrawFolder(QPainter& p, double s, bool withDots) {
    p.setBrush(QColor(240, 200, 80));
    QPainterPath folder;
    folder.moveTo(1.5, 3.5);
    folder.lineTo(5.5, 3.5);
    folder.lineTo(7, 5);
    folder.lineTo(s - 1.5, 5);
    folder.lineTo(s - 1.5, s - 2.5);
    folder.lineTo(1.5, s - 2.5);
    folder.closeSubpath();
    p.drawPath(folder);
    if (withDots) {
        p.drawText(QRectF(0, 4, s, s - 5), Qt::AlignCenter, QStringLiteral("..."));
    }
}

void DrawSave(QPainter& p, double s) {
    p.setBrush(QColor(60, 90, 160));
    p.drawRect(QRectF(1.5, 1.5, s - 3, s - 3));
    p.fillRect(QRectF(4, 2, s - 8, 4), Qt::white);
    p.fillRect(QRectF(4, s - 5, s - 8, 3), QColor(200, 200, 200));
}

void DrawDown(QPainter& p, double s, const QColor& ink) {
    p.setBrush(ink);
    QPolygonF tri;
    tri << QPointF(3, s / 2 - 2) << QPointF(s - 3, s / 2 - 2) << QPointF(s / 2, s / 2 + 3);
    p.drawPolygon(tri);
}

// Two triangles side by side, pointing left or right.
void DrawYearArrows(QPainter& p, double s, const QColor& ink, bool left) {
    p.setBrush(ink);
    for (int i = 0; i < 2; ++i) {
        const double x = left ? 2 + i * 5 : s - 2 - i * 5;
        const double d = left ? 5 : -5;
        QPolygonF tri;
        tri << QPointF(x, s / 2) << QPointF(x + d, 3) << QPointF(x + d, s - 3);
        p.drawPolygon(tri);
    }
}

}  // namespace

QIcon DrawGlyph(GlyphKind kind, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    const double s = size;
    p.setPen(QPen(ink, 1.2));
    switch (kind) {
        case GlyphKind::Calendar:
            DrawCalendar(p, s, ink);
            break;
        case GlyphKind::Calculator:
            DrawCalculator(p, s, ink);
            break;
        case GlyphKind::Arrow:
            DrawArrow(p, s);
            break;
        case GlyphKind::Check:
            DrawCheck(p, s);
            break;
        case GlyphKind::Minus:
            p.fillRect(QRectF(3, s / 2 - 1, s - 6, 2), ink);
            break;
        case GlyphKind::Plus:
            p.fillRect(QRectF(3, s / 2 - 1, s - 6, 2), ink);
            p.fillRect(QRectF(s / 2 - 1, 3, 2, s - 6), ink);
            break;
        case GlyphKind::Open:
        case GlyphKind::Path:
            DrawFolder(p, s, kind == GlyphKind::Path);
            break;
        case GlyphKind::Save:
            DrawSave(p, s);
            break;
        case GlyphKind::Down:
            DrawDown(p, s, ink);
            break;
        case GlyphKind::YearLeft:
        case GlyphKind::YearRight:
            DrawYearArrows(p, s, ink, kind == GlyphKind::YearLeft);
            break;
    }
    return QIcon(pixmap);
}

}  // namespace tavo
