#include "TGermDateEdit.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>
#include <cmath>

#include "ColorStateBinder.h"
#include "Glyphs.h"
#include "SpinButtons.h"
#include "TDateEdCal_G.h"
#include "store/UserError.h"

namespace tavo {

namespace {

constexpr int kButtonWidth = 15;

bool IsDigitChar(QChar ch) {
    return ch >= u'0' && ch <= u'9';
}

}  // namespace

TGermDateEdit::TGermDateEdit(QWidget* parent)
    : QLineEdit(parent), m_binder(new ColorStateBinder(this, ColorState::InactiveBorder())) {
    m_model.onBeforeChange = [this] { emit BeforeChange(); };
    setMaxLength(m_model.MaxLength());
    connect(this, &QLineEdit::textEdited, this, &TGermDateEdit::OnTextEdited);
    SetCalendarProperties(TCalendarProperties{});
}

TGermDateEdit::~TGermDateEdit() {
    if (m_calendar) m_calendar->deleteLater();
}

QColor TGermDateEdit::Color() const {
    return m_binder->Colors().Color();
}
void TGermDateEdit::SetColor(const QColor& color) {
    m_binder->Colors().SetColor(color);
    m_binder->Update();
}
QColor TGermDateEdit::ActiveColor() const {
    return m_binder->Colors().ActiveColor();
}
void TGermDateEdit::SetActiveColor(const QColor& color) {
    m_binder->Colors().SetActiveColor(color);
    m_binder->Update();
}
QColor TGermDateEdit::TabStopColor() const {
    return m_binder->Colors().TabStopColor();
}
void TGermDateEdit::SetTabStopColor(const QColor& color) {
    m_binder->Colors().SetTabStopColor(color);
    m_binder->Update();
}
QColor TGermDateEdit::DisableColor() const {
    return m_binder->Colors().DisableColor();
}
void TGermDateEdit::SetDisableColor(const QColor& color) {
    m_binder->Colors().SetDisableColor(color);
    m_binder->Update();
}

void TGermDateEdit::SetCentury(bool century) {
    m_model.SetCentury(century);
    setMaxLength(m_model.MaxLength());
    ShowModel();
}

void TGermDateEdit::SetCalendarProperties(const TCalendarProperties& properties) {
    const bool changed = !(properties == m_calendarProperties) || !m_calendarButton;
    m_calendarProperties = properties;
    if (!changed) return;
    if (properties.Enabled && !m_calendarButton) {
        m_calendarButton = new QToolButton(this);
        m_calendarButton->setObjectName(QStringLiteral("CalendarButton"));
        m_calendarButton->setIcon(DrawGlyph(GlyphKind::Calendar, 12));
        m_calendarButton->setFocusPolicy(Qt::NoFocus);
        m_calendarButton->setCursor(Qt::ArrowCursor);
        m_calendarButton->show();
        connect(m_calendarButton, &QToolButton::clicked, this, &TGermDateEdit::OnCalendarButton);
    } else if (!properties.Enabled && m_calendarButton) {
        delete m_calendarButton;
        m_calendarButton = nullptr;
    }
    LayoutChildren();
}

void TGermDateEdit::SetSpin(bool spin) {
    if (spin == Spin()) return;
    if (spin) {
        m_spinButtons = new SpinButtons(this);
        m_spinButtons->show();
        connect(m_spinButtons, &SpinButtons::Up, this, [this] {
            emit SpinUpClick();
            StepBy(1, true);
        });
        connect(m_spinButtons, &SpinButtons::Down, this, [this] {
            emit SpinDownClick();
            StepBy(-1, true);
        });
        connect(m_spinButtons, &SpinButtons::Pressed, this,
                [this] { setFocus(Qt::MouseFocusReason); });
    } else {
        delete m_spinButtons;
        m_spinButtons = nullptr;
    }
    LayoutChildren();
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

bool TGermDateEdit::CanModify() {
    return !isReadOnly();
}

void TGermDateEdit::ShowModel() {
    const bool modified = isModified();
    m_inKey = true;
    if (text() != m_model.Text()) setText(m_model.Text());
    if (m_model.SelLength() > 0) {
        setSelection(m_model.SelStart(), m_model.SelLength());
    } else {
        setCursorPosition(m_model.Cursor());
    }
    m_inKey = false;
    setModified(modified);
}

void TGermDateEdit::ReadCaret() {
    if (text() != m_model.Text()) m_model.TakeEditedText(text(), cursorPosition());
    m_model.SetCaret(cursorPosition(), selectionStart(),
                     hasSelectedText() ? static_cast<int>(selectedText().size()) : 0);
}

void TGermDateEdit::UserChanged() {
    m_model.SetModified(true);
    setModified(true);
}

void TGermDateEdit::StepBy(int direction, bool beep) {
    if (!CanModify()) {
        if (beep) QApplication::beep();
        return;
    }
    ReadCaret();
    const bool changed = m_model.Step(direction);
    ShowModel();
    if (changed) UserChanged();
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
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && mods == Qt::NoModifier) {
        if (!CanModify()) return;
        ReadCaret();
        const bool changed = key == Qt::Key_Backspace ? m_model.Backspace() : m_model.Delete();
        ShowModel();
        if (changed) UserChanged();
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed[0].isPrint() &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar ch = typed[0];
        if (ch == m_model.Separator()) {
            ReadCaret();
            m_model.SeparatorKey();
            ShowModel();
        } else if (ch == u'+' || ch == u'-') {
            StepBy(ch == u'+' ? 1 : -1, false);
        } else if (IsDigitChar(ch) || ch == u' ') {
            if (!CanModify()) return;
            ReadCaret();
            const bool changed = m_model.TypeChar(ch);
            ShowModel();
            if (changed) UserChanged();
        }
        return;  // anything else printable is swallowed
    }
    QLineEdit::keyPressEvent(event);
}

void TGermDateEdit::OnTextEdited(const QString& edited) {
    if (m_inKey) return;
    if (!CanModify()) {
        ShowModel();
        return;
    }
    const bool changed = m_model.TakeEditedText(edited, cursorPosition());
    ShowModel();
    if (changed) UserChanged();
}

void TGermDateEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    if (m_calendarProperties.AutoStart) {
        QTimer::singleShot(0, this, &TGermDateEdit::OpenCalendar);
    } else if (m_autoSelect && event->reason() != Qt::MouseFocusReason) {
        selectAll();
    }
}

void TGermDateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
}

void TGermDateEdit::mouseDoubleClickEvent(QMouseEvent* /*event*/) {
    OpenCalendar();
}

void TGermDateEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    LayoutChildren();
}

void TGermDateEdit::LayoutChildren() {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int h = height() - 2 * frame;
    int x = width() - frame;
    if (m_calendarButton) {
        x -= kButtonWidth;
        m_calendarButton->setGeometry(x, frame, kButtonWidth, h);
    }
    if (m_spinButtons) {
        x -= kButtonWidth;
        m_spinButtons->setGeometry(x, frame, kButtonWidth, h);
    }
    setTextMargins(0, 0, width() - frame - x, 0);
}

void TGermDateEdit::OnCalendarButton() {
    emit CalClick();
    OpenCalendar();
}

void TGermDateEdit::OpenCalendar() {
    if (!m_calendarProperties.Enabled || !CanModify()) return;
    setFocus(Qt::OtherFocusReason);
    if (m_calendar) return;
    QDate shown = m_model.Date();
    if (!shown.isValid()) shown = m_model.Today();
    m_calendar = new TDateEdCal_G(this, m_calendarProperties, shown, IncrementDate());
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
        const double day = DateToValue(dt.date());
        if (day == kNoDateValue) return kNoDateValue;
        const double time = dt.time().msecsSinceStartOfDay() / 86400000.0;
        return day >= 0 ? day + time : day - time;
    }
    if (value.metaType().id() == QMetaType::QDate) return DateToValue(value.toDate());
    return kNoDateValue;
}

}  // namespace

TDBGermDateEdit::TDBGermDateEdit(QWidget* parent) : TGermDateEdit(parent) {}

void TDBGermDateEdit::SetFieldLink(FieldLink* link) {
    if (m_link) disconnect(m_link, nullptr, this, nullptr);
    m_link = link;
    if (m_link) connect(m_link, &FieldLink::DataChanged, this, &TDBGermDateEdit::Reset);
    Reset();
}

bool TDBGermDateEdit::CanModify() {
    if (isReadOnly()) return false;
    if (!m_link) return true;
    if (!m_link->IsAvailable()) return false;
    return m_link->IsEditing() || m_link->BeginEdit();
}

void TDBGermDateEdit::Reset() {
    double value = kNoDateValue;
    if (m_link && m_link->IsAvailable()) {
        const FieldLink::FieldKind kind = m_link->Kind();
        if (kind == FieldLink::FieldKind::Date || kind == FieldLink::FieldKind::DateTime) {
            value = ValueOfField(m_link->Read());
        }
    }
    Model().SetValue(value);
    Model().SetModified(false);
    ShowModel();
    setModified(false);
}

void TDBGermDateEdit::UserChanged() {
    TGermDateEdit::UserChanged();
    if (m_link) m_link->SetModified();
}

bool TDBGermDateEdit::UpdateRecord() {
    if (!m_link || !isModified()) return true;
    QVariant value;
    const QDate date = Date();
    if (date.isValid()) {
        if (m_link->Kind() == FieldLink::FieldKind::DateTime) {
            const int ms = static_cast<int>(std::lround(TimeOfDay(Value()) * 86400000.0));
            value = QDateTime(date, QTime::fromMSecsSinceStartOfDay(std::min(ms, 86399999)));
        } else {
            value = date;
        }
    }
    try {
        m_link->Write(value);
    } catch (const UserError& e) {
        emit DataError(e.Message());
        return false;
    } catch (const std::exception& e) {
        emit DataError(QString::fromUtf8(e.what()));
        return false;
    }
    Model().SetModified(false);
    setModified(false);
    return true;
}

void TDBGermDateEdit::focusOutEvent(QFocusEvent* event) {
    TGermDateEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    if (!UpdateRecord()) {
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
}

void TDBGermDateEdit::EscapePressed(QKeyEvent* /*event*/) {
    Reset();
    selectAll();
}

}  // namespace tavo
