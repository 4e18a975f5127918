#include "Clock.h"

#include <chrono>

namespace tavo {

MillisecondClock SteadyClock() {
    return [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<qint64>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    };
}

}  // namespace tavo
