#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace clutch {
namespace {
std::int64_t nowMicrosUtc() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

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
