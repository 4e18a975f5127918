#include "SpinButtons.h"

#include <QMouseEvent>

namespace tavo {

namespace {

QToolButton* MakeButton(QWidget* parent, Qt::ArrowType arrow, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    // The pair handles the mouse itself, so that press, repeat and release follow one clock.
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    return button;
}

}  // namespace

SpinButtons::SpinButtons(QWidget* parent)
    : QWidget(parent),
      m_up(MakeButton(this, Qt::UpArrow, "SpinUp")),
      m_down(MakeButton(this, Qt::DownArrow, "SpinDown")) {
    setFixedWidth(15);
    setCursor(Qt::ArrowCursor);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SpinButtons::Tick);
}

void SpinButtons::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

void SpinButtons::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_held) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_held = event->position().y() < height() / 2 ? m_up : m_down;
    m_held->setDown(true);
    emit Pressed();
    Steps(m_repeat.Press());
    ScheduleNext();
}

void SpinButtons::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_held) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    Steps(m_repeat.Release());  // only steps that fell due before the release
    Stop();
}

void SpinButtons::hideEvent(QHideEvent* event) {
    Stop();
    QWidget::hideEvent(event);
}

void SpinButtons::Tick() {
    if (!m_held) return;
    Steps(m_repeat.Poll());
    ScheduleNext();
}

void SpinButtons::Steps(int count) {
    for (int i = 0; i < count && m_held; ++i) {
        if (m_held == m_up) {
            emit Up();
        } else {
            emit Down();
        }
    }
}

void SpinButtons::ScheduleNext() {
    const qint64 wait = m_repeat.MsUntilNextStep();
    if (!m_held || wait < 0) return;
    m_timer.start(static_cast<int>(wait));
}

void SpinButtons::Stop() {
    m_timer.stop();
    m_repeat.Release();
    if (m_held) m_held->setDown(false);
    m_held = nullptr;
}

}  // namespace tavo
