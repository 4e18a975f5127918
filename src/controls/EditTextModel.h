#pragma once

#include <QString>

namespace tavo {

// What the date and the numeric edit model share: the shown text with the caret and selection
// the widget hands in before a key, the modified flag, and the keys every such model answers.
class EditTextModel {
public:
    virtual ~EditTextModel() = default;

    // An ASCII digit, the only digits the edits accept.
    static bool IsDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }

    const QString& Text() const { return m_text; }

    // Caret and selection as the widget has them; clamped to the text.
    void SetCaret(int cursor, int selStart = -1, int selLength = 0);
    int Cursor() const { return m_cursor; }
    int SelStart() const { return m_selLength > 0 ? m_selStart : m_cursor; }
    int SelLength() const { return m_selLength; }

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Keys; each returns whether the text or the value changed (which sets the modified flag).
    virtual bool Step(int direction) = 0;
    virtual bool Backspace() = 0;
    virtual bool Delete() = 0;
    // Text from the clipboard: it replaces the value when it can be read as one; otherwise
    // nothing changes and the key counts as refused.
    virtual bool Paste(const QString& text) = 0;
    // Takes a text the edit got some other way (undo, an input method); a text that cannot be
    // read gives the old text back.
    virtual bool TakeEditedText(const QString& text, int cursor) = 0;
    // Finishes what the user typed: the text becomes the value it stands for. False, with the
    // German message, when it stands for no value; the text then stays for correction.
    virtual bool Complete(QString* error = nullptr) = 0;

    // Whether the last key or paste was refused: nothing changed, and the user hears a beep.
    bool Refused() const { return m_refused; }

protected:
    EditTextModel() = default;
    EditTextModel(const EditTextModel&) = default;
    EditTextModel& operator=(const EditTextModel&) = default;

    QString m_text;
    int m_cursor = 0;
    int m_selStart = 0;
    int m_selLength = 0;
    bool m_modified = false;
    bool m_refused = false;
};

}  // namespace tavo
