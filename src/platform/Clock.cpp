/*
 * Reads ticks from the standard steady clock and local time from Qt; System builds one shared
 * instance on first use.
 */
#include "platform/Clock.h"

#include <chrono>

namespace platform {

uint32_t Clock::TickCountMs() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Keeps the low 32 bits, so the count wraps about every 49.7 days.
    return static_cast<uint32_t>(ms.count());
}

QDateTime Clock::LocalNow() const { return QDateTime::currentDateTime(); }

const Clock& Clock::System() {
    static const Clock system;
    return system;
}

}  // namespace platform
