#include "ClrControls.h"

#include <QKeyEvent>
#include <QTimer>
#include <limits>

#include "controls/ClrDateTimeModel.h"

namespace tavo {

TClrEdit::TClrEdit(QWidget* parent)
    : QLineEdit(parent), ColorStateProperties(new ColorStateBinder(this)) {}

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
    BindFieldLink(this, m_link, link);
}

bool TClrDBEdit::CanModify() {
    return CanModifyField(isReadOnly(), m_link);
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
    if (IsEnterKey(event) && !UpdateRecord()) return;  // the record first, then the window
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
    QString error;
    if (WriteInput(error)) return true;
    emit DataError(error);
    return false;
}

bool TClrDBEdit::CommitInput(QString& error) {
    if (WriteInput(error)) return true;
    setFocus(Qt::OtherFocusReason);
    return false;
}

bool TClrDBEdit::WriteInput(QString& error) {
    if (!m_link || !isModified()) return true;
    if (!WriteFieldValue(m_link, text(), error)) return false;
    setModified(false);
    return true;
}

void TClrDBEdit::focusOutEvent(QFocusEvent* event) {
    TClrEdit::focusOutEvent(event);
    WriteOnFocusOut(this, event);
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
    BindFieldLink(this, m_link, link);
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
    if (index < 0) {
        Reset();
        return;
    }
    WriteChosenValue(this, m_link.data(), itemData(index));
}

// ---------------------------------------------------------------------------------------------

TClrDBSpinEdit::TClrDBSpinEdit(QWidget* parent)
    : FieldBoundSpinBox(parent), ColorStateProperties(new ColorStateBinder(this)) {
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    lineEdit()->installEventFilter(this);
    connect(this, &QSpinBox::valueChanged, this, &TClrDBSpinEdit::ValueChanged);
}

void TClrDBSpinEdit::Reset() {
    const QVariant field = Link() && Link()->IsAvailable() ? Link()->Read() : QVariant();
    ShowField([&] { setValue(field.isNull() ? 0 : field.toInt()); });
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

// ---------------------------------------------------------------------------------------------

TClrDBDateTime::TClrDBDateTime(QWidget* parent)
    : FieldBoundSpinBox(parent), ColorStateProperties(new ColorStateBinder(this)) {
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    Binder()->textColor = [this]() -> std::optional<QColor> {
        if (m_changeFontColor && m_holiday) return m_sunHolidayColor;
        return std::nullopt;
    };
    connect(this, &QDateEdit::dateChanged, this, [this] {
        UpdateDayInfo();
        ValueChanged();
    });
    UpdateDayInfo();
}

void TClrDBDateTime::SetSunHolidayColor(const QColor& color) {
    m_sunHolidayColor = color;
    Binder()->Update();
}

void TClrDBDateTime::SetChangeFontColor(bool on) {
    m_changeFontColor = on;
    UpdateDayInfo();
}

void TClrDBDateTime::UpdateDayInfo() {
    const ClrDateInfo info = ClrDateTimeInfo(date(), m_changeFontColor);
    m_weekDayStr = info.weekDayStr;
    m_holiday = info.sunHoliday;
    Binder()->Update();
}

void TClrDBDateTime::Reset() {
    if (!Link() || !Link()->IsAvailable()) return;
    const QVariant field = Link()->Read();
    const QDate value =
        field.metaType().id() == QMetaType::QDateTime ? field.toDateTime().date() : field.toDate();
    ShowField([&] { setDate(value.isValid() ? value : minimumDate()); });
}

}  // namespace tavo
