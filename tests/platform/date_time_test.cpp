// The date-time text the save keeps: exact round trips over the whole range,
// strict rejection of anything else, and the logged fallback for bad stamps.
#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/log.h"
#include "platform/random_source.h"

namespace clutch {
namespace {

// glibc's gmtime is an independent calendar: texts must agree with it.
std::string gmtimeText(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // gmtime_r fills a caller's struct and returns null when the year does not fit. The tm fields
    // count years from 1900 and months from 0, hence the two corrections below.
    if (gmtime_r(&t, &tm) == nullptr) return "gmtime failed";
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
}

struct Instant {
    const char* text;
    std::int64_t seconds;  // since 1970-01-01T00:00:00
};

// The rows sit on the edges where calendar arithmetic tends to slip. For example, 951868799 is the
// last second of 29 February 2000, and one more second has to give 1 March.
TEST(DateTimeText, KnownInstantsWriteAndReadBackExactly) {
    const std::vector<Instant> instants = {
        {"1970-01-01T00:00:00", 0},
        {"1970-01-01T00:00:01", 1},
        {"1969-12-31T23:59:59", -1},
        {"1972-02-29T00:00:00", 68169600},
        {"1999-12-31T23:59:59", 946684799},
        {"2000-02-29T00:00:00", 951782400},
        {"2000-02-29T23:59:59", 951868799},
        {"2000-03-01T00:00:00", 951868800},
        {"2038-01-19T03:14:08", 2147483648},  // past a signed 32-bit second count
        {"2100-03-01T00:00:00", 4107542400},  // 2100 has no leap day
        {"2400-02-29T12:00:00", 13574606400},
        {"9999-12-31T23:59:59", 253402300799},
        {"0001-01-01T00:00:00", -62135596800},
    };
    for (const Instant& i : instants) {
        SCOPED_TRACE(i.text);
        const DateTime t = DateTime::fromSeconds(i.seconds);
        EXPECT_EQ(toDateTimeText(t), i.text);
        const auto parsed = parseDateTimeText(i.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->secondsSinceEpoch(), i.seconds);
        EXPECT_EQ(*parsed, t);
        // Rows before 1970 are held against the written text alone, and the rest against glibc as
        // well.
        if (i.seconds >= 0) {
            EXPECT_EQ(gmtimeText(i.seconds), i.text);
        }
    }
}

// The fraction of a second is dropped on the way out, never rounded up: a
// stamp written a moment before midnight stays on its day.
TEST(DateTimeText, FractionOfASecondIsDropped) {
    // This is the last microsecond of 29 February 2000. Rounding to the nearest second would move
    // the text to 1 March.
    const DateTime late = DateTime::fromMicros(951868799LL * 1000000 + 999999);
    EXPECT_EQ(toDateTimeText(late), "2000-02-29T23:59:59");
    EXPECT_EQ(toDateTimeText(DateTime::latest()), "9999-12-31T23:59:59");
    // One microsecond before the epoch belongs to second -1. Plain integer division rounds toward
    // zero and would give second 0, that is 1970-01-01T00:00:00, so negative times need rounding
    // down.
    const DateTime before_epoch = DateTime::fromMicros(-1);
    EXPECT_EQ(toDateTimeText(before_epoch), "1969-12-31T23:59:59");
    EXPECT_EQ(parseDateTimeText(toDateTimeText(before_epoch)), before_epoch.truncatedToSecond());
}

TEST(DateTimeText, SeededSampleFrom1970To9999RoundTripsAndAgreesWithGmtime) {
    // The fixed seed gives the same sample on every run, so a failure can be repeated.
    RandomSource random(1970);
    constexpr std::uint64_t kLastSecond = 253402300799ULL;
    for (int n = 0; n < 5000; ++n) {
        // The modulus is one more than the last second, so 9999-12-31T23:59:59 itself can be
        // drawn. In microseconds that is about 2.5e17, well inside a signed 64-bit integer.
        const auto seconds = static_cast<std::int64_t>(random.nextU64() % (kLastSecond + 1));
        const auto micros_in_second = static_cast<std::int64_t>(random.nextU64() % 1000000);
        const DateTime t = DateTime::fromMicros(seconds * 1000000 + micros_in_second);
        const std::string text = toDateTimeText(t);
        ASSERT_EQ(text, gmtimeText(seconds)) << "at " << seconds << " s";
        const auto parsed = parseDateTimeText(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        ASSERT_EQ(parsed->secondsSinceEpoch(), seconds) << text;
        ASSERT_EQ(*parsed, t.truncatedToSecond()) << text;
    }
}

TEST(DateTimeText, EveryLeapDayFrom1970To9999ReadsBack) {
    for (int year = 1970; year <= 9999; ++year) {
        if (!isLeapYear(year)) continue;
        const std::string text = fmt::format("{:04}-02-29T12:30:45", year);
        const auto parsed = parseDateTimeText(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        ASSERT_EQ(toDateTimeText(*parsed), text);
        // A day after 29 February must be 1 March at the same time of day. The odd time 12:30:45
        // would show a loss in the hours, minutes or seconds.
        ASSERT_EQ(toDateTimeText(parsed->plusSeconds(86400)), fmt::format("{:04}-03-01T12:30:45", year));
    }
}

TEST(DateTimeText, AnythingButTheExactPatternIsRejected) {
    struct Case {
        const char* why;
        std::string text;
    };
    // Many rows are exactly 19 bytes long, like a good stamp, so a length check alone cannot turn
    // them away. The full-width digit takes three bytes and stands for three digits. The NUL row
    // passes its length because a plain C string would end at the NUL, and its literal is split
    // because "\00" would be read as one escape.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"one short", "2024-01-01T00:00:0"},
        {"one long", "2024-01-01T00:00:000"},
        {"date only", "2024-01-01"},
        {"space for T", "2024-01-01 00:00:00"},
        {"lower-case t", "2024-01-01t00:00:00"},
        {"slashes", "2024/01/01T00:00:00"},
        {"dashes in the time", "2024-01-01T00-00-00"},
        {"fields shifted", "2024-1-001T00:00:00"},
        {"month 13", "2024-13-01T00:00:00"},
        {"month 0", "2024-00-10T00:00:00"},
        {"day 0", "2024-01-00T00:00:00"},
        {"Feb 30 in a leap year", "2024-02-30T00:00:00"},
        {"Feb 29 in a non-leap year", "2023-02-29T00:00:00"},
        {"Feb 29 in 2100", "2100-02-29T00:00:00"},
        {"April 31", "2024-04-31T00:00:00"},
        {"hour 24", "2024-01-01T24:00:00"},
        {"minute 60", "2024-01-01T23:60:00"},
        {"leap second", "2016-12-31T23:59:60"},
        {"year 0", "0000-01-01T00:00:00"},
        {"signed year", "+024-01-01T00:00:00"},
        {"trailing zone Z", "2024-01-01T00:00:00Z"},
        {"offset", "2024-01-01T00:00:00+01:00"},
        {"fraction", "2024-01-01T00:00:00.5"},
        {"leading blank", " 2024-01-01T00:00:0"},
        {"letters for digits", "2O24-01-01T00:00:00"},
        {"NUL inside", std::string("2024-01-01T00:00:\0" "0", 19)},
        {"full-width digit", "2\xEF\xBC\x94-01-01T00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(parseDateTimeText(c.text).has_value()) << c.why << ": \"" << c.text << "\"";
    }
}

TEST(DateTimeText, UnreadableStampReadsAsNowWithOneLogLine) {
    const DateTime now = *DateTime::fromCivil(2027, 1, 1, 8, 30, 0);
    struct Case {
        const char* why;
        std::string text;
        std::string shown;  // what the line must quote
    };
    const std::vector<Case> cases = {
        {"empty", "", "\"\""},
        {"month 13", "2024-13-01T00:00:00", "2024-13-01T00:00:00"},
        {"zone", "2024-01-01T00:00:00Z", "2024-01-01T00:00:00Z"},
        {"long binary junk", std::string(300, 'x') + "\n\x01", "xxxx"},
    };
    // Lines logged earlier are taken away first, so that the count below covers a single call.
    // Each round takes its own line again for the same reason.
    Log::takeNew();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(readDateTimeTextOr(c.text, now, "LastPlayed"), now);
        const auto lines = Log::takeNew();
        // The line has to name the field, quote the bad text and give the time used in its place,
        // so that a changed save can be explained from the log.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("LastPlayed"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.shown), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("2027-01-01T08:30:00"), std::string::npos) << lines[0];
        // One line, short enough to read, whatever the junk.
        EXPECT_EQ(lines[0].find('\n'), std::string::npos);
        // The junk row is 302 characters long and contains a line break, so it passes only if the
        // quoted text is both shortened and cleared of line breaks.
        EXPECT_LT(lines[0].size(), 200u);
    }
}

TEST(DateTimeText, ReadableStampIsReadWithoutALogLine) {
    const DateTime now = *DateTime::fromCivil(2027, 1, 1, 8, 30, 0);
    Log::takeNew();
    // fromCivil returns an optional, and an empty one never equals a DateTime, so a mistake in the
    // expected date would fail here too.
    EXPECT_EQ(readDateTimeTextOr("2026-12-31T23:59:59", now, "LastPlayed"), DateTime::fromCivil(2026, 12, 31, 23, 59, 59));
    EXPECT_TRUE(Log::takeNew().empty());
}

// The clock takes its start as local time, with the offset to UTC in seconds. Steps that are too
// long stop at the first or last second that can be written, infinity counts as too long, and NaN
// does not move the clock.
TEST(FakeClockTest, SpansPastTheRangeStopAtItsEdges) {
    const DateTime start = *parseDateTimeText("2027-01-01T00:00:00");
    const struct {
        double seconds;
        const char* local;
    } cases[] = {
        {1e15, "9999-12-31T23:59:59"},   // once wrapped round to year 1
        {1e300, "9999-12-31T23:59:59"},
        {-1e15, "0001-01-01T00:00:00"},
        {std::numeric_limits<double>::infinity(), "9999-12-31T23:59:59"},
        {std::numeric_limits<double>::quiet_NaN(), "2027-01-01T00:00:00"},
        {86400.5, "2027-01-02T00:00:00"},
    };
    for (const auto& c : cases) {
        // Each row starts from a new clock, because one that has stopped at an edge would spoil
        // the next row.
        FakeClock clock(start, 3600);
        clock.advanceSeconds(c.seconds);
        EXPECT_EQ(toDateTimeText(clock.localNow()), c.local) << c.seconds;
    }
}

}  // namespace
}  // namespace clutch
