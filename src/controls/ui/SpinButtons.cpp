#include "SpinButtons.h"

namespace tavo {

namespace {

QToolButton* MakeButton(QWidget* parent, Qt::ArrowType arrow, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(400);
    button->setAutoRepeatInterval(100);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

}  // namespace

SpinButtons::SpinButtons(QWidget* parent)
    : QWidget(parent),
      m_up(MakeButton(this, Qt::UpArrow, "SpinUp")),
      m_down(MakeButton(this, Qt::DownArrow, "SpinDown")) {
    setFixedWidth(15);
    connect(m_up, &QToolButton::clicked, this, &SpinButtons::Up);
    connect(m_down, &QToolButton::clicked, this, &SpinButtons::Down);
    connect(m_up, &QToolButton::pressed, this, &SpinButtons::Pressed);
    connect(m_down, &QToolButton::pressed, this, &SpinButtons::Pressed);
}

void SpinButtons::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

}  // namespace tavo
