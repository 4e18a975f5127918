#pragma once

#include <QColor>

namespace tavo {

// The colour scheme every input control shares: cream while it waits for input, the window
// colour while it has the focus, one grey for every disabled control, with a text that stays
// readable on it.
class ColorState {
public:
    static QColor Cream() { return QColor(255, 251, 240); }
    static QColor SystemWindow();      // background of an edit
    static QColor SystemButtonFace();  // the default DisableColor of every control
    // The text of a disabled control: dark enough to read on the button face.
    static QColor DisabledText() { return QColor(96, 96, 96); }

    explicit ColorState(const QColor& disableColor = SystemButtonFace());

    const QColor& Color() const { return m_color; }
    const QColor& ActiveColor() const { return m_activeColor; }
    const QColor& TabStopColor() const { return m_tabStopColor; }
    const QColor& DisableColor() const { return m_disableColor; }
    // Setting Color while ActiveColor equals the old Color lets ActiveColor follow.
    void SetColor(const QColor& color);
    void SetActiveColor(const QColor& color) { m_activeColor = color; }
    void SetTabStopColor(const QColor& color) { m_tabStopColor = color; }
    void SetDisableColor(const QColor& color) { m_disableColor = color; }

    // disabled -> DisableColor; focused -> ActiveColor; otherwise Color for a tab stop and
    // TabStopColor for a control that is no tab stop.
    QColor Background(bool enabled, bool focused, bool tabStop) const;

private:
    QColor m_color;
    QColor m_activeColor;
    QColor m_tabStopColor;
    QColor m_disableColor;
};

}  // namespace tavo
