#include "core/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include <fmt/format.h>

#include "platform/date_time.h"

namespace clutch {

namespace {

// Texts are built on the stack and copied out once, so a format costs one
// string at most. The longest text is a negative 19-digit N0 (26 chars).
class TextBuffer {
public:
    void push(char c) {
        if (size_ < kCapacity) data_[size_++] = c;
    }
    void append(std::string_view text) {
        for (char c : text) push(c);
    }
    std::size_t size() const { return size_; }
    char fromEnd(std::size_t i) const { return data_[size_ - 1 - i]; }
    void dropLast(std::size_t count) { size_ -= count < size_ ? count : size_; }
    std::string str() const { return std::string(data_, size_); }

private:
    static constexpr std::size_t kCapacity = 48;
    char data_[kCapacity];
    std::size_t size_ = 0;
};

std::uint64_t magnitudeOf(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

void appendGroupedInteger(TextBuffer& out, std::uint64_t magnitude, bool grouped = true) {
    char digits[20];
    std::size_t count = 0;
    do {
        digits[19 - count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    for (std::size_t i = 0; i < count; ++i) {
        out.push(digits[20 - count + i]);
        const std::size_t left = count - 1 - i;
        if (grouped && left > 0 && left % 3 == 0) out.push(',');
    }
}

// "1,234.56" from 123456, the sign in front; zero never gets one.
void appendCents(TextBuffer& out, std::int64_t cents) {
    if (cents < 0) out.push('-');
    const std::uint64_t magnitude = magnitudeOf(cents);
    appendGroupedInteger(out, magnitude / 100);
    out.push('.');
    out.push(static_cast<char>('0' + magnitude / 10 % 10));
    out.push(static_cast<char>('0' + magnitude % 10));
}

constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// `count` units of the last of `decimals` digits (0 to 9): "12.3" from 123
// with one decimal, "-123" from -123 with none.
void appendFixed(TextBuffer& out, std::int64_t count, std::int32_t decimals) {
    if (count < 0) out.push('-');
    const std::uint64_t magnitude = magnitudeOf(count);
    const auto unit = static_cast<std::uint64_t>(kPow10[std::clamp(decimals, 0, 9)]);
    appendGroupedInteger(out, magnitude / unit);
    if (decimals <= 0) return;
    out.push('.');
    std::uint64_t rest = magnitude % unit;
    for (std::uint64_t place = unit / 10; place > 0; place /= 10) {
        out.push(static_cast<char>('0' + rest / place));
        rest %= place;
    }
}

// The amount rounded to 7 significant digits, then to cents, both half away
// from zero: the two steps matter (2.675f is 2.67499995... and still shows
// 2.68). Only called below one million.
std::int64_t smallAmountCents(float amount) {
    const double magnitude = std::fabs(static_cast<double>(amount));
    // Anything this small rounds to at most 0.001: no cents at all.
    if (!(magnitude >= 1e-3) || !(magnitude < 1e6)) return 0;

    // Scale into [10^6, 10^7) so the digits before the point are 7. The
    // products are exact: a float has 24 significant bits and 5^9 needs 21.
    int power = 1;
    double scaled = magnitude * 10.0;
    while (scaled < 1e6 && power < 9) {
        ++power;
        scaled = magnitude * static_cast<double>(kPow10[power]);
    }
    const auto seven_digits = static_cast<std::int64_t>(std::round(scaled));

    std::int64_t cents = 0;
    if (power <= 2) {
        cents = seven_digits * kPow10[2 - power];
    } else {
        const std::int64_t divisor = kPow10[power - 2];
        cents = seven_digits / divisor;
        if (2 * (seven_digits % divisor) >= divisor) ++cents;
    }
    return amount < 0 ? -cents : cents;
}

}  // namespace

std::string_view notationName(NumberNotation notation) {
    switch (notation) {
        case NumberNotation::Letters:
            return "letters";
        case NumberNotation::Scientific:
            return "scientific";
        case NumberNotation::Engineering:
            return "engineering";
    }
    return {};
}

std::optional<NumberNotation> notationFromName(std::string_view name) {
    for (std::int32_t i = 0; i < kNumberNotationCount; ++i) {
        const auto n = static_cast<NumberNotation>(i);
        if (notationName(n) == name) return n;
    }
    return std::nullopt;
}

std::string NumberText::FormatNumbertoText(float amount) const { return MoneyText(Digits(amount)); }

MoneyDigits NumberText::Digits(float amount) const {
    MoneyDigits d;
    if (std::isnan(amount)) return d;
    if (std::isinf(amount)) {
        d.kind = MoneyDigits::Kind::Endless;
        d.count = amount < 0 ? -1 : 1;
        return d;
    }
    const std::int32_t digits = AmountOfDigits(amount);
    if (digits <= 6) {
        d.count = smallAmountCents(amount);
        return d;
    }
    if (notation_ == NumberNotation::Letters) {
        // Every step below stays in float on purpose: the float rounding
        // decides where the mantissa is cut (1,239,999 shows 1.24 M,
        // 1,238,999 shows 1.23 M) and which group 10^12 falls in.
        auto group = static_cast<std::size_t>(std::floor(static_cast<float>(digits - 1) / 3.0f));
        if (group >= kSuffixes.size()) group = kSuffixes.size() - 1;
        const float thirds = static_cast<float>(digits) / 3.0f;
        const float fraction = thirds - std::floor(thirds);
        int leading = 3;
        if (fraction > 0.0f && fraction < 0.4f) {
            leading = 1;
        } else if (fraction >= 0.4f && fraction < 0.7f) {
            leading = 2;
        }
        const auto scale = static_cast<float>(std::pow(10.0, digits - leading));
        float mantissa = amount / scale;
        mantissa = mantissa + 0.0001f;
        mantissa = mantissa * 100.0f;
        // The whole hundredths, printed directly, give what dividing by 100
        // in double and writing two decimals would: the mantissa stays far
        // below 2^53 hundredths.
        d.kind = MoneyDigits::Kind::Suffix;
        d.count = static_cast<std::int64_t>(std::trunc(mantissa));
        d.scale = static_cast<std::int32_t>(group);
        return d;
    }
    // Three significant digits of the nudged magnitude, cut.
    const double value = std::fabs(static_cast<double>(amount)) * (1.0 + 1e-7);
    auto power = static_cast<std::int32_t>(std::floor(std::log10(value)));
    if (std::pow(10.0, power) > value) --power;
    if (std::pow(10.0, power + 1) <= value) ++power;
    std::int32_t exponent = power;
    if (notation_ == NumberNotation::Engineering) exponent = power - ((power % 3) + 3) % 3;
    d.kind = MoneyDigits::Kind::Exponent;
    d.decimals = 2 - (power - exponent);
    d.scale = exponent;
    const auto count = static_cast<std::int64_t>(std::floor(value / std::pow(10.0, power - 2)));
    d.count = amount < 0 ? -count : count;
    return d;
}

std::string NumberText::MoneyText(const MoneyDigits& d) const {
    TextBuffer out;
    out.push('$');
    switch (d.kind) {
        case MoneyDigits::Kind::Small:
            appendCents(out, d.count);
            // A whole amount loses its ".00".
            if (out.fromEnd(0) == '0' && out.fromEnd(1) == '0') out.dropLast(3);
            break;
        case MoneyDigits::Kind::Suffix:
            appendCents(out, d.count);
            out.push(' ');
            out.append(kSuffixes[static_cast<std::size_t>(std::clamp<std::int32_t>(
                d.scale, 0, static_cast<std::int32_t>(kSuffixes.size()) - 1))]);
            break;
        case MoneyDigits::Kind::Exponent:
            appendFixed(out, d.count, d.decimals);
            // Capital, as the suffixes are: the display face has no small e anyway.
            out.push('E');
            if (d.scale < 0) out.push('-');
            appendGroupedInteger(out, magnitudeOf(d.scale), false);
            break;
        case MoneyDigits::Kind::Endless:
            out.append(d.count < 0 ? "-Inf" : "Inf");
            break;
    }
    return out.str();
}

std::int32_t NumberText::AmountOfDigits(float amount) const {
    const double count = std::floor(std::log10(std::fabs(static_cast<double>(amount))) + 1.0);
    // log10 of 0 is -inf and of NaN is NaN: no integer digits at all.
    if (std::isnan(count) || count <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (count >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    const auto result = static_cast<std::int32_t>(count);
    return result == 0 ? 1 : result;
}

std::string NumberText::SecondsToFormatedTime(std::int32_t seconds) const {
    const Duration duration{seconds < 0 ? 0 : seconds};
    return fmt::format("{:02}:{:02}:{:02}", duration.hours(), duration.minutes(), duration.seconds());
}

std::string NumberText::SecondsToSimpleTime(std::int32_t seconds) const {
    return SecondsToSimpleTime(seconds, "HR", "MIN");
}

std::string NumberText::SecondsToSimpleTime(std::int32_t seconds, std::string_view hours_unit,
                                            std::string_view minutes_unit) const {
    const Duration duration{seconds < 0 ? 0 : seconds};
    if (duration.hours() > 0 || duration.days() >= 1) {
        return fmt::format("{}{}", duration.totalWholeHours(), hours_unit);
    }
    return fmt::format("{}{}", duration.minutes(), minutes_unit);
}

std::string formatN0(std::int64_t value) {
    TextBuffer out;
    if (value < 0) out.push('-');
    appendGroupedInteger(out, magnitudeOf(value));
    return out.str();
}

}  // namespace clutch
