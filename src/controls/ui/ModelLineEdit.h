#pragma once

#include <QLineEdit>
#include <QToolButton>

#include "ColorStateBinder.h"
#include "FieldLinkSupport.h"
#include "Glyphs.h"
#include "controls/Clock.h"
#include "controls/EditTextModel.h"

namespace tavo {

class SpinButtons;

// A line edit that hands its keys to an edit model and shows the model's text and caret: the
// common part of the date and the numeric edit. It has the colour states, optional spin
// buttons and one optional pop-up button (calendar, calculator) at its right edge.
//
// What the user typed becomes the value when the control is left, on Enter (before the key
// goes on to the window) and on the step keys; CompleteInput() does the same for a command
// that runs without the focus leaving. Text that stands for no value is reported by InputError
// (the data-aware controls: DataError), and the focus stays. Paste, cut and the context menu go
// through the model too: what cannot be read is refused with a beep and changes nothing.
class ModelLineEdit : public QLineEdit, public ColorStateProperties {
    Q_OBJECT

public:
    bool Spin() const { return m_spinButtons != nullptr; }
    void SetSpin(bool spin);
    SpinButtons* SpinControl() const { return m_spinButtons; }
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool autoSelect) { m_autoSelect = autoSelect; }
    bool Info() const { return false; }
    // The clock of the timing rules (spin-button repeat, the calendar's Tab delay).
    virtual void SetClock(MillisecondClock clock);

    // Whether the value can be changed now (a data-aware control first asks for edit mode).
    virtual bool CanModify() { return !isReadOnly(); }
    // Makes what the user typed the value (a partly typed date is completed). False, with the
    // German message in `error`, when the text stands for no value; the text then stays.
    bool CompleteInput(QString* error = nullptr);

signals:
    // A key or a paste was refused (the control beeped).
    void KeyRefused();
    // The typed text stands for no value; the control keeps the focus.
    void InputError(const QString& message);

protected:
    explicit ModelLineEdit(QWidget* parent);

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
    // Runs one key of the model on the current caret and shows the result; a refused key beeps.
    template <class Key>
    void ApplyKey(Key key) {
        ReadCaret();
        const bool changed = key();
        ShowModel();
        if (changed) UserChanged();
        if (TextModel().Refused()) Refuse();
    }
    void StepBy(int direction, bool beep);
    void Refuse();
    // Keys every such edit handles alike: Backspace and Delete without modifiers, cut, paste,
    // undo and redo, and Enter (which completes the input and then goes on to the window).
    // Returns whether the key was handled.
    bool CommonKey(QKeyEvent* event);
    // Called on leaving and on Enter: makes the input the value (the data-aware controls also
    // write it into the record). False when it cannot; the caller keeps the focus here.
    virtual bool AcceptInput();

    // The pop-up button, made or removed by SetPopupButton.
    QToolButton* PopupButton() const { return m_popupButton; }
    QToolButton* SetPopupButton(bool on, const QString& objectName, GlyphKind glyph);

    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnTextEdited(const QString& text);
    void LayoutChildren();
    void PasteClipboard();
    void CutSelection();

    SpinButtons* m_spinButtons = nullptr;
    QToolButton* m_popupButton = nullptr;
    MillisecondClock m_clock = SteadyClock();
    bool m_autoSelect = true;
    bool m_inKey = false;
};

// What the data-aware date and numeric edit add to their plain edit: the field link, edit mode
// before any change, the field marked modified on a change, and the input written into the
// record on leaving, on Enter and through the link's CommitPendingInput (the focus stays when
// the input is no value or the record refuses it). `Self`, the data-aware control, shows the
// field (Reset), gives the value to write (FieldValue) and declares the DataError signal, which
// a template cannot.
template <class Self, class Edit>
class FieldBoundEdit : public Edit {
public:
    using Edit::Edit;

    FieldLink* Link() const { return m_link; }
    bool ReadOnly() const { return this->isReadOnly(); }
    void SetReadOnly(bool readOnly) { this->setReadOnly(readOnly); }

    bool CanModify() override { return CanModifyField(this->isReadOnly(), m_link); }
    // Writes the control's input into the record; false (and DataError) when it cannot.
    bool UpdateRecord() {
        return UpdateFieldRecord(static_cast<Self*>(this),
                                 [this](QString& error) { return WriteInput(error); });
    }
    // The link's hand-over of pending input: as UpdateRecord, but the message goes back to the
    // caller and the control takes the focus.
    bool CommitInput(QString& error) {
        return CommitFieldInput(this, error, [this](QString& e) { return WriteInput(e); });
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
    bool AcceptInput() override { return UpdateRecord(); }

private:
    bool WriteInput(QString& error) {
        if (!this->CompleteInput(&error)) return false;
        if (!m_link || !this->isModified()) return true;
        if (!WriteFieldValue(m_link.data(), FieldValue(), error)) return false;
        this->ClearModified();
        return true;
    }

    QPointer<FieldLink> m_link;
};

}  // namespace tavo
