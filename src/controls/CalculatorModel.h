#pragma once

#include <QString>

namespace tavo {

// The pop-up calculator without a window: an accumulator, the number being entered, one
// pending operator and a memory. Display texts use the decimal comma and thousands dots.
class CalculatorModel {
public:
    explicit CalculatorModel(double accumulator = 0, int digits = 2);

    int Digits() const { return m_digits; }
    double Accumulator() const { return m_acc; }
    double Memory() const { return m_memory; }
    bool MemoryMark() const { return m_memoryMark; }
    bool IsError() const { return m_error; }
    QChar PendingOperator() const { return m_pending; }
    // What the display shows: "E" after a division by zero, else the number, always with
    // the decimal comma ("0,", "1.234,5").
    QString Display() const;

    void Digit(int digit);
    void DecimalKey();
    void Operator(QChar op);  // '+', '-', '*', '/'
    void Percent();
    void Equals();
    void ChangeSign();
    void Clear();       // C
    void ClearEntry();  // CE
    void MemoryAdd();
    void MemorySubtract();
    void MemoryRecall();
    void MemoryClear();
    // "<=": unless "E" is shown, acts as "=" and takes the result. Returns whether the
    // calculator is to close with the result taken.
    bool Take();
    bool Taken() const { return m_taken; }
    // The result: the accumulator.
    double Result() const { return m_acc; }

    // The keys of the keyboard; returns false for a key the calculator does not use.
    bool Key(QChar key);

    // A number as the display writes it.
    QString FormatDisplay(double value) const;

private:
    double CurrentNumber() const;
    // Begins a new number entry at "0".
    void StartEntry();
    // Carries out the pending operation with `number`; false on a division by zero.
    bool Carry(double number);
    void ShowResult();
    QString EntryText() const;

    double m_acc = 0;
    double m_current = 0;  // the number shown when no entry is under way
    int m_digits = 2;
    bool m_entering = false;
    bool m_fraction = false;
    bool m_entryNegative = false;
    QString m_entryInt;
    QString m_entryFrac;
    QChar m_pending;
    bool m_lastWasOperator = false;
    bool m_error = false;
    double m_memory = 0;
    bool m_memoryMark = false;
    bool m_taken = false;
};

}  // namespace tavo
