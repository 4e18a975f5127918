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

    // Keys; each returns whether the value changed (which sets the modified flag).
    virtual bool Step(int direction) = 0;
    virtual bool Backspace() = 0;
    virtual bool Delete() = 0;
    // Takes the text the edit has after its own cut or paste.
    virtual bool TakeEditedText(const QString& text, int cursor) = 0;

protected:
    EditTextModel() = default;
    EditTextModel(const EditTextModel&) = default;
    EditTextModel& operator=(const EditTextModel&) = default;

    QString m_text;
    int m_cursor = 0;
    int m_selStart = 0;
    int m_selLength = 0;
    bool m_modified = false;
};

}  // namespace tavo
