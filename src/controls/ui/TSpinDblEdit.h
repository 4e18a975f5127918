#pragma once

#include <QPointer>
#include <QToolButton>

#include "ModelLineEdit.h"
#include "controls/CalendarModel.h"
#include "controls/FieldLink.h"
#include "controls/NumericEditModel.h"

namespace tavo {

class TFormCalc;

// An edit for a number with fixed decimals and thousands dots, a range, spin buttons and a
// pop-up calculator. The background shows the colour state; a negative number may have its
// own font and background colour, which follow the sign after every change. The typing rules
// are NumericEditModel's: the digits typed are the value, a digit that does not fit and a
// pasted text that is no amount for this field are refused with a beep.
class TSpinDblEdit : public ModelLineEdit {
    Q_OBJECT

public:
    explicit TSpinDblEdit(QWidget* parent = nullptr);
    ~TSpinDblEdit() override;

    // Background while the value is negative (invalid: the colour state's).
    QColor NegColor() const { return m_negColor; }
    void SetNegColor(const QColor& color);
    // Font colours for negative and other values (invalid: the palette's text colour).
    QColor NegFontColor() const { return m_negFontColor; }
    void SetNegFontColor(const QColor& color);
    QColor PosFontColor() const { return m_posFontColor; }
    void SetPosFontColor(const QColor& color);

    double Value() const { return m_model.Value(); }
    void SetValue(double value);
    long long IntValue() const { return m_model.IntValue(); }
    int DigitsNo() const { return m_model.DigitsNo(); }
    void SetDigitsNo(int digits);
    double MinValue() const { return m_model.MinValue(); }
    void SetMinValue(double value);
    double MaxValue() const { return m_model.MaxValue(); }
    void SetMaxValue(double value);
    double Increment() const { return m_model.Increment(); }
    void SetIncrement(double increment) { m_model.SetIncrement(increment); }
    bool ThousSeparator() const { return m_model.ThousSeparator(); }
    void SetThousSeparator(bool on);
    int MaxLength() const { return m_model.MaxLength(); }
    void SetMaxLength(int length) { m_model.SetMaxLength(length); }
    QString Hint() const { return m_model.Hint(); }
    void SetHint(const QString& hint);
    bool Calculator() const { return PopupButton() != nullptr; }
    void SetCalculator(bool calculator);
    bool AutoCalculator() const { return m_autoCalculator; }
    void SetAutoCalculator(bool on) { m_autoCalculator = on; }
    QColor CalcColor() const { return m_calcColor; }
    void SetCalcColor(const QColor& color) { m_calcColor = color; }
    int CalcDigitsNo() const { return m_calcDigits; }
    void SetCalcDigitsNo(int digits) { m_calcDigits = std::clamp(digits, 0, 10); }
    int CalcHelpContext() const { return m_calcHelpContext; }
    void SetCalcHelpContext(int context) { m_calcHelpContext = context; }
    TCalcPosition CalcPosition() const { return m_calcPosition; }
    void SetCalcPosition(TCalcPosition position) { m_calcPosition = position; }
    bool AutoSelClick() const { return m_autoSelClick; }
    void SetAutoSelClick(bool on) { m_autoSelClick = on; }

    // Opens the calculator (a beep when the value cannot be changed).
    void OpenCalculator();
    TFormCalc* CalculatorWindow() const;
    QToolButton* CalculatorButton() const { return PopupButton(); }
    NumericEditModel& Model() { return m_model; }

signals:
    void BeyondMinValue();
    void BeyondMaxValue();
    void CalClick();
    void CalOpen();
    void CalClose();
    void SpinUPClick();
    void SpinDownClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    EditTextModel& TextModel() override { return m_model; }
    void SpinClicked(int direction) override;
    // Also shows the range hint and the colours of the sign.
    void ShowModel() override;
    virtual void EscapePressed();

private:
    void OnCalculatorButton();
    void OnCalculatorClosed(bool taken, double result);

    NumericEditModel m_model;
    QColor m_negColor;
    QColor m_negFontColor;
    QColor m_posFontColor;
    QPointer<TFormCalc> m_calculator;
    bool m_autoCalculator = false;
    QColor m_calcColor = QColor(0, 128, 128);
    int m_calcDigits = 2;
    int m_calcHelpContext = 0;
    TCalcPosition m_calcPosition = TCalcPosition::posAbove;
    bool m_autoSelClick = true;
};

// The data-aware numeric edit, bound to a numeric field. It writes the value into the record on
// leaving, on Enter and when the window calls the link's CommitPendingInput.
class TDBSpinDblEdit : public FieldBoundEdit<TDBSpinDblEdit, TSpinDblEdit> {
    Q_OBJECT

public:
    explicit TDBSpinDblEdit(QWidget* parent = nullptr);

    // Binds the control and adapts decimals and range to the field.
    void SetFieldLink(FieldLink* link);
    // Shows the field's value again.
    void Reset();

signals:
    // The record refused the value on leaving the control; the focus stays in the control.
    void DataError(const QString& message);

protected:
    QVariant FieldValue() const override;
    void EscapePressed() override;

private:
    // Decimals and range of the field.
    void AdaptToField(const FieldLink& link);
};

}  // namespace tavo
