/*
 * Checks the project's own number scanners, scanDouble and scanFloat, by running them beside
 * strtod and strtof on the same text. Each text goes through expectBoth, which calls
 * expectLikeLibrary once per format to compare the stopping point, the bits and, on overflow,
 * errno. The texts come from a fixed table of edge cases, from seeded random doubles and digit
 * strings, and from numbers hundreds of digits long. No expected values are written down, so the
 * tests hold only where the C library itself rounds correctly.
 */
#include "platform/number_scan.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace clutch {
namespace {

// Hexadecimal output shows the exact value, so two results one bit apart still print differently.
// Widening a float to double loses nothing.
template <typename T>
std::string fmtBits(T v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    return buf;
}

// The native C library rounds correctly: the scanner must give its bits,
// stop where it stops, and say ERANGE where it overflows.
template <typename T>
void expectLikeLibrary(const std::string& text, T (*ours)(const char*, char**), T (*theirs)(const char*, char**)) {
    char* their_end = nullptr;
    // A successful call need not reset errno, so it is cleared before each scan and read right
    // after it, before other code can change it.
    errno = 0;
    const T want = theirs(text.c_str(), &their_end);
    const bool their_range = errno == ERANGE;
    char* our_end = nullptr;
    errno = 0;
    const T got = ours(text.c_str(), &our_end);
    const bool our_range = errno == ERANGE;
    ASSERT_EQ(our_end - text.c_str(), their_end - text.c_str()) << '"' << text << '"';
    // NaN payload bits may differ, so only the sign is compared.
    if (std::isnan(want)) {
        ASSERT_TRUE(std::isnan(got)) << '"' << text << '"';
        ASSERT_EQ(std::signbit(got), std::signbit(want)) << '"' << text << '"';
        return;
    }
    // Comparing bytes rather than values also tells -0.0 from 0.0.
    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
        << '"' << text << "\": " << fmtBits(got) << " instead of " << fmtBits(want);
    // ERANGE is compared only for infinite results; on underflow, as with 1e-400, the two sides
    // may differ.
    if (std::isinf(want)) {
        ASSERT_EQ(our_range, their_range) << '"' << text << '"';
    }
}

double libraryDouble(const char* s, char** e) { return std::strtod(s, e); }
float libraryFloat(const char* s, char** e) { return std::strtof(s, e); }

// Float needs its own scan, because rounding to double first can change the result.
// 0x1.00000100000001p0 lies just above halfway between two floats and must round up, but a double
// drops the last 2^-56, leaving an exact tie that goes down to 1.
void expectBoth(const std::string& text) {
    expectLikeLibrary<double>(text, scanDouble, libraryDouble);
    expectLikeLibrary<float>(text, scanFloat, libraryFloat);
}

TEST(NumberScan, ReadsEveryFormTheLibraryReads) {
    const std::vector<std::string> cases = {
        // what JSON and the saves hold
        "0", "-0", "1", "-1", "0.5", "1.5", "0.1", "0.05", "100000", "1e6", "2.5E-3", "1.15", "3.4028235e38",
        "0.30000000000000004", "123456789012345678901234567890", "1e22", "1e23", "9007199254740993",
        // the ends of both formats
        "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e309", "-1e400",
        "2.2250738585072014e-308", "2.2250738585072011e-308", "4.9406564584124654e-324", "2.4703282292062327e-324",
        "2.4703282292062328e-324", "1e-324", "1e-400", "3.4028234664e38", "3.4028235677973366e38",
        "3.4028235677973367e38", "1.17549435e-38", "1.4e-45", "7.006492321624085e-46", "7.006492321624086e-46",
        // halfway between two doubles, exactly and a hair to either side
        "9007199254740993.0000000000000000000000000000001", "9007199254740992.9999999999999999999999999999999",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203124",
        "1.00000000000000011102230246251565404236316680908203126",
        // how C reads the edges of a number
        "  \t\n+.5", ".5e", "5.", "1e+", "1e-x", "1.2.3", "00012", "-.0e5", ".", "-", "+", "", "e5", "x", "1e99999999999",
        "1e-99999999999", "0e99999999", "  -0.0e-7abc",
        // hexadecimal
        "0x1p0", "0X1.8P+3", "0x.8p1", "0x1.fffffffffffffp1023", "0x1.fffffffffffff8p1023", "0x1p-1074", "0x1p-1075",
        "0x1.0000000000001p-1075", "0x1.00000100000001p0", "0x123456789abcdef0123p-10", "0x", "0x.", "0xg", "0x1p",
        "0x1.p-2", "-0x0p0",
        // words
        "inf", "-INF", "Infinity", "infinit", "infx", "nan", "-NaN", "nan()", "nan(abc_12)", "nan(", "nan(a b)", "nanx",
    };
    for (const auto& c : cases) expectBoth(c);
}

TEST(NumberScan, RoundsLikeTheLibraryOnRandomNumbers) {
    std::mt19937_64 rng(20270102);
    std::uniform_int_distribution<int> digits_count(1, 40);
    std::uniform_int_distribution<int> digit(0, 9);
    // The range runs past both ends of double, so some texts overflow and others underflow to
    // zero.
    std::uniform_int_distribution<int> exponent(-360, 330);
    char buf[128];
    for (int i = 0; i < 4000; ++i) {
        // A double from random bits, written shortest-ish, in full and cut.
        std::uint64_t bits = rng();
        double x = 0;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x)) continue;
        for (const int precision : {6, 9, 16, 17, 18, 25}) {
            std::snprintf(buf, sizeof buf, "%.*g", precision, x);
            expectBoth(buf);
        }
        std::snprintf(buf, sizeof buf, "%a", x);
        expectBoth(buf);
        // Halfway to its neighbour, exactly in a long double, and either side.
        const double next = std::nextafter(x, std::numeric_limits<double>::infinity());
        // The largest finite double has infinity as its neighbour, hence no midpoint to test.
        if (std::isfinite(next)) {
            const long double mid = (static_cast<long double>(x) + next) / 2;
            std::string exact(1200, '\0');
            // snprintf returns the length without the terminator, so the resize trims the buffer
            // to the text alone.
            exact.resize(static_cast<std::size_t>(std::snprintf(exact.data(), exact.size(), "%.800Le", mid)));
            expectBoth(exact);
            const std::size_t e = exact.find('e');
            std::string up = exact, down = exact;
            // A digit after the 800 decimals moves the text just past the midpoint, away from
            // zero.
            up.insert(e, "1");
            down[e - 1] = down[e - 1] == '0' ? '0' : static_cast<char>(down[e - 1] - 1);
            expectBoth(up);
            expectBoth(down);
        }
        // Random digits at a random exponent.
        std::string t = (rng() & 1) ? "-" : "";
        const int n = digits_count(rng);
        for (int d = 0; d < n; ++d) {
            t.push_back(static_cast<char>('0' + digit(rng)));
            if (d == 0 && (rng() & 1)) t.push_back('.');
        }
        t += "e" + std::to_string(exponent(rng));
        expectBoth(t);
    }
}

// Digits far beyond a double's precision can still decide the rounding: 1 + 2^-53 alone is a tie
// and goes to the even 1.0, but a final 1 after up to 995 zeros makes it 1 + 2^-52.
TEST(NumberScan, ReadsVeryLongNumbers) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 200; ++i) {
        std::string t = "0.";
        // Gives 700 to 1099 digits after the point.
        const int n = 700 + static_cast<int>(rng() % 400);
        for (int d = 0; d < n; ++d) t.push_back(static_cast<char>('0' + rng() % 10));
        t += "e" + std::to_string(static_cast<int>(rng() % 640) - 320);
        expectBoth(t);
        // The halfway digits of 1 + 2^-53 with a thousand zeros and a last 1.
        expectBoth("1.00000000000000011102230246251565404236316680908203125" + std::string(i * 5, '0') + "1");
    }
}

}  // namespace
}  // namespace clutch
