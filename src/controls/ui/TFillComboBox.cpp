#include "TFillComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "controls/ClrDateTimeModel.h"
#include "controls/FillComboModel.h"
#include "store/UserError.h"

namespace tavo {

namespace {

bool WriteValue(FieldLink* link, const QVariant& value, QString& error) {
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

TFillComboBox::TFillComboBox(QWidget* parent) : TClrComboBox(parent) {
    connect(this, &QComboBox::activated, this, &TFillComboBox::OnActivated);
    Rebuild();
}

void TFillComboBox::SetMinValue(int value) {
    m_min = value;
    Rebuild();
}

void TFillComboBox::SetMaxValue(int value) {
    m_max = value;
    Rebuild();
}

void TFillComboBox::SetIndexPos(TIndexPos position) {
    m_indexPos = position;
    SelectByIndexPos();
}

void TFillComboBox::Rebuild() {
    {
        const QSignalBlocker block(this);
        clear();
        addItems(FillComboItems(m_min, m_max));
    }
    m_maxLength = FillComboMaxLength(m_max);
    if (lineEdit()) lineEdit()->setMaxLength(m_maxLength);
    SelectByIndexPos();
}

void TFillComboBox::SelectByIndexPos() {
    if (count() > 0) setCurrentIndex(m_indexPos == TIndexPos::ipBottom ? count() - 1 : 0);
    setEnabled(count() > 0);
}

void TFillComboBox::SetFieldLink(FieldLink* link) {
    if (m_link) disconnect(m_link, nullptr, this, nullptr);
    m_link = link;
    if (m_link) connect(m_link, &FieldLink::DataChanged, this, &TFillComboBox::Reset);
    Reset();
}

void TFillComboBox::Reset() {
    if (!m_link || !m_link->IsAvailable()) return;
    const QVariant field = m_link->Read();
    const QSignalBlocker block(this);
    const int index = field.isNull() ? -1 : findText(QString::number(field.toLongLong()));
    if (index >= 0) setCurrentIndex(index);
}

void TFillComboBox::OnActivated(int index) {
    if (!m_link || index < 0) return;
    if (!BeginEditing(m_link)) {
        Reset();
        return;
    }
    QString error;
    if (!WriteValue(m_link, Value(), error)) {
        Reset();
        emit DataError(error);
        return;
    }
    m_link->SetModified();
}

// ---------------------------------------------------------------------------------------------

TClrDBDateTime::TClrDBDateTime(QWidget* parent)
    : QDateEdit(parent), ColorStateProperties(new ColorStateBinder(this)) {
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    Binder()->textColor = [this]() -> std::optional<QColor> {
        if (m_changeFontColor && m_holiday) return m_sunHolidayColor;
        return std::nullopt;
    };
    connect(this, &QDateEdit::dateChanged, this, &TClrDBDateTime::OnDateChanged);
    OnDateChanged();
    m_modified = false;
}

void TClrDBDateTime::SetSunHolidayColor(const QColor& color) {
    m_sunHolidayColor = color;
    Binder()->Update();
}

void TClrDBDateTime::SetChangeFontColor(bool on) {
    m_changeFontColor = on;
    const bool modified = m_modified;
    OnDateChanged();
    m_modified = modified;
}

void TClrDBDateTime::OnDateChanged() {
    const ClrDateInfo info = ClrDateTimeInfo(date(), m_changeFontColor);
    m_weekDayStr = info.weekDayStr;
    m_holiday = info.sunHoliday;
    Binder()->Update();
    if (!m_resetting) {
        m_modified = true;
        if (m_link) m_link->SetModified();
    }
}

void TClrDBDateTime::SetFieldLink(FieldLink* link) {
    if (m_link) disconnect(m_link, nullptr, this, nullptr);
    m_link = link;
    if (m_link) connect(m_link, &FieldLink::DataChanged, this, &TClrDBDateTime::Reset);
    Reset();
}

bool TClrDBDateTime::CanModify() {
    if (isReadOnly()) return false;
    return !m_link || BeginEditing(m_link);
}

void TClrDBDateTime::Reset() {
    if (!m_link || !m_link->IsAvailable()) return;
    const QVariant field = m_link->Read();
    QDate value =
        field.metaType().id() == QMetaType::QDateTime ? field.toDateTime().date() : field.toDate();
    m_resetting = true;
    setDate(value.isValid() ? value : minimumDate());
    m_resetting = false;
    m_modified = false;
}

bool TClrDBDateTime::UpdateRecord() {
    if (!m_link || !m_modified) return true;
    QString error;
    if (!WriteValue(m_link, date(), error)) {
        emit DataError(error);
        return false;
    }
    m_modified = false;
    return true;
}

void TClrDBDateTime::stepBy(int steps) {
    if (!CanModify()) return;
    QDateEdit::stepBy(steps);
}

void TClrDBDateTime::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_link) {
        Reset();
        selectAll();
        return;
    }
    if (KeyChangesText(event) && !CanModify()) return;
    QDateEdit::keyPressEvent(event);
}

void TClrDBDateTime::focusOutEvent(QFocusEvent* event) {
    QDateEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    if (!UpdateRecord()) {
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
}

}  // namespace tavo
