#include "CalculatorModel.h"

#include <algorithm>

#include "GermanFormat.h"

namespace tavo {

CalculatorModel::CalculatorModel(double accumulator, int digits)
    : m_acc(accumulator), m_current(accumulator), m_digits(std::clamp(digits, 0, 10)) {}

QString CalculatorModel::FormatDisplay(double value) const {
    QString text = GermanNumber(value, m_digits);
    if (text.isEmpty()) text = QStringLiteral("0");  // not a finite number
    if (!text.contains(kDecimalSeparator)) return text + kDecimalSeparator;
    while (text.endsWith(u'0')) text.chop(1);
    return text;
}

QString CalculatorModel::EntryText() const {
    return (m_entryNegative ? QStringLiteral("-") : QString()) + GroupThousands(m_entryInt) +
           kDecimalSeparator + m_entryFrac;
}

QString CalculatorModel::Display() const {
    if (m_error) return QStringLiteral("E");
    return m_entering ? EntryText() : FormatDisplay(m_current);
}

double CalculatorModel::CurrentNumber() const {
    if (m_error) return 0;
    if (!m_entering) return m_current;
    const QString text = m_entryInt + u'.' + m_entryFrac + u'0';
    const double value = text.toDouble();
    return m_entryNegative ? -value : value;
}

void CalculatorModel::Digit(int digit) {
    if (digit < 0 || digit > 9) return;
    m_error = false;
    if (!m_entering) StartEntry();
    m_lastWasOperator = false;
    if (EntryText().size() > 18) return;
    const QChar ch(u'0' + digit);
    if (m_fraction) {
        if (m_entryFrac.size() >= m_digits) return;
        m_entryFrac += ch;
    } else {
        if (m_entryInt.size() > 10) return;
        if (m_entryInt == QStringLiteral("0")) {
            m_entryInt = ch;
        } else {
            m_entryInt += ch;
        }
    }
}

void CalculatorModel::DecimalKey() {
    if (m_digits == 0) return;
    m_error = false;
    if (!m_entering) StartEntry();
    m_fraction = true;
    m_lastWasOperator = false;
}

bool CalculatorModel::Carry(double number) {
    switch (m_pending.unicode()) {
        case u'+':
            m_acc += number;
            break;
        case u'-':
            m_acc -= number;
            break;
        case u'*':
            m_acc *= number;
            break;
        case u'/':
            if (number == 0) {
                m_error = true;
                m_pending = QChar();
                m_entering = false;
                m_lastWasOperator = false;
                return false;
            }
            m_acc /= number;
            break;
        default:
            m_acc = number;
            break;
    }
    return true;
}

void CalculatorModel::ShowResult() {
    m_entering = false;
    m_current = m_acc;
}

void CalculatorModel::Operator(QChar op) {
    if (m_lastWasOperator) {
        m_pending = op;
        return;
    }
    if (m_error) return;
    if (!Carry(CurrentNumber())) return;
    m_pending = op;
    m_lastWasOperator = true;
    ShowResult();
}

void CalculatorModel::Equals() {
    if (m_error) return;
    if (!Carry(CurrentNumber())) return;
    m_pending = QChar();
    m_lastWasOperator = false;
    ShowResult();
}

void CalculatorModel::Percent() {
    if (m_error) return;
    m_current = CurrentNumber() * m_acc / 100;
    m_entering = false;
    Equals();
}

void CalculatorModel::ChangeSign() {
    if (m_error) return;
    if (m_entering) {
        if (CurrentNumber() != 0) m_entryNegative = !m_entryNegative;
    } else if (m_current != 0) {
        m_current = -m_current;
    }
    m_lastWasOperator = false;
}

void CalculatorModel::Clear() {
    m_acc = 0;
    m_current = 0;
    m_entering = false;
    m_pending = QChar();
    m_lastWasOperator = false;
    m_error = false;
}

void CalculatorModel::StartEntry() {
    m_entering = true;
    m_fraction = false;
    m_entryNegative = false;
    m_entryInt = QStringLiteral("0");
    m_entryFrac.clear();
}

void CalculatorModel::ClearEntry() {
    m_error = false;
    StartEntry();
    m_lastWasOperator = false;
}

void CalculatorModel::MemoryAdd() {
    Equals();
    if (m_error) return;
    m_memory += m_current;
    m_memoryMark = true;
}

void CalculatorModel::MemorySubtract() {
    Equals();
    if (m_error) return;
    m_memory -= m_current;
    m_memoryMark = true;
}

void CalculatorModel::MemoryRecall() {
    Equals();
    if (m_error) return;
    m_acc = m_memory;
    ShowResult();
}

void CalculatorModel::MemoryClear() {
    m_memory = 0;
    m_memoryMark = false;
}

bool CalculatorModel::Take() {
    if (m_error) return false;
    Equals();
    if (m_error) return false;
    m_taken = true;
    return true;
}

bool CalculatorModel::Key(QChar key) {
    if (key >= u'0' && key <= u'9') {
        Digit(key.unicode() - u'0');
    } else if (key == u'.' || key == u',') {
        DecimalKey();
    } else if (key == u'+' || key == u'-' || key == u'*' || key == u'/') {
        Operator(key);
    } else if (key == u'%') {
        Percent();
    } else if (key == u'=') {
        Equals();
    } else if (key == u'C' || key == u'c') {
        Clear();
    } else if (key == u'E' || key == u'e') {
        ClearEntry();
    } else {
        return false;
    }
    return true;
}

}  // namespace tavo
