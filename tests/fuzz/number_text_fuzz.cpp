// The number texts: every float and second count gives a text, never a
// fault (NaN, infinities, the int limits included), in every notation.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/number_text.h"
#include "platform/log.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // What a run logs must not pile up: kept lines look like a leak.
    clutch::Log::setEcho(false);
    clutch::Log::clear();
    if (size < 8) return 0;
    float amount = 0.0f;
    std::int32_t seconds = 0;
    std::memcpy(&amount, data, sizeof amount);
    std::memcpy(&seconds, data + 4, sizeof seconds);
    const clutch::NumberText text;
    FUZZ_CHECK(!text.FormatNumbertoText(amount).empty());
    // Every notation writes every float; from a million up the exponent
    // notations give three digits cut from the amount, never above it.
    for (std::int32_t n = 1; n < clutch::kNumberNotationCount; ++n) {
        const auto notation = static_cast<clutch::NumberNotation>(n);
        const std::string written = clutch::NumberText(notation).FormatNumbertoText(amount);
        FUZZ_CHECK(!written.empty() && written[0] == '$');
        if (!std::isfinite(amount) || std::fabs(amount) < 1e6f) continue;
        const auto e = written.find('E');
        FUZZ_CHECK(e != std::string::npos);
        const double mantissa = std::strtod(written.substr(1, e - 1).c_str(), nullptr);
        const long exponent = std::strtol(written.c_str() + e + 1, nullptr, 10);
        FUZZ_CHECK(std::fabs(mantissa) >= 1.0 &&
                   std::fabs(mantissa) < (notation == clutch::NumberNotation::Scientific ? 10.0 : 1000.0));
        if (notation == clutch::NumberNotation::Engineering) FUZZ_CHECK(exponent % 3 == 0);
        const double shown = std::fabs(mantissa) * std::pow(10.0, static_cast<double>(exponent));
        const double real = std::fabs(static_cast<double>(amount));
        FUZZ_CHECK(shown <= real * (1.0 + 2e-7) && shown >= real * 0.989);
    }
    (void)text.AmountOfDigits(amount);
    FUZZ_CHECK(text.SecondsToFormatedTime(seconds).size() >= 8);
    FUZZ_CHECK(!text.SecondsToSimpleTime(seconds).empty());
    return 0;
}
