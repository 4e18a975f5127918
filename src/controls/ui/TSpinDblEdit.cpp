#include "TSpinDblEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QTimer>
#include <cmath>

#include "FieldLinkSupport.h"
#include "TFormCalc.h"

namespace tavo {

TSpinDblEdit::TSpinDblEdit(QWidget* parent) : ModelLineEdit(parent) {
    Binder()->backgroundOverride = [this]() -> std::optional<QColor> {
        if (m_model.IsNegative() && m_negColor.isValid()) return m_negColor;
        return std::nullopt;
    };
    Binder()->textColor = [this]() -> std::optional<QColor> {
        const QColor& color = m_model.IsNegative() ? m_negFontColor : m_posFontColor;
        if (color.isValid()) return color;
        return std::nullopt;
    };
    m_model.onBeyondMinValue = [this] { emit BeyondMinValue(); };
    m_model.onBeyondMaxValue = [this] { emit BeyondMaxValue(); };
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ShowModel();
}

TSpinDblEdit::~TSpinDblEdit() {
    if (m_calculator) m_calculator->deleteLater();
}

TFormCalc* TSpinDblEdit::CalculatorWindow() const {
    return m_calculator;
}

void TSpinDblEdit::SetNegColor(const QColor& color) {
    m_negColor = color;
    Binder()->Update();
}
void TSpinDblEdit::SetNegFontColor(const QColor& color) {
    m_negFontColor = color;
    Binder()->Update();
}
void TSpinDblEdit::SetPosFontColor(const QColor& color) {
    m_posFontColor = color;
    Binder()->Update();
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

void TSpinDblEdit::SpinClicked(int direction) {
    if (direction > 0) {
        emit SpinUPClick();
    } else {
        emit SpinDownClick();
    }
}

void TSpinDblEdit::SetCalculator(bool calculator) {
    if (calculator == Calculator()) return;
    QToolButton* button =
        SetPopupButton(calculator, QStringLiteral("CalcButton"), GlyphKind::Calculator);
    if (button) connect(button, &QToolButton::clicked, this, &TSpinDblEdit::OnCalculatorButton);
}

void TSpinDblEdit::ShowModel() {
    ModelLineEdit::ShowModel();
    if (toolTip() != m_model.Hint()) setToolTip(m_model.Hint());
    Binder()->Update();
}

void TSpinDblEdit::EscapePressed() {
    m_model.Escape();
    ShowModel();
    setModified(false);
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
    if (CommonKey(event)) return;
    const QString typed = event->text();
    if (!typed.isEmpty() && typed[0].isPrint() &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar ch = typed[0];
        if (ch == u'.' || ch == u',') {
            // Over the whole text the key starts a new number; otherwise it only moves the caret.
            const bool replaces = hasSelectedText() && selectedText() == text();
            if (replaces && !CanModify()) return;
            ApplyKey([&] { return m_model.DecimalKey(); });
        } else if (EditTextModel::IsDigit(ch) || ch == u'-' || ch == u'+') {
            if (!CanModify()) return;
            ApplyKey([&] {
                return EditTextModel::IsDigit(ch) ? m_model.TypeDigit(ch) : m_model.SignKey(ch);
            });
        }
        return;  // anything else printable is swallowed
    }
    QLineEdit::keyPressEvent(event);
}

void TSpinDblEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    m_model.Enter();
    if (m_autoCalculator) {
        QTimer::singleShot(0, this, &TSpinDblEdit::OpenCalculator);
    } else if (AutoSelect() && event->reason() != Qt::MouseFocusReason) {
        selectAll();
    }
}

void TSpinDblEdit::focusOutEvent(QFocusEvent* event) {
    ModelLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    const QString before = m_model.Text();
    m_model.Leave();
    if (m_model.Text() != before) ShowModel();
}

void TSpinDblEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (m_autoSelClick) selectAll();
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

TDBSpinDblEdit::TDBSpinDblEdit(QWidget* parent) : FieldBoundEdit(parent) {}

void TDBSpinDblEdit::SetFieldLink(FieldLink* link) {
    if (link && link->IsAvailable()) AdaptToField(*link);
    BindLink(link);
}

void TDBSpinDblEdit::AdaptToField(const FieldLink& link) {
    double min = 0;
    double max = 0;
    switch (link.Kind()) {
        case FieldLink::FieldKind::Integer:
            SetDigitsNo(0);
            min = link.MinValue();
            max = link.MaxValue();
            break;
        case FieldLink::FieldKind::Float:
        case FieldLink::FieldKind::Currency:
            SetDigitsNo(2);
            min = link.MinValue();
            max = link.MaxValue();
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

void TDBSpinDblEdit::Reset() {
    double value = 0;
    const FieldLink* link = Link();
    if (link && link->IsAvailable()) {
        const QVariant field = link->Read();
        if (!field.isNull() && field.isValid()) {
            switch (link->Kind()) {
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
    ClearModified();
    ShowModel();
}

QVariant TDBSpinDblEdit::FieldValue() const {
    if (Link()->Kind() == FieldLink::FieldKind::Integer) {
        return static_cast<qlonglong>(std::trunc(Value()));
    }
    return Value();
}

void TDBSpinDblEdit::EscapePressed() {
    TSpinDblEdit::EscapePressed();
    Reset();
    selectAll();
}

}  // namespace tavo
