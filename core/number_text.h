#pragma once
// Money and duration texts. Number texts use English separators (comma
// groups, point decimals).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace clutch {

class NumberText {
public:
    // Indexed by the number of complete three-digit groups above the leading
    // group. A finite float reaches "Und" at most; "Inf" is the clamp.
    static constexpr std::array<std::string_view, 14> kSuffixes = {
        "", "K", "M", "B", "T", "Quad", "Quin", "Se", "Sep", "Oct", "Non", "Dec", "Und", "Inf"};

    // "$" then the amount: in full with two decimals below one million
    // (".00" dropped), above it a mantissa cut to two decimals and a suffix.
    // Infinities give "$Inf" / "$-Inf"; NaN gives "$0".
    std::string FormatNumbertoText(float amount) const;

    // floor(log10 |amount|) + 1, with 0 turned into 1. Zero and NaN give the
    // lowest int32, +-infinity the highest.
    std::int32_t AmountOfDigits(float amount) const;

    // "HH:MM:SS" of the hours within the day, minutes and seconds.
    std::string SecondsToFormatedTime(std::int32_t seconds) const;

    // "25HR" when at least an hour, else "45MIN".
    std::string SecondsToSimpleTime(std::int32_t seconds) const;
};

// Whole number with thousands groups: 1500 gives "1,500".
std::string formatN0(std::int64_t value);

// Grouping and exactly two decimals, the value first rounded to 15
// significant digits; both roundings go half away from zero.
// 12345.678 gives "12,345.68". Non-finite values give "Infinity",
// "-Infinity" or "NaN".
std::string formatN2(double value);

}  // namespace clutch
