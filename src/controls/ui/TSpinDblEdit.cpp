#include "TSpinDblEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QStyle>
#include <QTimer>
#include <cmath>

#include "ColorStateBinder.h"
#include "Glyphs.h"
#include "SpinButtons.h"
#include "TFormCalc.h"
#include "store/UserError.h"

namespace tavo {

namespace {

constexpr int kButtonWidth = 15;

bool IsDigitChar(QChar ch) {
    return ch >= u'0' && ch <= u'9';
}

}  // namespace

TSpinDblEdit::TSpinDblEdit(QWidget* parent)
    : QLineEdit(parent), m_binder(new ColorStateBinder(this)) {
    m_binder->backgroundOverride = [this]() -> std::optional<QColor> {
        if (m_model.IsNegative() && m_negColor.isValid()) return m_negColor;
        return std::nullopt;
    };
    m_binder->textColor = [this]() -> std::optional<QColor> {
        const QColor& color = m_model.IsNegative() ? m_negFontColor : m_posFontColor;
        if (color.isValid()) return color;
        return std::nullopt;
    };
    m_model.onBeyondMinValue = [this] { emit BeyondMinValue(); };
    m_model.onBeyondMaxValue = [this] { emit BeyondMaxValue(); };
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, &TSpinDblEdit::OnTextEdited);
    ShowModel();
}

TSpinDblEdit::~TSpinDblEdit() {
    if (m_calculator) m_calculator->deleteLater();
}

QColor TSpinDblEdit::Color() const {
    return m_binder->Colors().Color();
}
void TSpinDblEdit::SetColor(const QColor& color) {
    m_binder->Colors().SetColor(color);
    m_binder->Update();
}
QColor TSpinDblEdit::ActiveColor() const {
    return m_binder->Colors().ActiveColor();
}
void TSpinDblEdit::SetActiveColor(const QColor& color) {
    m_binder->Colors().SetActiveColor(color);
    m_binder->Update();
}
QColor TSpinDblEdit::TabStopColor() const {
    return m_binder->Colors().TabStopColor();
}
void TSpinDblEdit::SetTabStopColor(const QColor& color) {
    m_binder->Colors().SetTabStopColor(color);
    m_binder->Update();
}
QColor TSpinDblEdit::DisableColor() const {
    return m_binder->Colors().DisableColor();
}
void TSpinDblEdit::SetDisableColor(const QColor& color) {
    m_binder->Colors().SetDisableColor(color);
    m_binder->Update();
}
void TSpinDblEdit::SetNegColor(const QColor& color) {
    m_negColor = color;
    m_binder->Update();
}
void TSpinDblEdit::SetNegFontColor(const QColor& color) {
    m_negFontColor = color;
    m_binder->Update();
}
void TSpinDblEdit::SetPosFontColor(const QColor& color) {
    m_posFontColor = color;
    m_binder->Update();
}

QColor TSpinDblEdit::CurrentBackground() const {
    return m_binder->CurrentBackground();
}

void TSpinDblEdit::SetValue(double value) {
    m_model.SetValue(value);
    ShowModel();
}

void TSpinDblEdit::SetDigitsNo(int digits) {
    m_model.SetDigitsNo(digits);
    ShowModel();
}

void TSpinDblEdit::SetMinValue(double value) {
    m_model.SetMinValue(value);
    ShowModel();
}

void TSpinDblEdit::SetMaxValue(double value) {
    m_model.SetMaxValue(value);
    ShowModel();
}

void TSpinDblEdit::SetThousSeparator(bool on) {
    m_model.SetThousSeparator(on);
    ShowModel();
}

void TSpinDblEdit::SetHint(const QString& hint) {
    m_model.SetHint(hint);
    setToolTip(hint);
}

