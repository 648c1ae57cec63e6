/*
 * Holds formatPrintf to the output of std::vsnprintf by running both on the same format and
 * arguments and comparing one string made of the returned length and the buffer's text.
 * Full-length cases go through a macro with a 600-byte buffer, while the cut-off cases call the
 * two helpers directly with small sizes. Subnormal hexadecimal floats are checked against fixed
 * strings instead, since the native library may write them another way.
 */
#include "platform/print_format.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace clutch {
namespace {

// What each writes, with the length it says, into a buffer of `size`.
std::string ours(std::size_t size, const char* format, ...) {
    // Callers must keep size within these 600 bytes; 1e300 by "%f" needs 308 characters plus the
    // terminator.
    char buf[600] = "untouched";
    std::va_list args;
    va_start(args, format);
    const int n = formatPrintf(buf, size, format, args);
    va_end(args);
    // A size of 0 has no room even for the terminator, so a fixed word replaces the buffer and
    // only the length is compared.
    return std::to_string(n) + ":" + (size > 0 ? buf : "untouched");
}

std::string theirs(std::size_t size, const char* format, ...) {
    char buf[600] = "untouched";
    std::va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, size, format, args);
    va_end(args);
    return std::to_string(n) + ":" + (size > 0 ? buf : "untouched");
}

// The arguments are expanded twice, once for each helper, so they must have no side effects.
#define EXPECT_LIKE_LIBRARY(format, ...) \
    EXPECT_EQ(ours(600, format, __VA_ARGS__), theirs(600, format, __VA_ARGS__)) << format

TEST(PrintFormat, WritesIntegersAsTheLibraryDoes) {
    // Zero with "%.0d" gives no digits, yet "%#.0o" still gives "0".
    const std::vector<const char*> formats = {"%d",   "%5d",  "%-5d|", "%05d", "%+d",  "% d",   "%.3d",  "%8.3d",
                                              "%-8.3d|", "%.0d", "%i",   "%+05d", "%- 6d|", "%x",   "%#x",  "%#X",
                                              "%08x", "%#08x", "%#.3x", "%o",   "%#o",  "%#.0o", "%u",   "%+u",
                                              "%.4X", "%04x"};
    for (const int v : {0, 1, -1, 42, -42, 255, 65535, INT_MIN, INT_MAX})
        for (const char* f : formats) EXPECT_LIKE_LIBRARY(f, v);
    for (const long long v : {0LL, -1LL, LLONG_MIN, LLONG_MAX}) {
        EXPECT_LIKE_LIBRARY("%lld", v);
        EXPECT_LIKE_LIBRARY("%llx", v);
        EXPECT_LIKE_LIBRARY("%jd", static_cast<std::intmax_t>(v));
    }
    EXPECT_LIKE_LIBRARY("%ld|%lu", -7L, 7UL);
    EXPECT_LIKE_LIBRARY("%zu|%td", std::size_t{123}, std::ptrdiff_t{-5});
    // The length modifiers narrow the promoted ints: 300 becomes 44 as a char and 70000 becomes
    // 4464 as a short.
    EXPECT_LIKE_LIBRARY("%hhd|%hhu|%hd|%hu", 300, 300, 70000, 70000);
    EXPECT_LIKE_LIBRARY("%*d|%-*d|%.*d", 6, 42, 6, 42, 4, 42);
    // A negative width from an argument means left alignment, so this gives "42" and four blanks
    // before the bar.
    EXPECT_LIKE_LIBRARY("%*d|", -6, 42);
    // A negative precision from an argument counts as none given, so 42 gets no leading zeros.
    EXPECT_LIKE_LIBRARY("%.*d|", -3, 42);
}

TEST(PrintFormat, WritesTextCharactersAndItsOwnSigns) {
    for (const char* s : {"hello", "", "a"}) {
        for (const char* f : {"%s", "%10s", "%-10s|", "%.2s", "%10.2s", "%.0s", "[%s]"}) EXPECT_LIKE_LIBRARY(f, s);
    }
    EXPECT_LIKE_LIBRARY("%c|%3c|%-3c|", 'x', 'y', 'z');
    EXPECT_LIKE_LIBRARY("100%% %s", "sure");
    EXPECT_LIKE_LIBRARY("\\u%04x <U+%.4X> %.2X", 0x1f, 0x7, 0xAB);
    int ours_n = 0;
    int theirs_n = 0;
    // Each side stores its count in its own variable, so one cannot hide a missing write by the
    // other.
    EXPECT_EQ(ours(600, "abc%nd", &ours_n), theirs(600, "abc%nd", &theirs_n));
    EXPECT_EQ(ours_n, 3);
    EXPECT_EQ(ours_n, theirs_n);
}

TEST(PrintFormat, WritesFloatsAsTheLibraryDoes) {
    const std::vector<const char*> formats = {
        "%e",   "%E",    "%f",    "%F",     "%g",    "%G",     "%.0e",  "%.0f",  "%#.0f", "%#.0e", "%.3g",
        "%#g",  "%#.3g", "%+.2f", "% .2f",  "%010.3f", "%-10.3f|", "%.17g", "%.20e", "%.0g", "%+012.4e", "%a",
        "%A",   "%.3a",  "%.0a",  "%#.0a",  "%.20a", "%+a",    "%012a", "%-14a|", "% A",  "%10f",  "%-10g|"};
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The halves 0.5, 2.5 and 3.5 show ties going to the even digit: "%.0f" gives 0, 2 and 4. The
    // smallest magnitudes here are still normal numbers.
    for (const double v : {0.0, -0.0, 1.0, -1.5, 0.1, 1e-5, 123456789.0, 1e300, 2.5, 3.5, 0.5, 1.0 / 3, 0x1.fffffffffffffp0,
                           0x1.08p-1022, 6.02214076e23, -2.2250738585072014e-308, inf, -inf, nan, -nan})
        for (const char* f : formats) EXPECT_LIKE_LIBRARY(f, v);
    EXPECT_LIKE_LIBRARY("%.*f|%*.*e", 3, 2.0 / 3, 12, 2, 1234.5);
}

TEST(PrintFormat, WritesSubnormalsNormalisedInHexadecimal) {
    // As the browser's C library does (the native one writes 0x0.000...p-1022).
    EXPECT_EQ(ours(600, "%a", 0x1p-1074), "9:0x1p-1074");
    EXPECT_EQ(ours(600, "%a", 0x1.8p-1070), "11:0x1.8p-1070");
    // Rounding 1.f8 to one hexadecimal digit is a tie that goes up to the even side; the carry
    // makes the leading digit 2 and the exponent stays.
    EXPECT_EQ(ours(600, "%.1a", 0x1.f8p-1060), "11:0x2.0p-1060");
}

TEST(PrintFormat, CutsAtTheBufferAndSaysTheWholeLength) {
    // The whole text, "abc123dexyz", is 11 characters, so even size 11 loses the last one to the
    // terminator. Size 5 gives "11:abc1".
    for (const std::size_t size : {0, 1, 2, 5, 9, 10, 11})
        EXPECT_EQ(ours(size, "abc%d%sxyz", 123, "de"), theirs(size, "abc%d%sxyz", 123, "de")) << size;
    EXPECT_EQ(ours(4, "%e", 1.0), theirs(4, "%e", 1.0));
}

}  // namespace
}  // namespace clutch
