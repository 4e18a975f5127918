#include "AutoRepeat.h"

#include <algorithm>

namespace tavo {

AutoRepeat::AutoRepeat(MillisecondClock clock) : m_clock(std::move(clock)) {}

int AutoRepeat::Press() {
    m_held = true;
    m_pressedAt = m_clock();
    m_repeatsTaken = 0;
    return 1;
}

int AutoRepeat::TakeDueSteps() {
    const qint64 elapsed = m_clock() - m_pressedAt;
    const int due =
        elapsed < kFirstDelay ? 0 : static_cast<int>((elapsed - kFirstDelay) / kInterval) + 1;
    const int steps = std::max(0, due - m_repeatsTaken);
    m_repeatsTaken += steps;
    return steps;
}

int AutoRepeat::Poll() {
    return m_held ? TakeDueSteps() : 0;
}

int AutoRepeat::Release() {
    if (!m_held) return 0;
    const int steps = TakeDueSteps();
    m_held = false;
    return steps;
}

qint64 AutoRepeat::MsUntilNextStep() const {
    if (!m_held) return -1;
    const qint64 next = m_pressedAt + kFirstDelay + m_repeatsTaken * kInterval;
    return std::max<qint64>(0, next - m_clock());
}

}  // namespace tavo
