#include "ColorStateBinder.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>

namespace tavo {

ColorStateBinder::ColorStateBinder(QWidget* widget, const QColor& disableColor)
    : QObject(widget), m_widget(widget), m_colors(disableColor) {
    widget->installEventFilter(this);
    Update();
}

QColor ColorStateBinder::CurrentBackground() const {
    if (!m_widget) return {};
    const bool enabled = m_widget->isEnabled();
    if (enabled && backgroundOverride) {
        if (const auto color = backgroundOverride()) return *color;
    }
    return m_colors.Background(enabled, m_widget->hasFocus(),
                               (m_widget->focusPolicy() & Qt::TabFocus) != 0);
}

void ColorStateBinder::Update() {
    if (!m_widget) return;
    const QColor background = CurrentBackground();
    QPalette palette = m_widget->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Button, background);
    // The text colour is set every time, so that a colour of one state (red while negative)
    // does not stay when the state changes.
    const QPalette standard = QApplication::palette(m_widget);
    const std::optional<QColor> color = textColor ? textColor() : std::nullopt;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(group, role, color ? *color : standard.color(group, role));
        }
    }
    if (disabledTextColor.isValid()) {
        palette.setColor(QPalette::Disabled, QPalette::Text, disabledTextColor);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledTextColor);
    }
    m_widget->setPalette(palette);
}

bool ColorStateBinder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_widget) {
        switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::EnabledChange:
                Update();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tavo
