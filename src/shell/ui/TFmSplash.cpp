#include "shell/ui/TFmSplash.h"

#include <QMouseEvent>
#include <QScreen>

#include "shell/ShellLocations.h"
#include "shell/ui/Pictures.h"
#include "ui_TFmSplash.h"

namespace tavo {

TFmSplash::TFmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::TFmSplash>()) {
    m_ui->setupUi(this);
    setFixedSize(473, 128);
    const int nameHeight = m_ui->LbName->sizeHint().height();
    m_ui->ImPicture->setPixmap(SplashPicture(QSize(473, 128 - nameHeight)));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

TFmSplash::~TFmSplash() = default;

void TFmSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_showHandlerRan) return;
    DetectNewVersion();
    m_showHandlerRan = true;
}

void TFmSplash::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void TFmSplash::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

}  // namespace tavo