void TSpinDblEdit::SetSpin(bool spin) {
    if (spin == Spin()) return;
    if (spin) {
        m_spinButtons = new SpinButtons(this);
        m_spinButtons->show();
        connect(m_spinButtons, &SpinButtons::Up, this, [this] {
            emit SpinUPClick();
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

void TSpinDblEdit::SetCalculator(bool calculator) {
    if (calculator == Calculator()) return;
    if (calculator) {
        m_calcButton = new QToolButton(this);
        m_calcButton->setObjectName(QStringLiteral("CalcButton"));
        m_calcButton->setIcon(DrawGlyph(GlyphKind::Calculator, 12));
        m_calcButton->setFocusPolicy(Qt::NoFocus);
        m_calcButton->setCursor(Qt::ArrowCursor);
        m_calcButton->show();
        connect(m_calcButton, &QToolButton::clicked, this, &TSpinDblEdit::OnCalculatorButton);
    } else {
        delete m_calcButton;
        m_calcButton = nullptr;
    }
    LayoutChildren();
}

bool TSpinDblEdit::CanModify() {
    return !isReadOnly();
}

void TSpinDblEdit::ShowModel() {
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
    if (toolTip() != m_model.Hint()) setToolTip(m_model.Hint());
    m_binder->Update();
}

void TSpinDblEdit::ReadCaret() {
    if (text() != m_model.Text()) m_model.TakeEditedText(text(), cursorPosition());
    m_model.SetCaret(cursorPosition(), selectionStart(),
                     hasSelectedText() ? static_cast<int>(selectedText().size()) : 0);
}

void TSpinDblEdit::UserChanged() {
    m_model.SetModified(true);
    setModified(true);
}

void TSpinDblEdit::EscapePressed() {
    m_model.Escape();
    ShowModel();
    setModified(false);
}

void TSpinDblEdit::StepBy(int direction, bool beep) {
    if (!CanModify()) {
        if (beep) QApplication::beep();
        return;
    }
    ReadCaret();
    const bool changed = m_model.Step(direction);
    ShowModel();
    if (changed) UserChanged();
}

void TSpinDblEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (mods & Qt::AltModifier) {
            OpenCalculator();
        } else if (mods == Qt::NoModifier) {
            StepBy(key == Qt::Key_Up ? 1 : -1, false);
        } else {
            QLineEdit::keyPressEvent(event);
        }
        return;
    }
    if (key == Qt::Key_Escape) {
        EscapePressed();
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
        if (ch == u'.' || ch == u',') {
            ReadCaret();
            m_model.DecimalKey();
            ShowModel();
        } else if (IsDigitChar(ch) || ch == u'-' || ch == u'+') {
            if (!CanModify()) return;
            ReadCaret();
            const bool changed = IsDigitChar(ch) ? m_model.TypeDigit(ch) : m_model.SignKey(ch);
            ShowModel();
            if (changed) UserChanged();
        }
        return;  // anything else printable is swallowed
    }
    QLineEdit::keyPressEvent(event);
}

void TSpinDblEdit::OnTextEdited(const QString& edited) {
    if (m_inKey) return;
    if (!CanModify()) {
        ShowModel();
        return;
    }
    const bool changed = m_model.TakeEditedText(edited, cursorPosition());
    ShowModel();
    if (changed) UserChanged();
}

void TSpinDblEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    m_model.Enter();
    if (m_autoCalculator) {
        QTimer::singleShot(0, this, &TSpinDblEdit::OpenCalculator);
    } else if (m_autoSelect && event->reason() != Qt::MouseFocusReason) {
        selectAll();
    }
}

void TSpinDblEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) m_model.Leave();
}

void TSpinDblEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (m_autoSelClick) selectAll();
}

void TSpinDblEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    LayoutChildren();
}

void TSpinDblEdit::LayoutChildren() {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int h = height() - 2 * frame;
    int x = width() - frame;
    if (m_calcButton) {
        x -= kButtonWidth;
        m_calcButton->setGeometry(x, frame, kButtonWidth, h);
    }
    if (m_spinButtons) {
        x -= kButtonWidth;
        m_spinButtons->setGeometry(x, frame, kButtonWidth, h);
    }
    setTextMargins(0, 0, width() - frame - x, 0);
}

void TSpinDblEdit::OnCalculatorButton() {
    if (isSignalConnected(QMetaMethod::fromSignal(&TSpinDblEdit::CalClick))) {
        emit CalClick();
        return;
    }
    OpenCalculator();
}

