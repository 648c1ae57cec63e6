#pragma once
// Money and duration texts. Number texts use English separators (comma
// groups, point decimals) whatever the device language, so a saved
// screenshot reads the same everywhere.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace clutch {

// Stateless; every component that shows money keeps its own instance.
// No call allocates anything but the returned text (short texts fit the
// string's inline buffer, so usually nothing at all).
class NumberText {
public:
    // Indexed by the number of complete three-digit groups above the leading
    // group. A finite float reaches "Und" at most; "Inf" is the clamp.
    static constexpr std::array<std::string_view, 14> kSuffixes = {
        "", "K", "M", "B", "T", "Quad", "Quin", "Se", "Sep", "Oct", "Non", "Dec", "Und", "Inf"};

    // "$" then the amount. Below one million: in full with grouping and two
    // decimals, the float first rounded to 7 significant digits (123456.78
    // gives "$123,456.80"), a whole amount losing its ".00" ("$5,000").
    // From one million: a mantissa cut (not rounded) to two decimals and a
    // suffix ("$1.23 M", "$1,000.00 B" for the float nearest 10^12). The sign
    // follows the "$" ("$-5,000"). Because the cut adds 0.0001 before it
    // truncates toward zero, -1,000,000 shows as "$-0.99 M".
    // Not a number gives "$0" and the infinities "$Inf" / "$-Inf": a broken
    // amount must not take a label down with it.
    std::string FormatNumbertoText(float amount) const;

    // floor(log10 |amount| + 1) in double, with 0 turned into 1 (so 0.5
    // counts one digit). Magnitudes below 0.1 give counts below 1; zero and
    // NaN give the lowest int32, the infinities the highest.
    std::int32_t AmountOfDigits(float amount) const;

    // "HH:MM:SS": hours within the day (whole days are not shown, 90000 s
    // gives "01:00:00"), minutes, seconds. A negative count is an overrun
    // countdown and shows "00:00:00".
    std::string SecondsToFormatedTime(std::int32_t seconds) const;

    // Total whole hours then "HR" when at least an hour ("25HR"), else the
    // minutes then "MIN" ("59MIN", "0MIN"). A negative count shows "0MIN".
    std::string SecondsToSimpleTime(std::int32_t seconds) const;
    // The same with the units of the player's language ("5STD", "30MIN").
    std::string SecondsToSimpleTime(std::int32_t seconds, std::string_view hours_unit,
                                    std::string_view minutes_unit) const;
};

// Whole number with thousands groups: 1500 gives "1,500", -1500 "-1,500".
std::string formatN0(std::int64_t value);

}  // namespace clutch
