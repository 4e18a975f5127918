#include "ColorState.h"

#include <QGuiApplication>
#include <QPalette>

namespace tavo {

QColor ColorState::SystemWindow() {
    return QGuiApplication::palette().color(QPalette::Base);
}

QColor ColorState::SystemButtonFace() {
    return QGuiApplication::palette().color(QPalette::Button);
}

ColorState::ColorState(const QColor& disableColor)
    : m_color(Cream()),
      m_activeColor(SystemWindow()),
      m_tabStopColor(Cream()),
      m_disableColor(disableColor) {}

void ColorState::SetColor(const QColor& color) {
    if (m_activeColor == m_color) m_activeColor = color;
    m_color = color;
}

QColor ColorState::Background(bool enabled, bool focused, bool tabStop) const {
    if (!enabled) return m_disableColor;
    if (focused) return m_activeColor;
    return tabStop ? m_color : m_tabStopColor;
}

}  // namespace tavo
