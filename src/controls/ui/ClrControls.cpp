#include "ClrControls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <limits>

#include "store/UserError.h"

namespace tavo {

bool KeyChangesText(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return true;
    if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        event->matches(QKeySequence::DeleteEndOfWord) ||
        event->matches(QKeySequence::DeleteStartOfWord) ||
        event->matches(QKeySequence::DeleteEndOfLine)) {
        return true;
    }
    const QString text = event->text();
    return !text.isEmpty() && text[0].isPrint() && !(mods & Qt::ControlModifier);
}

namespace {

// Calls Write and turns a refusal into the message for the window's error box.
bool WriteField(FieldLink* link, const QVariant& value, QString& error) {
    try {
        link->Write(value);
        return true;
    } catch (const UserError& e) {
        error = e.Message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return false;
}

bool BeginEditing(FieldLink* link) {
    if (!link->IsAvailable()) return false;
    return link->IsEditing() || link->BeginEdit();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TClrEdit::TClrEdit(QWidget* parent)
    : QLineEdit(parent), ColorStateProperties(new ColorStateBinder(this)) {
    Binder()->disabledTextColor = ColorState::SystemWindow();
    Binder()->Update();
}

QColor TClrEdit::FontDisableColor() const {
    return Binder()->disabledTextColor;
}

void TClrEdit::SetFontDisableColor(const QColor& color) {
    Binder()->disabledTextColor = color;
    Binder()->Update();
}

void TClrEdit::keyPressEvent(QKeyEvent* event) {
    if (KeyChangesText(event) && !CanModify()) return;
    QLineEdit::keyPressEvent(event);
}

void TClrEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (m_autoSelect && event->reason() != Qt::MouseFocusReason &&
        event->reason() != Qt::PopupFocusReason) {
        selectAll();
    }
}

void TClrEdit::SetUserText(const QString& text) {
    if (!CanModify()) return;
    setText(text);
    setModified(true);
}

// ---------------------------------------------------------------------------------------------

TClrDBEdit::TClrDBEdit(QWidget* parent) : TClrEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, &TClrDBEdit::OnTextEdited);
}

void TClrDBEdit::SetFieldLink(FieldLink* link) {
    if (m_link) disconnect(m_link, nullptr, this, nullptr);
    m_link = link;
    if (m_link) connect(m_link, &FieldLink::DataChanged, this, &TClrDBEdit::Reset);
    Reset();
}

bool TClrDBEdit::CanModify() {
    if (isReadOnly()) return false;
    return !m_link || BeginEditing(m_link);
}

void TClrDBEdit::Reset() {
    setText(m_link && m_link->IsAvailable() ? m_link->Read().toString() : QString());
    setModified(false);
}

void TClrDBEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_link) {
        Reset();
        selectAll();
        return;
    }
    TClrEdit::keyPressEvent(event);
}

void TClrDBEdit::OnTextEdited() {
    // Text changed by a way the key check does not see (context menu, drag and drop).
    if (m_link && !CanModify()) {
        Reset();
        return;
    }
    if (m_link) m_link->SetModified();
}

void TClrDBEdit::SetUserText(const QString& text) {
    if (!CanModify()) return;
    setText(text);
    setModified(true);
    if (m_link) m_link->SetModified();
}

bool TClrDBEdit::UpdateRecord() {
    if (!m_link || !isModified()) return true;
    QString error;
    if (!WriteField(m_link, text(), error)) {
        emit DataError(error);
        return false;
    }
    setModified(false);
    return true;
}

