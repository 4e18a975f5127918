#include "TGermDateEdit.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QTimer>

#include "FieldLinkSupport.h"
#include "TDateEdCal_G.h"

namespace tavo {

TGermDateEdit::TGermDateEdit(QWidget* parent) : ModelLineEdit(parent) {
    m_model.onBeforeChange = [this] { emit BeforeChange(); };
    setMaxLength(m_model.MaxLength());
    SetCalendarProperties(TCalendarProperties{});
}

TGermDateEdit::~TGermDateEdit() {
    if (m_calendar) m_calendar->deleteLater();
}

TDateEdCal_G* TGermDateEdit::Calendar() const {
    return m_calendar;
}

void TGermDateEdit::SetCentury(bool century) {
    m_model.SetCentury(century);
    setMaxLength(m_model.MaxLength());
    ShowModel();
}

void TGermDateEdit::SetCalendarProperties(const TCalendarProperties& properties) {
    const bool changed = !(properties == m_calendarProperties) || !PopupButton();
    m_calendarProperties = properties;
    if (!changed) return;
    const bool made = properties.Enabled && !PopupButton();
    QToolButton* button =
        SetPopupButton(properties.Enabled, QStringLiteral("CalendarButton"), GlyphKind::Calendar);
    if (made) connect(button, &QToolButton::clicked, this, &TGermDateEdit::OnCalendarButton);
}

void TGermDateEdit::SetClock(MillisecondClock clock) {
    m_clock = clock;
    ModelLineEdit::SetClock(std::move(clock));
}

void TGermDateEdit::SpinClicked(int direction) {
    if (direction > 0) {
        emit SpinUpClick();
    } else {
        emit SpinDownClick();
    }
}

void TGermDateEdit::SetValue(double value) {
    m_model.SetValue(value);
    ShowModel();
}

void TGermDateEdit::SetDate(const QDate& date) {
    SetValue(WithDate(Value(), date));
}

void TGermDateEdit::SetDateValue(const QString& text) {
    m_model.SetDateValue(text);
    ShowModel();
}

void TGermDateEdit::EscapePressed(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
}

void TGermDateEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (mods & Qt::AltModifier) {
            OpenCalendar();
            return;
        }
        if (Spin() && mods == Qt::NoModifier) {
            StepBy(key == Qt::Key_Up ? 1 : -1, false);
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Escape) {
        EscapePressed(event);
        return;
    }
    if (CommonKey(event)) return;
    const QString typed = event->text();
    if (!typed.isEmpty() && typed[0].isPrint() &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar ch = typed[0];
        if (ch == m_model.Separator()) {
            ApplyKey([&] { return m_model.SeparatorKey(); });
        } else if (ch == u'+' || ch == u'-') {
            StepBy(ch == u'+' ? 1 : -1, false);
        } else if (EditTextModel::IsDigit(ch) || ch == u' ') {
            if (!CanModify()) return;
            ApplyKey([&] { return m_model.TypeChar(ch); });
        }
        return;  // anything else printable is swallowed
    }
    QLineEdit::keyPressEvent(event);
}

void TGermDateEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    if (m_calendarProperties.AutoStart) {
        QTimer::singleShot(0, this, &TGermDateEdit::OpenCalendar);
    } else if (AutoSelect() && event->reason() != Qt::MouseFocusReason) {
        selectAll();
    }
}

void TGermDateEdit::mouseDoubleClickEvent(QMouseEvent* /*event*/) {
    OpenCalendar();
}

void TGermDateEdit::OnCalendarButton() {
    emit CalClick();
    OpenCalendar();
}

void TGermDateEdit::OpenCalendar() {
    if (!m_calendarProperties.Enabled || !CanModify()) return;
    setFocus(Qt::OtherFocusReason);
    if (m_calendar) return;
    CompleteInput();  // the calendar shows the typed date; a text that is no date stays
    QDate shown = m_model.Date();
    if (!shown.isValid()) shown = m_model.Today();
    m_calendar = new TDateEdCal_G(this, m_calendarProperties, shown, IncrementDate(), m_clock);
    connect(m_calendar, &TDateEdCal_G::Closed, this, &TGermDateEdit::OnCalendarClosed,
            Qt::QueuedConnection);
    emit CalOpen();
    m_calendar->ShowBeside(QRect(mapToGlobal(QPoint(0, 0)), size()));
}

void TGermDateEdit::OnCalendarClosed(bool picked, const QDate& date) {
    emit CalClose();
    if (!picked || date == m_model.Date()) return;
    if (!CanModify()) return;
    m_model.SetValue(WithDate(m_model.Value(), date));
    ShowModel();
    UserChanged();
}

// ---------------------------------------------------------------------------------------------

namespace {

double ValueOfField(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return kNoDateValue;
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return DateTimeToValue(dt.date(), dt.time());
    }
    if (value.metaType().id() == QMetaType::QDate) return DateToValue(value.toDate());
    return kNoDateValue;
}

}  // namespace

TDBGermDateEdit::TDBGermDateEdit(QWidget* parent) : FieldBoundEdit(parent) {}

void TDBGermDateEdit::Reset() {
    double value = kNoDateValue;
    const FieldLink* link = Link();
    if (link && link->IsAvailable()) {
        const FieldLink::FieldKind kind = link->Kind();
        if (kind == FieldLink::FieldKind::Date || kind == FieldLink::FieldKind::DateTime) {
            value = ValueOfField(link->Read());
        }
    }
    Model().SetValue(value);
    ClearModified();
    ShowModel();
}

QVariant TDBGermDateEdit::FieldValue() const {
    const QDate date = Date();
    if (!date.isValid()) return {};  // clears the field
    if (Link()->Kind() == FieldLink::FieldKind::DateTime) return ValueToDateTime(Value());
    return date;
}

void TDBGermDateEdit::EscapePressed(QKeyEvent* /*event*/) {
    Reset();
    selectAll();
}

}  // namespace tavo
