#pragma once

#include "Clock.h"

namespace tavo {

// The timing of a held spin button: one step as it goes down, the next 400 milliseconds later,
// then one every 100 milliseconds until it is released; the release itself steps nothing. The
// steps due are counted from the clock, so a late timer neither loses nor adds steps.
class AutoRepeat {
public:
    static constexpr qint64 kFirstDelay = 400;
    static constexpr qint64 kInterval = 100;

    explicit AutoRepeat(MillisecondClock clock = SteadyClock());
    void SetClock(MillisecondClock clock) { m_clock = std::move(clock); }

    // The button went down: the steps to take now (one).
    int Press();
    // While held: the steps that fell due since the last call.
    int Poll();
    // The button went up: the steps that fell due before it and were not taken yet; the repeat
    // ends.
    int Release();
    bool IsHeld() const { return m_held; }
    // Milliseconds until the next step falls due; -1 when the button is not held.
    qint64 MsUntilNextStep() const;

private:
    int TakeDueSteps();

    MillisecondClock m_clock;
    bool m_held = false;
    qint64 m_pressedAt = 0;
    int m_repeatsTaken = 0;
};

}  // namespace tavo
