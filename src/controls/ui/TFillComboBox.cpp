#include "TFillComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "FieldLinkSupport.h"
#include "controls/ClrDateTimeModel.h"
#include "controls/FillComboModel.h"

namespace tavo {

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
    BindFieldLink(this, m_link, link);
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
    if (!BeginFieldEdit(m_link)) {
        Reset();
        return;
    }
    QString error;
    if (!WriteFieldValue(m_link, Value(), error)) {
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
    BindFieldLink(this, m_link, link);
}

bool TClrDBDateTime::CanModify() {
    return CanModifyField(isReadOnly(), m_link);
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
    if (!WriteFieldOrReport(this, m_link, date())) return false;
    m_modified = false;
    return true;
}

void TClrDBDateTime::stepBy(int steps) {
    if (!CanModify()) return;
    QDateEdit::stepBy(steps);
}

void TClrDBDateTime::keyPressEvent(QKeyEvent* event) {
    if (HandleDataKey(this, event, m_link)) return;
    QDateEdit::keyPressEvent(event);
}

void TClrDBDateTime::focusOutEvent(QFocusEvent* event) {
    QDateEdit::focusOutEvent(event);
    WriteOnFocusOut(this, event);
}

}  // namespace tavo
