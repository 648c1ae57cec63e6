// Money and duration texts, row by row.
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace clutch {
namespace {

// The amount is a float, so a literal is rounded to the nearest float before the formatter sees
// it. 999999999.0f is already exactly one billion, which is why its row expects "$1.00 B" and not
// a text in M, and 16777217.0f is stored as 16777216.
struct MoneyCase {
    float amount;
    const char* text;
};

TEST(NumberTextTest, FormatNumbertoText) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    // The rows sit on the edges of the rules: either side of a cent, of one million and of each
    // change of unit. From a million up the mantissa is cut and not rounded, so 12345678 gives
    // "$12.34 M", while below a million the cents are rounded. A change to the rounding or to the
    // order of the steps shows up in the rows closest to an edge.
    const MoneyCase cases[] = {
        // The results table.
        {0.0f, "$0"},
        {0.5f, "$0.50"},
        {44.0f, "$44"},
        {88.5f, "$88.50"},
        {5000.0f, "$5,000"},
        {123456.78f, "$123,456.80"},
        {999999.0f, "$999,999"},
        {1000000.0f, "$1.00 M"},
        {1234567.0f, "$1.23 M"},
        {12345678.0f, "$12.34 M"},
        {123456789.0f, "$123.45 M"},
        {999999999.0f, "$1.00 B"},
        {-5000.0f, "$-5,000"},
        {-1234567.0f, "$-1.23 M"},
        // Cents kept, ".00" dropped.
        {5000.5f, "$5,000.50"},
        {100.0f, "$100"},
        {12345.678f, "$12,345.68"},
        // 7 significant digits first, then cents, both half away from zero:
        // 2.675f and 0.015f are stored just below the half cent.
        {2.675f, "$2.68"},
        {0.015f, "$0.02"},
        {0.125f, "$0.13"},
        {12345.125f, "$12,345.13"},
        {999999.94f, "$999,999.90"},
        {9999.9995f, "$10,000"},
        {99999.995f, "$99,999.99"},
        // Too small for a cent; no sign on a zero.
        {0.005f, "$0.01"},
        {0.0049999f, "$0"},
        {0.001f, "$0"},
        {-0.004f, "$0"},
        {-0.0f, "$0"},
        {1e-40f, "$0"},
        {-0.5f, "$-0.50"},
        // The mantissa is cut; only the added 0.0001 carries it over.
        {1998999.0f, "$1.99 M"},
        {1999999.0f, "$2.00 M"},
        {1238999.0f, "$1.23 M"},
        {1239999.0f, "$1.24 M"},
        {9999999.0f, "$10.00 M"},
        {16777217.0f, "$16.77 M"},
        // Float steps, not double ones: in double these give 1.11 and 1.17.
        {1119900.0f, "$1.12 M"},
        {1169900.0f, "$1.16 M"},
        // The 0.0001 moves a negative mantissa toward zero.
        {-1000000.0f, "$-0.99 M"},
        // Powers of ten held just below themselves stay one group lower.
        {1e12f, "$1,000.00 B"},
        {1e15f, "$1,000.00 T"},
        {1e36f, "$1,000.00 Dec"},
        {2147483648.0f, "$2.14 B"},
        {1.5e18f, "$1.50 Quin"},
        {7e20f, "$700.00 Quin"},
        {1.2345678e21f, "$1.23 Se"},
        {5.55e25f, "$55.50 Sep"},
        {1e30f, "$1.00 Non"},
        {kMax, "$340.28 Und"},
        {-kMax, "$-340.28 Und"},
        // Not amounts at all.
        {kNaN, "$0"},
        {kInf, "$Inf"},
        {-kInf, "$-Inf"},
    };
    // Built without an argument, this formatter uses the letters, as a later test asserts, so the
    // whole table is about that notation.
    const NumberText number_text;
    for (const MoneyCase& c : cases) {
        EXPECT_EQ(number_text.FormatNumbertoText(c.amount), c.text) << "amount " << c.amount;
    }
}

// Engineering keeps the exponent a multiple of three and moves the point instead: 12345678 is
// "$1.23E7" in scientific but "$12.3E6" in engineering, both with three digits. Where the exponent
// is a multiple of three anyway, as for 1.23e15f, the two columns agree.
TEST(NumberTextTest, ScientificAndEngineeringNotations) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    const struct {
        float amount;
        const char* scientific;
        const char* engineering;
    } cases[] = {
        // Below one million every notation writes the amount in full.
        {0.0f, "$0", "$0"},
        {5000.5f, "$5,000.50", "$5,000.50"},
        {999999.0f, "$999,999", "$999,999"},
        {-5000.0f, "$-5,000", "$-5,000"},
        // Then three significant digits, cut.
        {1000000.0f, "$1.00E6", "$1.00E6"},
        {1239999.0f, "$1.23E6", "$1.23E6"},
        {12345678.0f, "$1.23E7", "$12.3E6"},
        {123456789.0f, "$1.23E8", "$123E6"},
        {1.23e16f, "$1.23E16", "$12.3E15"},
        {1.23e15f, "$1.23E15", "$1.23E15"},
        {-1234567.0f, "$-1.23E6", "$-1.23E6"},
        // A float held just below a power of ten shows that power.
        {1e15f, "$1.00E15", "$1.00E15"},
        {1e12f, "$1.00E12", "$1.00E12"},
        {9999999.0f, "$9.99E6", "$9.99E6"},  // a whole amount is never nudged up
        {kMax, "$3.40E38", "$340E36"},
        {kInf, "$Inf", "$Inf"},
    };
    // The notation is fixed when the formatter is built, so each column needs its own object.
    const NumberText scientific(NumberNotation::Scientific);
    const NumberText engineering(NumberNotation::Engineering);
    for (const auto& c : cases) {
        EXPECT_EQ(scientific.FormatNumbertoText(c.amount), c.scientific) << c.amount;
        EXPECT_EQ(engineering.FormatNumbertoText(c.amount), c.engineering) << c.amount;
    }
}