void TClrDBEdit::focusOutEvent(QFocusEvent* event) {
    TClrEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    if (!UpdateRecord()) {
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
}

// ---------------------------------------------------------------------------------------------

TClrComboBox::TClrComboBox(QWidget* parent)
    : QComboBox(parent), ColorStateProperties(new ColorStateBinder(this)) {}

TClrDBLookupComboBox::TClrDBLookupComboBox(QWidget* parent) : TClrComboBox(parent) {
    connect(this, &QComboBox::activated, this, &TClrDBLookupComboBox::OnActivated);
}

void TClrDBLookupComboBox::SetLookupItems(const QList<std::pair<QVariant, QString>>& items) {
    clear();
    for (const auto& [key, text] : items) addItem(text, key);
    Reset();
}

void TClrDBLookupComboBox::SetFieldLink(FieldLink* link) {
    if (m_link) disconnect(m_link, nullptr, this, nullptr);
    m_link = link;
    if (m_link) connect(m_link, &FieldLink::DataChanged, this, &TClrDBLookupComboBox::Reset);
    Reset();
}

void TClrDBLookupComboBox::Reset() {
    const QSignalBlocker block(this);
    int index = -1;
    if (m_link && m_link->IsAvailable()) {
        const QVariant key = m_link->Read();
        for (int i = 0; i < count() && !key.isNull(); ++i) {
            if (itemData(i) == key || itemData(i).toString() == key.toString()) {
                index = i;
                break;
            }
        }
    }
    setCurrentIndex(index);
}

void TClrDBLookupComboBox::OnActivated(int index) {
    if (!m_link) return;
    QString error;
    if (index < 0 || !BeginEditing(m_link)) {
        Reset();
        return;
    }
    if (!WriteField(m_link, itemData(index), error)) {
        Reset();
        emit DataError(error);
        return;
    }
    m_link->SetModified();
}

// ---------------------------------------------------------------------------------------------

TClrDBSpinEdit::TClrDBSpinEdit(QWidget* parent)
    : QSpinBox(parent), ColorStateProperties(new ColorStateBinder(this)) {
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    lineEdit()->installEventFilter(this);
    connect(this, &QSpinBox::valueChanged, this, [this] {
        if (m_resetting) return;
        m_modified = true;
        if (m_link) m_link->SetModified();
    });
}

void TClrDBSpinEdit::SetFieldLink(FieldLink* link) {
    if (m_link) disconnect(m_link, nullptr, this, nullptr);
    m_link = link;
    if (m_link) connect(m_link, &FieldLink::DataChanged, this, &TClrDBSpinEdit::Reset);
    Reset();
}

bool TClrDBSpinEdit::CanModify() {
    if (isReadOnly()) return false;
    return !m_link || BeginEditing(m_link);
}

void TClrDBSpinEdit::Reset() {
    m_resetting = true;
    const QVariant field = m_link && m_link->IsAvailable() ? m_link->Read() : QVariant();
    setValue(field.isNull() ? 0 : field.toInt());
    m_resetting = false;
    m_modified = false;
}

bool TClrDBSpinEdit::UpdateRecord() {
    if (!m_link || !m_modified) return true;
    QString error;
    if (!WriteField(m_link, value(), error)) {
        emit DataError(error);
        return false;
    }
    m_modified = false;
    return true;
}

void TClrDBSpinEdit::stepBy(int steps) {
    if (!CanModify()) return;
    QSpinBox::stepBy(steps);
}

void TClrDBSpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_link) {
        Reset();
        selectAll();
        return;
    }
    if (KeyChangesText(event) && !CanModify()) return;
    QSpinBox::keyPressEvent(event);
}

void TClrDBSpinEdit::focusOutEvent(QFocusEvent* event) {
    QSpinBox::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    if (!UpdateRecord()) {
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
}

void TClrDBSpinEdit::mousePressEvent(QMouseEvent* event) {
    QSpinBox::mousePressEvent(event);
    if (m_autoSelClick) selectAll();
    emit Clicked();
}

bool TClrDBSpinEdit::eventFilter(QObject* watched, QEvent* event) {
    // A click into the text part selects the whole text, then the click is reported.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease) {
        if (m_autoSelClick) QTimer::singleShot(0, this, [this] { selectAll(); });
        emit Clicked();
    }
    return QSpinBox::eventFilter(watched, event);
}

}  // namespace tavo
