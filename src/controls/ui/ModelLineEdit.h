#pragma once

#include <QLineEdit>
#include <QToolButton>

#include "ColorStateBinder.h"
#include "Glyphs.h"
#include "controls/EditTextModel.h"

namespace tavo {

class SpinButtons;

// A line edit that hands its keys to an edit model and shows the model's text and caret: the
// common part of the date and the numeric edit. It has the colour states, optional spin
// buttons and one optional pop-up button (calendar, calculator) at its right edge.
class ModelLineEdit : public QLineEdit, public ColorStateProperties {
    Q_OBJECT

public:
    bool Spin() const { return m_spinButtons != nullptr; }
    void SetSpin(bool spin);
    SpinButtons* SpinControl() const { return m_spinButtons; }
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool autoSelect) { m_autoSelect = autoSelect; }
    bool Info() const { return false; }

    // Whether the value can be changed now (a data-aware control first asks for edit mode).
    virtual bool CanModify() { return !isReadOnly(); }

protected:
    ModelLineEdit(QWidget* parent, const QColor& disableColor);

    virtual EditTextModel& TextModel() = 0;
    // A spin button was clicked (before the step is taken).
    virtual void SpinClicked(int direction) = 0;

    // Shows the model's text, caret and selection; keeps the edit's modified flag.
    virtual void ShowModel();
    // Hands the edit's text, caret and selection to the model.
    void ReadCaret();
    // The user changed the value (typing, stepping, a pop-up).
    virtual void UserChanged();
    // The value counts as unchanged again (shown from or written into the field).
    void ClearModified();
    // Runs one key of the model on the current caret and shows the result.
    template <class Key>
    void ApplyKey(Key key) {
        ReadCaret();
        const bool changed = key();
        ShowModel();
        if (changed) UserChanged();
    }
    void StepBy(int direction, bool beep);
    // Backspace and Delete without modifiers go to the model; returns whether it was one.
    bool EraseKey(const QKeyEvent* event);

    // The pop-up button, made or removed by SetPopupButton.
    QToolButton* PopupButton() const { return m_popupButton; }
    QToolButton* SetPopupButton(bool on, const QString& objectName, GlyphKind glyph);

    void resizeEvent(QResizeEvent* event) override;

private:
    void OnTextEdited(const QString& text);
    void LayoutChildren();

    SpinButtons* m_spinButtons = nullptr;
    QToolButton* m_popupButton = nullptr;
    bool m_autoSelect = true;
    bool m_inKey = false;
};

}  // namespace tavo
