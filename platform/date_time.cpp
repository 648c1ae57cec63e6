/*
 * Converts between a clamped count of microseconds and calendar fields, and between those fields
 * and the fixed 19-character text. Every DateTime built from a number passes through the clamp in
 * fromMicros, which is what lets later arithmetic and the four-digit year go unchecked. Reading
 * text runs the other way: digits first, then the range checks of fromCivil, then the day count.
 * Division rounds down wherever an instant may lie before 1970.
 */
#include "platform/date_time.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/log.h"

namespace clutch {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kMicrosPerDay = kSecondsPerDay * DateTime::kMicrosPerSecond;

// Floor division: instants before 1970 must land in the day and second that
// contain them, not the next one up.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // C++ division cuts toward zero: -1 / 86400 gives 0 with remainder -1, so the quotient is
    // lowered to -1, the day before the epoch.
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

std::int64_t clampMicros(std::int64_t micros) {
    return std::clamp(micros, DateTime::kEarliestMicros, DateTime::kLatestMicros);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads `count` ASCII digits at `pos`; false on anything else.
bool readDigits(std::string_view text, std::size_t pos, std::size_t count, int& out) {
    // The caller has to make sure that pos + count lies within the text. `out` is left untouched
    // on failure.
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!isDigit(text[i])) {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}

void writeDigits(char* out, int value, int count) {
    // Fills from the right, so 7 in two places becomes "07". A value with more digits than places
    // would lose its leading ones.
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    return (month == 2 && isLeapYear(year)) ? 29 : kDays[month - 1];
}

// Howard Hinnant's days_from_civil: years are counted from March so the
// leap day is the last day of the shifted year, in 400-year eras.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    // January and February belong to the shifted year that began the March before.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Taking off 399 first makes the division round down for negative years: y = -1 gives era -1
    // and year_of_era 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t year_of_era = y - era * 400;                                    // [0, 399]
    // The 153 formula gives the days before each month counted from March: 0 for March, 31 for
    // April, 61 for May.
    const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;  // [0, 365]
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // An era has 146097 days, and 719468 moves day 0 to 1970-01-01: that date has era 4 and
    // day_of_era 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + day_of_era - 719468;
}

void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t day_of_era = z - era * 146097;  // [0, 146096]
    // The corrections take out leap days before dividing by 365. On the era's last day, 146096,
    // they leave 145999 and so year 399, where plain division would give 400.
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;  // [0, 399]
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;  // March is 0
    day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    // Undoes the March shift: months 1 and 2 fall in the next calendar year.
    year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
}

DateTime DateTime::fromMicros(std::int64_t micros_since_epoch) {
    DateTime t;
    t.micros_ = clampMicros(micros_since_epoch);
    return t;
}

// Going through plusSeconds makes a huge count saturate before it is multiplied.
DateTime DateTime::fromSeconds(std::int64_t seconds_since_epoch) { return DateTime().plusSeconds(seconds_since_epoch); }

std::optional<DateTime> DateTime::fromCivil(int year, int month, int day, int hour, int minute, int second) {
    // The month is tested before daysInMonth uses it. 29 February 2023 is refused, and so is a
    // leap second written as 60.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    const std::int64_t seconds = daysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    return fromMicros(seconds * kMicrosPerSecond);
}

std::int64_t DateTime::secondsSinceEpoch() const { return floorDiv(micros_, kMicrosPerSecond); }

CivilTime DateTime::toCivil() const {
    // Rounding down keeps the rest of the day non-negative: -1 microsecond is day -1 with
    // 86399999999 left, which reads as 1969-12-31T23:59:59.999999.
    const std::int64_t days = floorDiv(micros_, kMicrosPerDay);
    const std::int64_t micros_of_day = micros_ - days * kMicrosPerDay;
    const std::int64_t seconds_of_day = micros_of_day / kMicrosPerSecond;

    CivilTime civil;
    std::int64_t year = 0;
    civilFromDays(days, year, civil.month, civil.day);
    civil.year = static_cast<int>(year);  // within 1..9999 by the clamp
    civil.hour = static_cast<int>(seconds_of_day / 3600);
    civil.minute = static_cast<int>(seconds_of_day / 60 % 60);
    civil.second = static_cast<int>(seconds_of_day % 60);
    civil.microsecond = static_cast<int>(micros_of_day % kMicrosPerSecond);
    return civil;
}

DateTime DateTime::plusMicros(std::int64_t micros) const {
    // micros_ is inside the range, so neither difference can overflow.
    if (micros > kLatestMicros - micros_) {
        return latest();
    }
    if (micros < kEarliestMicros - micros_) {
        return earliest();
    }
    return fromMicros(micros_ + micros);
}

DateTime DateTime::plusSeconds(std::int64_t seconds) const {
    // Anything beyond the width of the whole range saturates anyway; cutting
    // it first keeps the multiplication from overflowing.
    constexpr std::int64_t kRangeSeconds = (kLatestMicros - kEarliestMicros) / kMicrosPerSecond + 1;
    const std::int64_t bounded = std::clamp(seconds, -kRangeSeconds, kRangeSeconds);
    return plusMicros(bounded * kMicrosPerSecond);
}

// Half a second before the epoch becomes -1 s, not 0.
DateTime DateTime::truncatedToSecond() const { return fromMicros(secondsSinceEpoch() * kMicrosPerSecond); }

std::int64_t secondsBetween(DateTime from, DateTime to) {
    // Both lie in the range, so the difference fits easily.
    return (to.microsSinceEpoch() - from.microsSinceEpoch()) / DateTime::kMicrosPerSecond;
}

std::string toDateTimeText(DateTime time) {
    const CivilTime c = time.toCivil();
    // The separators come from this template; only the digits are overwritten, and the twentieth
    // char is the terminator.
    char text[20] = "0000-00-00T00:00:00";
    writeDigits(text, c.year, 4);
    writeDigits(text + 5, c.month, 2);
    writeDigits(text + 8, c.day, 2);
    writeDigits(text + 11, c.hour, 2);
    writeDigits(text + 14, c.minute, 2);
    writeDigits(text + 17, c.second, 2);
    return std::string(text, 19);
}

// No zone conversion happens here, and parseDateTimeText refuses the result because of the extra
// letter.
std::string toUtcText(DateTime utc) { return toDateTimeText(utc) + "Z"; }

std::optional<DateTime> parseDateTimeText(std::string_view text) {
    // The size is tested first so that every index used below, up to 18, exists.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readDigits(text, 0, 4, year) || !readDigits(text, 5, 2, month) || !readDigits(text, 8, 2, day) ||
        !readDigits(text, 11, 2, hour) || !readDigits(text, 14, 2, minute) || !readDigits(text, 17, 2, second)) {
        return std::nullopt;
    }
    // Digits alone do not make a date: month 13 gets this far and gives nothing here.
    return DateTime::fromCivil(year, month, day, hour, minute, second);
}

DateTime readDateTimeTextOr(std::string_view text, DateTime now, std::string_view source) {
    if (auto parsed = parseDateTimeText(text)) return *parsed;
    // Long or binary junk would flood the log or break its lines; the start,
    // printable, is enough to recognise it.
    constexpr std::size_t kShown = 40;
    std::string shown(text.substr(0, kShown));
    for (char& c : shown) {
        // Where char is signed, bytes from 0x80 up are negative and become '?' too.
        if (c < 0x20 || c == 0x7f) c = '?';
    }
    Log::write(fmt::format("{}: unreadable date-time text \"{}{}\", using the current time {} instead", source, shown,
                           text.size() > kShown ? "..." : "", toDateTimeText(now)));
    return now;
}

}  // namespace clutch
