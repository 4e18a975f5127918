#include "shell/ui/TFrSystem.h"

#include <QMouseEvent>
#include <QPainter>

#include "shell/AboutInfo.h"
#include "shell/ui/Pictures.h"
#include "shell/ui/WindowHelpers.h"

namespace tavo {

TFrSystem::TFrSystem(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FrSystem"));
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(300, 56);
    setToolTip(DownloadUrl().toString());
}

QUrl TFrSystem::DownloadUrl() {
    return QUrl(QString::fromLatin1(kDownloadUrl));
}

void TFrSystem::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        OpenUrl(DownloadUrl());
        emit clicked();
    }
    QFrame::mouseReleaseEvent(event);
}

void TFrSystem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, BannerPicture(size()));
}

}  // namespace tavo
