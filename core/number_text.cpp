#include "core/number_text.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/date_time.h"

namespace clutch {

namespace {

using Buffer = fmt::memory_buffer;  // 500 chars inline: no heap use for our texts

void appendGrouped(Buffer& out, const char* digits, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(digits[i]);
        const std::size_t left = count - 1 - i;
        if (left > 0 && left % 3 == 0) {
            out.push_back(',');
        }
    }
}

void appendGroupedInteger(Buffer& out, std::uint64_t magnitude) {
    char digits[20];
    std::size_t count = 0;
    do {
        digits[19 - count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    appendGrouped(out, digits + 20 - count, count);
}

// Cents as "1,234.56", sign in front.
void appendCents(Buffer& out, std::int64_t cents) {
    const std::uint64_t magnitude = cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    if (cents < 0) {
        out.push_back('-');
    }
    appendGroupedInteger(out, magnitude / 100);
    out.push_back('.');
    out.push_back(static_cast<char>('0' + magnitude / 10 % 10));
    out.push_back(static_cast<char>('0' + magnitude % 10));
}

// Writes `value` with grouping and two decimals after first rounding it to
// `significant` digits, both steps half away from zero on the exact decimal
// value (binary or half-even rounding would turn 12345.125 into 12,345.12).
// `exact_precision` must be at least the number of significant digits the
// exact expansion of `value` can have, so the digits fmt gives are exact.
void appendTwoDecimals(Buffer& out, double value, int significant, int exact_precision) {
    const double magnitude = std::fabs(value);
    // Rounding to `significant` digits can lift such a value to 0.001 at
    // most, still short of half a cent.
    if (magnitude < 1e-3) {
        out.append(std::string_view("0.00"));
        return;
    }

    Buffer sci;
    fmt::format_to(fmt::appender(sci), "{:.{}e}", magnitude, exact_precision);
    // sci is "d.ddd...e+XX"
    const std::string_view text(sci.data(), sci.size());
    const std::size_t e_pos = text.find('e');
    int exponent = 0;
    for (std::size_t i = e_pos + 2; i < text.size(); ++i) {
        exponent = exponent * 10 + (text[i] - '0');
    }
    if (text[e_pos + 1] == '-') {
        exponent = -exponent;
    }

    char digits[400];
    int digit_count = 0;
    for (std::size_t i = 0; i < e_pos; ++i) {
        if (text[i] != '.') {
            digits[digit_count++] = text[i];
        }
    }

    // Round to `significant` digits.
    if (significant < digit_count) {
        const bool up = digits[significant] >= '5';
        digit_count = significant;
        if (up) {
            int i = digit_count - 1;
            while (i >= 0 && digits[i] == '9') {
                digits[i--] = '0';
            }
            if (i >= 0) {
                ++digits[i];
            } else {
                digits[0] = '1';  // 9.99..9 became 10.00..0
                ++exponent;
            }
        }
    }

    // Digit of the power of ten `power`, from the rounded digits.
    auto digitAt = [&](int power) {
        const int index = exponent - power;
        return (index >= 0 && index < digit_count) ? digits[index] : '0';
    };

    // Integer digits and two decimals, then round at the third decimal.
    const int top = exponent > 0 ? exponent : 0;
    char kept[400];
    int kept_count = 0;
    kept[kept_count++] = '0';  // room for a carry out of the top digit
    for (int power = top; power >= -2; --power) {
        kept[kept_count++] = digitAt(power);
    }
    if (digitAt(-3) >= '5') {
        int i = kept_count - 1;
        while (kept[i] == '9') {
            kept[i--] = '0';
        }
        ++kept[i];
    }
    const char* start = kept[0] == '0' ? kept + 1 : kept;
    const int count = static_cast<int>(kept + kept_count - start);

    bool all_zero = true;
    for (int i = 0; i < count; ++i) {
        all_zero = all_zero && start[i] == '0';
    }
    if (value < 0 && !all_zero) {
        out.push_back('-');
    }
    appendGrouped(out, start, static_cast<std::size_t>(count - 2));
    out.push_back('.');
    out.push_back(start[count - 2]);
    out.push_back(start[count - 1]);
}

// .NET's "D2": at least two digits, the sign in front of them.
void appendD2(Buffer& out, std::int64_t value) {
    if (value < 0) {
        out.push_back('-');
    }
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    fmt::format_to(fmt::appender(out), "{:02}", magnitude);
}

std::string toString(const Buffer& buffer) { return std::string(buffer.data(), buffer.size()); }

}  // namespace

std::string NumberText::FormatNumbertoText(float amount) const {
    if (std::isnan(amount)) {
        return "$0";
    }
    if (std::isinf(amount)) {
        return fmt::format("${}{}", amount < 0 ? "-" : "", kSuffixes[13]);
    }

    Buffer out;
    out.push_back('$');
    const std::int32_t digits = AmountOfDigits(amount);
    if (digits <= 6) {
        // A float below 1e6 and at least 1e-3 is a multiple of 2^-33, so its
        // exact expansion has at most 39 significant digits.
        appendTwoDecimals(out, static_cast<double>(amount), 7, 40);
    } else {
        // The float steps below are part of the result: they decide where
        // the mantissa is cut (1,239,999 shows as 1.24 M, 1,238,999 as 1.23 M).
        int group = static_cast<int>(std::floor(static_cast<float>(digits - 1) / 3.0f));
        if (group >= static_cast<int>(kSuffixes.size())) {
            group = static_cast<int>(kSuffixes.size()) - 1;
        }
        const float thirds = static_cast<float>(digits) / 3.0f;
        const float fraction = thirds - std::floor(thirds);
        int leading = 3;
        if (fraction > 0.0f && fraction < 0.4f) {
            leading = 1;
        } else if (fraction >= 0.4f && fraction < 0.7f) {
            leading = 2;
        }
        const float scale = static_cast<float>(std::pow(10.0, digits - leading));
        float mantissa = amount / scale;
        mantissa = mantissa + 0.0001f;
        mantissa = mantissa * 100.0f;
        appendCents(out, static_cast<std::int64_t>(std::trunc(mantissa)));
        out.push_back(' ');
        out.append(kSuffixes[static_cast<std::size_t>(group)]);
    }

    // Drops a whole amount's ".00"; suffixed texts end in a letter.
    if (out.size() >= 4 && out[out.size() - 1] == '0' && out[out.size() - 2] == '0') {
        out.resize(out.size() - 3);
    }
    return toString(out);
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
    const Duration duration{seconds};
    Buffer out;
    appendD2(out, duration.hours());
    out.push_back(':');
    appendD2(out, duration.minutes());
    out.push_back(':');
    appendD2(out, duration.seconds());
    return toString(out);
}

std::string NumberText::SecondsToSimpleTime(std::int32_t seconds) const {
    const Duration duration{seconds};
    if (duration.hours() > 0 || duration.days() >= 1) {
        return fmt::format("{}HR", duration.totalWholeHours());
    }
    return fmt::format("{}MIN", duration.minutes());
}

std::string formatN0(std::int64_t value) {
    Buffer out;
    if (value < 0) {
        out.push_back('-');
    }
    appendGroupedInteger(out, value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value));
    return toString(out);
}

std::string formatN2(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // Below 2^53 a double of at least 1e-3 is a multiple of 2^-62 (at most
    // 78 significant digits); above it, an integer of at most 309 digits.
    const int exact_precision = std::fabs(value) < 9007199254740992.0 ? 80 : 310;
    Buffer out;
    appendTwoDecimals(out, value, 15, exact_precision);
    return toString(out);
}

}  // namespace clutch
