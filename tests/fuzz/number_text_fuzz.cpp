// The number texts: every float and second count gives a text, never a
// fault (NaN, infinities, the int limits included).
#include <cstddef>
#include <cstdint>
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
    (void)text.AmountOfDigits(amount);
    FUZZ_CHECK(text.SecondsToFormatedTime(seconds).size() >= 8);
    FUZZ_CHECK(!text.SecondsToSimpleTime(seconds).empty());
    return 0;
}