TEST(NumberTextTest, TheLettersAreTheDefaultAndTheNamesReadBack) {
    EXPECT_EQ(NumberText().notation(), NumberNotation::Letters);
    // 1.23e15f lies clearly above the power of ten and gets "Quad", unlike 1e15f in the table
    // above, which is held just below it and stays in T.
    EXPECT_EQ(NumberText(NumberNotation::Letters).FormatNumbertoText(1.23e15f), "$1.23 Quad");
    // The loop casts 0 to kNumberNotationCount - 1 and so relies on the enumerators being numbered
    // from 0 without a gap. A notation that the count leaves out would not be tested here.
    for (std::int32_t i = 0; i < kNumberNotationCount; ++i) {
        const auto n = static_cast<NumberNotation>(i);
        EXPECT_EQ(notationFromName(notationName(n)), n);
    }
    // The spelling of the enumerator is not one of the names, and an unknown or empty name gives
    // no value instead of falling back to the letters. The caller has to choose its own default.
    EXPECT_EQ(notationFromName("Letters"), std::nullopt);
    EXPECT_EQ(notationFromName(""), std::nullopt);
}

// Digits turns an amount into a count of small steps together with the way to write them, and
// MoneyText writes that out. To write a part, copy the digits of the sum and change the count
// alone, so that the part keeps the unit and the decimals of the sum.
TEST(NumberTextTest, PartsWrittenWithTheSumsDigitsAddUpToItsText) {
    // A sum and its parts in the sum's unit: "$12.34 M" = "$10.00 M" + "$2.34 M".
    for (NumberNotation n : {NumberNotation::Letters, NumberNotation::Scientific, NumberNotation::Engineering}) {
        const NumberText nt(n);
        for (float amount : {0.5f, 5000.0f, 123456.78f, 12345678.0f, 1.23e16f, 1e15f}) {
            const MoneyDigits d = nt.Digits(amount);
            // With the count left alone, the two steps must give the same text as the direct call,
            // in each notation and on both sides of a million.
            EXPECT_EQ(nt.MoneyText(d), nt.FormatNumbertoText(amount)) << amount;
        }
    }
    const NumberText letters;
    MoneyDigits part = letters.Digits(12345678.0f);
    // In "$12.34 M" one count is a hundredth of a million, so 234 is written as 2.34 M, although
    // 2,340,000 formatted alone would go through its own rounding and cutting.
    part.count = 234;
    EXPECT_EQ(letters.MoneyText(part), "$2.34 M");
    MoneyDigits eng = NumberText(NumberNotation::Engineering).Digits(1.23e16f);
    // The sum is "$12.3E15", where one count is a tenth of the unit. A count of 7 is therefore
    // "$0.7E15": the mantissa may fall below one because the unit stays that of the sum.
    eng.count = 7;
    EXPECT_EQ(NumberText(NumberNotation::Engineering).MoneyText(eng), "$0.7E15");
    MoneyDigits small = letters.Digits(5000.0f);
    // Below a million the count is in cents, so 250050 is $2,500.50. The part shows its cents even
    // though the sum it came from, "$5,000", hides them.
    small.count = 250050;
    EXPECT_EQ(letters.MoneyText(small), "$2,500.50");
}

