#include "shell/ui/Pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "shell/AboutInfo.h"

namespace tavo {

namespace {

const QColor kDarkBlue(21, 34, 68);
const QColor kGold(240, 200, 60);
const QColor kLightGold(255, 236, 150);

void DrawEmblem(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(r, r.width() * 0.16, r.height() * 0.16);
    QLinearGradient back(r.topLeft(), r.bottomRight());
    back.setColorAt(0, QColor(44, 70, 130));
    back.setColorAt(1, kDarkBlue);
    p.fillPath(frame, back);
    p.setPen(QPen(kGold, std::max(1.0, r.width() / 40)));
    p.drawPath(frame);

    // Five bars, each lower than the one before: the book value falling year by year.
    const double margin = r.width() * 0.17;
    const double base = r.bottom() - margin;
    const double top = r.top() + margin;
    const double slot = (r.width() - 2 * margin) / 5;
    for (int i = 0; i < 5; ++i) {
        const double h = (base - top) * (1.0 - i * 0.19);
        const QRectF bar(r.left() + margin + i * slot + slot * 0.12, base - h, slot * 0.76, h);
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        g.setColorAt(0, kLightGold);
        g.setColorAt(1, kGold);
        p.fillRect(bar, g);
    }
    p.setPen(QPen(kLightGold, std::max(1.0, r.width() / 50)));
    p.drawLine(QPointF(r.left() + margin * 0.8, base), QPointF(r.right() - margin * 0.8, base));
    p.restore();
}

QFont Font(int pixelSize, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

}  // namespace

QPixmap EmblemPicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    DrawEmblem(p, QRectF(1, 1, size - 2, size - 2));
    return pixmap;
}

QPixmap MainPicture() {
    QPixmap pixmap(560, 200);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawEmblem(p, QRectF(10, 20, 160, 160));
    p.setPen(kGold);
    p.setFont(Font(64, true));
    p.drawText(QRectF(195, 30, 360, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tavo"));
    p.setPen(Qt::white);
    p.setFont(Font(26, false));
    p.drawText(QRectF(198, 105, 360, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Anlagenbuchhaltung"));
    p.setPen(QColor(180, 195, 230));
    p.setFont(Font(14, false));
    p.drawText(QRectF(200, 145, 360, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Abschreibung nach österreichischem Steuerrecht"));
    return pixmap;
}

QPixmap SplashPicture(const QSize& size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient back(0, 0, size.width(), size.height());
    back.setColorAt(0, QColor(44, 70, 130));
    back.setColorAt(1, kDarkBlue);
    p.fillRect(pixmap.rect(), back);
    const int emblem = size.height() - 16;
    DrawEmblem(p, QRectF(10, 8, emblem, emblem));
    // The title as large as it fits beside the emblem.
    const QString title = QStringLiteral("Anlagenbuchhaltung");
    const double room = size.width() - emblem - 36;
    int pixels = 34;
    while (pixels > 10 && QFontMetricsF(Font(pixels, true)).horizontalAdvance(title) > room)
        --pixels;
    p.setPen(kGold);
    p.setFont(Font(pixels, true));
    p.drawText(QRectF(emblem + 28, 6, room, size.height() / 2.0), Qt::AlignLeft | Qt::AlignBottom,
               title);
    p.setPen(Qt::white);
    p.setFont(Font(14, false));
    p.drawText(QRectF(emblem + 30, size.height() / 2.0 + 4, size.width() - emblem - 36, 24),
               Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(kMakerName));
    return pixmap;
}

QPixmap BannerPicture(const QSize& size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient back(0, 0, size.width(), 0);
    back.setColorAt(0, kDarkBlue);
    back.setColorAt(1, QColor(60, 95, 170));
    p.fillRect(pixmap.rect(), back);
    const int emblem = size.height() - 10;
    DrawEmblem(p, QRectF(6, 5, emblem, emblem));
    p.setPen(kGold);
    p.setFont(Font(std::max(12, size.height() / 3), true));
    p.drawText(QRectF(emblem + 16, 0, size.width() - emblem - 20, size.height() * 0.55),
               Qt::AlignLeft | Qt::AlignBottom, QString::fromUtf8(kMakerName));
    p.setPen(Qt::white);
    p.setFont(Font(std::max(10, size.height() / 5), false));
    p.drawText(
        QRectF(emblem + 16, size.height() * 0.55, size.width() - emblem - 20, size.height() * 0.45),
        Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Neue Versionen und Updates"));
    return pixmap;
}

QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(EmblemPicture(size));
    return icon;
}

}  // namespace tavo
