#pragma once

#include <QtGlobal>
#include <functional>

namespace tavo {

// Milliseconds of a monotonic clock. The controls with timing rules (the repeat of a held spin
// button, the calendar's delay before Tab turns the month) take one, so that a test moves time
// by hand instead of waiting for it.
using MillisecondClock = std::function<qint64()>;

// The machine's monotonic clock.
MillisecondClock SteadyClock();

}  // namespace tavo
