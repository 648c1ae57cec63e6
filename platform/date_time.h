#pragma once
// Civil date-times without a zone, and the text form the saved game keeps.
//
// A DateTime counts microseconds from 1970-01-01T00:00:00 as if that were
// UTC; whether a value means local or universal time is the caller's
// business (the two are never compared with each other). Values stay inside
// 0001-01-01T00:00:00 .. 9999-12-31T23:59:59.999999: every operation clamps
// to that range instead of overflowing, so the text form always has a
// four-digit year and reads back.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace clutch {

struct CivilTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..days in the month
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
    int microsecond = 0;

    friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

bool isLeapYear(int year);
// 0 for a month outside 1..12.
int daysInMonth(int year, int month);

// Days from 1970-01-01 to the given proleptic Gregorian date (negative
// before it). Fields are not checked: pass a valid date.
std::int64_t daysFromCivil(std::int64_t year, int month, int day);
// The inverse of daysFromCivil.
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);

class DateTime {
public:
    static constexpr std::int64_t kMicrosPerSecond = 1000000;
    // 0001-01-01T00:00:00 and 9999-12-31T23:59:59.999999.
    static constexpr std::int64_t kEarliestMicros = -62135596800LL * kMicrosPerSecond;
    static constexpr std::int64_t kLatestMicros = 253402300800LL * kMicrosPerSecond - 1;

    // 1970-01-01T00:00:00.
    constexpr DateTime() = default;

    static DateTime fromMicros(std::int64_t micros_since_epoch);
    static DateTime fromSeconds(std::int64_t seconds_since_epoch);
    // Nothing when a field is out of range (year 1..9999, month 1..12, day in
    // the month, hour < 24, minute < 60, second < 60).
    static std::optional<DateTime> fromCivil(int year, int month, int day, int hour, int minute, int second);
    static DateTime earliest() { return fromMicros(kEarliestMicros); }
    static DateTime latest() { return fromMicros(kLatestMicros); }

    std::int64_t microsSinceEpoch() const { return micros_; }
    // Rounded down, so an instant before 1970 with a fraction falls in the
    // second that contains it.
    std::int64_t secondsSinceEpoch() const;
    CivilTime toCivil() const;

    // Both saturate at the ends of the range.
    DateTime plusMicros(std::int64_t micros) const;
    DateTime plusSeconds(std::int64_t seconds) const;
    // The start of the second that contains this instant.
    DateTime truncatedToSecond() const;

    friend constexpr bool operator==(const DateTime&, const DateTime&) = default;
    friend constexpr std::strong_ordering operator<=>(const DateTime&, const DateTime&) = default;

private:
    std::int64_t micros_ = 0;
};

// Whole seconds from `from` to `to`, cut toward zero (negative when `to` is
// earlier): 1.9 s gives 1 and -1.9 s gives -1.
std::int64_t secondsBetween(DateTime from, DateTime to);

// "YYYY-MM-DDTHH:MM:SS"; the fraction of the second is dropped.
std::string toDateTimeText(DateTime time);
// A universal time for other systems: "YYYY-MM-DDTHH:MM:SSZ" (ISO 8601 in
// UTC), the same whatever the device's language. Pass a universal time.
std::string toUtcText(DateTime utc);
// Accepts exactly the pattern toDateTimeText writes, with every field in
// range; anything else gives nothing.
std::optional<DateTime> parseDateTimeText(std::string_view text);
// For texts read back from the save: one that does not parse (a damaged or
// hand-edited file) reads as `now` and leaves one line in the debug log
// naming `source`, so a bad stamp costs one offline computation, not a crash.
DateTime readDateTimeTextOr(std::string_view text, DateTime now, std::string_view source);

// A span of whole seconds split into day, hour, minute and second
// components. Each component is cut toward zero and carries the sign of the
// whole, so -90061 s is -1 day, -1 hour, -1 minute and -1 second.
struct Duration {
    std::int64_t total_seconds = 0;

    std::int64_t days() const { return total_seconds / 86400; }
    int hours() const { return static_cast<int>(total_seconds / 3600 % 24); }
    int minutes() const { return static_cast<int>(total_seconds / 60 % 60); }
    int seconds() const { return static_cast<int>(total_seconds % 60); }
    // Days and hours together: days() * 24 + hours().
    std::int64_t totalWholeHours() const { return total_seconds / 3600; }
};

}  // namespace clutch
