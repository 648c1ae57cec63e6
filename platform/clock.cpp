#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace clutch {
namespace {
std::int64_t nowMicrosUtc() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

void FakeClock::advanceSeconds(double s) {
    const double micros = s * 1e6;
    if (std::isnan(micros)) return;
    // Well past the whole date range, and inside an int64 both ways.
    constexpr double kBeyondRange = 1e18;
    advanceMicros(static_cast<std::int64_t>(std::clamp(micros, -kBeyondRange, kBeyondRange)));
}

DateTime SystemClock::utcNow() const { return DateTime::fromMicros(nowMicrosUtc()); }

DateTime SystemClock::localNow() const {
    const std::int64_t micros = nowMicrosUtc();
    const std::time_t secs = static_cast<std::time_t>(micros / 1000000);
    std::tm local{};
    localtime_r(&secs, &local);
    // tm_gmtoff is the zone's offset at that instant, summer time included.
    return DateTime::fromMicros(micros + static_cast<std::int64_t>(local.tm_gmtoff) * 1000000);
}

}  // namespace clutch
