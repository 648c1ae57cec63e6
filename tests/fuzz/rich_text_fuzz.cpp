// The label markup: any text parses, counts and cuts at any limit without
// a fault, and what shows is never more than what is laid out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/text_label.h"
#include "platform/log.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // What a run logs must not pile up: kept lines look like a leak.
    clutch::Log::setEcho(false);
    clutch::Log::clear();
    if (size < 2) return 0;
    const int limit = static_cast<int>(data[0]) - 8;
    const float wrap = static_cast<float>(data[1] % 32);
    clutch::TextLabel label(std::string(reinterpret_cast<const char*>(data + 2), size - 2));
    label.setWrapWidth(wrap);
    label.setVisibleCharacterLimit(limit);
    const int count = label.characterCount();
    FUZZ_CHECK(count >= 0);
    FUZZ_CHECK(label.visibleCharacterCount() <= count);
    if (limit >= 0) FUZZ_CHECK(label.visibleCharacterCount() <= limit);
    (void)label.runs();
    (void)label.visibleRuns();
    (void)label.visibleText();
    return 0;
}
