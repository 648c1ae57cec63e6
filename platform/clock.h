#pragma once
// Local and universal now. The game never reads the wall clock itself.
#include <cstdint>

#include "platform/date_time.h"

namespace clutch {

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime localNow() const = 0;
    virtual DateTime utcNow() const = 0;
};

// The host's clock: moves only when told (frames advance it by their step).
class FakeClock : public Clock {
public:
    FakeClock(DateTime local_start, std::int64_t utc_offset_s) : local_(local_start), utc_offset_s_(utc_offset_s) {}
    DateTime localNow() const override { return local_; }
    DateTime utcNow() const override { return local_.plusMicros(-utc_offset_s_ * 1000000); }
    void set(DateTime local) { local_ = local; }
    void advanceMicros(std::int64_t micros) { local_ = local_.plusMicros(micros); }
    // Saturates like DateTime: a span past the range ends at its edge, and
    // not a number moves nothing.
    void advanceSeconds(double s);

private:
    DateTime local_;
    std::int64_t utc_offset_s_;
};

// The wall clock, for the front-ends.
class SystemClock : public Clock {
public:
    DateTime localNow() const override;
    DateTime utcNow() const override;
};

}  // namespace clutch
