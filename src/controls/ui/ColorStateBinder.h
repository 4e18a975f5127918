#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "controls/ColorState.h"

namespace tavo {

// Keeps a widget's background (and text) colour in step with its colour state: it watches
// focus and enabled changes and paints the palette's base (and button) colour.
class ColorStateBinder : public QObject {
    Q_OBJECT

public:
    ColorStateBinder(QWidget* widget, const QColor& disableColor = ColorState::SystemButtonFace());

    ColorState& Colors() { return m_colors; }
    const ColorState& Colors() const { return m_colors; }
    // The colour the widget shows now.
    QColor CurrentBackground() const;
    // Recomputes and applies the colours.
    void Update();

    // Optional overrides: a background that takes precedence (for example while a number is
    // negative) and the text colour; without one the widget has the application's text colour.
    std::function<std::optional<QColor>()> backgroundOverride;
    std::function<std::optional<QColor>()> textColor;
    // The text colour while disabled: one readable grey for every control of the family.
    QColor disabledTextColor = ColorState::DisabledText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_widget;
    ColorState m_colors;
};

// The colour-state properties every control of the family publishes, for a control that
// owns a binder.
class ColorStateProperties {
public:
    QColor Color() const { return m_colorBinder->Colors().Color(); }
    void SetColor(const QColor& color) {
        m_colorBinder->Colors().SetColor(color);
        m_colorBinder->Update();
    }
    QColor ActiveColor() const { return m_colorBinder->Colors().ActiveColor(); }
    void SetActiveColor(const QColor& color) {
        m_colorBinder->Colors().SetActiveColor(color);
        m_colorBinder->Update();
    }
    QColor TabStopColor() const { return m_colorBinder->Colors().TabStopColor(); }
    void SetTabStopColor(const QColor& color) {
        m_colorBinder->Colors().SetTabStopColor(color);
        m_colorBinder->Update();
    }
    QColor DisableColor() const { return m_colorBinder->Colors().DisableColor(); }
    void SetDisableColor(const QColor& color) {
        m_colorBinder->Colors().SetDisableColor(color);
        m_colorBinder->Update();
    }
    // The background the control shows now.
    QColor CurrentBackground() const { return m_colorBinder->CurrentBackground(); }

protected:
    explicit ColorStateProperties(ColorStateBinder* binder) : m_colorBinder(binder) {}
    ColorStateBinder* Binder() const { return m_colorBinder; }

private:
    ColorStateBinder* m_colorBinder;
};

}  // namespace tavo