void TSpinDblEdit::OpenCalculator() {
    if (!CanModify()) {
        QApplication::beep();
        return;
    }
    setFocus(Qt::OtherFocusReason);
    if (m_calculator) return;
    m_calculator = new TFormCalc(this, Value(), m_calcDigits, m_calcColor);
    connect(m_calculator, &TFormCalc::Closed, this, &TSpinDblEdit::OnCalculatorClosed,
            Qt::QueuedConnection);
    emit CalOpen();
    m_calculator->ShowBeside(QRect(mapToGlobal(QPoint(0, 0)), size()), m_calcPosition);
}

void TSpinDblEdit::OnCalculatorClosed(bool taken, double result) {
    emit CalClose();
    if (taken && result != Value() && CanModify()) {
        m_model.SetValue(result);
        ShowModel();
        UserChanged();
    }
    selectAll();
}

// ---------------------------------------------------------------------------------------------

TDBSpinDblEdit::TDBSpinDblEdit(QWidget* parent) : TSpinDblEdit(parent) {}

void TDBSpinDblEdit::SetFieldLink(FieldLink* link) {
    if (m_link) disconnect(m_link, nullptr, this, nullptr);
    m_link = link;
    if (m_link) {
        connect(m_link, &FieldLink::DataChanged, this, &TDBSpinDblEdit::Reset);
        if (m_link->IsAvailable()) {
            double min = 0;
            double max = 0;
            switch (m_link->Kind()) {
                case FieldLink::FieldKind::Integer:
                    SetDigitsNo(0);
                    min = m_link->MinValue();
                    max = m_link->MaxValue();
                    break;
                case FieldLink::FieldKind::Float:
                case FieldLink::FieldKind::Currency:
                    SetDigitsNo(2);
                    min = m_link->MinValue();
                    max = m_link->MaxValue();
                    break;
                default:
                    SetDigitsNo(2);
                    break;
            }
            // Set the bounds in the order the range check allows.
            if (min > MaxValue()) {
                SetMaxValue(max);
                SetMinValue(min);
            } else {
                SetMinValue(min);
                SetMaxValue(max);
            }
        }
    }
    Reset();
}

bool TDBSpinDblEdit::CanModify() {
    if (isReadOnly()) return false;
    if (!m_link) return true;
    if (!m_link->IsAvailable()) return false;
    return m_link->IsEditing() || m_link->BeginEdit();
}

void TDBSpinDblEdit::Reset() {
    double value = 0;
    if (m_link && m_link->IsAvailable()) {
        const QVariant field = m_link->Read();
        if (!field.isNull() && field.isValid()) {
            switch (m_link->Kind()) {
                case FieldLink::FieldKind::Integer:
                    value = static_cast<double>(field.toLongLong());
                    break;
                case FieldLink::FieldKind::Float:
                case FieldLink::FieldKind::Currency:
                    value = field.toDouble();
                    break;
                default:
                    break;
            }
        }
    }
    const bool focused = Model().Focused();
    Model().Leave();  // showing the field raises no range event
    Model().SetValue(value);
    if (focused) Model().Enter();
    Model().SetModified(false);
    ShowModel();
    setModified(false);
}

void TDBSpinDblEdit::UserChanged() {
    TSpinDblEdit::UserChanged();
    if (m_link) m_link->SetModified();
}

bool TDBSpinDblEdit::UpdateRecord() {
    if (!m_link || !isModified()) return true;
    QVariant value;
    if (m_link->Kind() == FieldLink::FieldKind::Integer) {
        value = static_cast<qlonglong>(std::trunc(Value()));
    } else {
        value = Value();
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

void TDBSpinDblEdit::focusOutEvent(QFocusEvent* event) {
    TSpinDblEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    if (!UpdateRecord()) {
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
}

void TDBSpinDblEdit::EscapePressed() {
    TSpinDblEdit::EscapePressed();
    Reset();
    selectAll();
}

}  // namespace tavo
