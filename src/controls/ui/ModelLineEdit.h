#pragma once

#include <QLineEdit>
#include <QToolButton>

#include "ColorStateBinder.h"
#include "FieldLinkSupport.h"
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

// What the data-aware date and numeric edit add to their plain edit: the field link, edit mode
// before any change, the field marked modified on a change, and the record written on leaving
// (the focus stays when the record refuses the value). `Self`, the data-aware control, shows
// the field (Reset), gives the value to write (FieldValue) and declares the DataError signal,
// which a template cannot.
template <class Self, class Edit>
class FieldBoundEdit : public Edit {
public:
    using Edit::Edit;

    FieldLink* Link() const { return m_link; }
    bool ReadOnly() const { return this->isReadOnly(); }
    void SetReadOnly(bool readOnly) { this->setReadOnly(readOnly); }

    bool CanModify() override { return CanModifyField(this->isReadOnly(), m_link); }
    // Writes the control's value into the record; false (and DataError) when refused.
    bool UpdateRecord() {
        if (!m_link || !this->isModified()) return true;
        if (!WriteFieldOrReport(static_cast<Self*>(this), m_link.data(), FieldValue())) {
            return false;
        }
        this->ClearModified();
        return true;
    }

protected:
    // Binds the control and shows the field.
    void BindLink(FieldLink* link) { BindFieldLink(static_cast<Self*>(this), m_link, link); }
    // The control's value as the field takes it.
    virtual QVariant FieldValue() const = 0;

    void UserChanged() override {
        Edit::UserChanged();
        if (m_link) m_link->SetModified();
    }
    void focusOutEvent(QFocusEvent* event) override {
        Edit::focusOutEvent(event);
        WriteOnFocusOut(this, event);
    }

private:
    QPointer<FieldLink> m_link;
};

}  // namespace tavo
