#pragma once
// Money and duration texts. Number texts use English separators (comma
// groups, point decimals) whatever the device language, so a saved
// screenshot reads the same everywhere.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace clutch {

// How large amounts (from one million) are written; smaller ones are always
// in full. The player's choice, saved as "NumberNotation" (these values).
enum class NumberNotation : std::int32_t {
    Letters = 0,      // "$12.34 M": a suffix per three digits
    Scientific = 1,   // "$1.23E16": three significant digits
    Engineering = 2,  // "$12.3E15": the same, the exponent a multiple of three
};
inline constexpr std::int32_t kNumberNotationCount = 3;
// "letters", "scientific", "engineering" (the driver's words); nothing for
// any other text.
std::string_view notationName(NumberNotation notation);
std::optional<NumberNotation> notationFromName(std::string_view name);

// A money text taken apart: a whole count of the last shown digit's unit
// and how that unit is written. FormatNumbertoText(x) is
// MoneyText(MoneyDigits(x)); parts of a sum written with the sum's digits
// and their own counts add up, as shown, to the sum's text.
struct MoneyDigits {
    enum class Kind {
        Small,     // below one million: count in cents
        Suffix,    // count in hundredths of the suffix's unit; scale is its index
        Exponent,  // count in units of the last of the mantissa's `decimals` digits; scale the power of ten
        Endless,   // the infinities ("$Inf", "$-Inf"); the count only gives the sign
    };
    Kind kind = Kind::Small;
    std::int64_t count = 0;
    std::int32_t decimals = 2;
    std::int32_t scale = 0;
};

// Each component that shows money keeps an instance or asks the game
// manager's (which follows the player's notation). No call allocates
// anything but the returned text (short texts fit the string's inline
// buffer, so usually nothing at all).
class NumberText {
public:
    NumberText() = default;
    explicit NumberText(NumberNotation notation) : notation_(notation) {}
    NumberNotation notation() const { return notation_; }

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
    // That is the letters; the other notations write the same amounts below
    // one million, and larger ones with three significant digits, cut (not
    // rounded) like the letters' mantissa, after a nudge of 1e-7 so that a
    // float stored just below a power of ten shows it ("$1.00E15"):
    // scientific "$1.23E16", engineering "$12.3E15" / "$123E15" / "$1.23E15".
    std::string FormatNumbertoText(float amount) const;
    MoneyDigits Digits(float amount) const;
    std::string MoneyText(const MoneyDigits& digits) const;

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

private:
    NumberNotation notation_ = NumberNotation::Letters;
};

// Whole number with thousands groups: 1500 gives "1,500", -1500 "-1,500".
std::string formatN0(std::int64_t value);

}  // namespace clutch
