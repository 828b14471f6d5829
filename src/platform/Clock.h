#pragma once
// The tick count and the local time. What reads them is handed a clock (the system's
// unless its owner says otherwise), so a test fixes both for what it builds alone.

#include <cstdint>

#include <QDateTime>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds of a monotonic clock (the low 32 bits, as a tick count wraps).
    virtual uint32_t TickCountMs() const;
    // The current local date and time.
    virtual QDateTime LocalNow() const;

    // The system's clock; lives as long as the program.
    static const Clock& System();
};

}  // namespace platform