// Digits are counted on the stored float and the sign is ignored. 1e12f is held a little below the
// power of ten and has 12 digits, not 13, while 999999999.0f is stored as one billion and has 10.
// Zero and NaN give the lowest integer and infinity the highest, so a caller that does arithmetic
// on the result must handle these first.
TEST(NumberTextTest, AmountOfDigits) {
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
    const struct {
        float amount;
        std::int32_t digits;
    } cases[] = {
        {999999.94f, 6}, {1000000.0f, 7}, {-1000000.0f, 7}, {1e12f, 12}, {999999999.0f, 10},
        {0.5f, 1},       {0.1f, 1},       {0.05f, -1},      {1.0f, 1},   {std::numeric_limits<float>::max(), 39},
        {0.0f, kLowest}, {std::numeric_limits<float>::quiet_NaN(), kLowest},
        {std::numeric_limits<float>::infinity(), kHighest},
    };
    const NumberText number_text;
    for (const auto& c : cases) {
        EXPECT_EQ(number_text.AmountOfDigits(c.amount), c.digits) << "amount " << c.amount;
    }
}

// The clock shows the time within a day, while the simple text has one unit: minutes under an
// hour, then hours, with the rest cut off. 90000 seconds is a day and an hour, so the clock reads
// 01:00:00 and the simple text 25HR. Negative input reads as zero, down to the lowest integer,
// which has no positive counterpart in 32 bits.
TEST(NumberTextTest, Durations) {
    const struct {
        std::int32_t seconds;
        const char* clock;
        const char* simple;
    } cases[] = {
        {0, "00:00:00", "0MIN"},
        {59, "00:00:59", "0MIN"},
        {3599, "00:59:59", "59MIN"},
        {3600, "01:00:00", "1HR"},
        {3725, "01:02:05", "1HR"},
        {5400, "01:30:00", "1HR"},
        {86399, "23:59:59", "23HR"},
        // Whole days: hidden on the clock, counted in the hours.
        {86400, "00:00:00", "24HR"},
        {90000, "01:00:00", "25HR"},
        {std::numeric_limits<std::int32_t>::max(), "03:14:07", "596523HR"},
        // An overrun countdown.
        {-1, "00:00:00", "0MIN"},
        {-90061, "00:00:00", "0MIN"},
        {std::numeric_limits<std::int32_t>::min(), "00:00:00", "0MIN"},
    };
    const NumberText number_text;
    for (const auto& c : cases) {
        EXPECT_EQ(number_text.SecondsToFormatedTime(c.seconds), c.clock) << c.seconds << " s";
        EXPECT_EQ(number_text.SecondsToSimpleTime(c.seconds), c.simple) << c.seconds << " s";
    }
}

// The lowest 64-bit value is in the table because its magnitude does not fit the signed type: a
// formatter that negated the value before grouping the digits would overflow on it.
TEST(NumberTextTest, FormatN0) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1500, "1,500"},
        {-1500, "-1,500"},
        {1000000, "1,000,000"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatN0(c.value), c.text) << c.value;
    }
}

}  // namespace
}  // namespace clutch
