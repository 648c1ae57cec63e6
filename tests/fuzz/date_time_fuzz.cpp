// The saved date-time text: any text either reads as a time whose text is
// the same text, or does not read at all.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/date_time.h"
#include "platform/log.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // What a run logs must not pile up: kept lines look like a leak.
    clutch::Log::setEcho(false);
    clutch::Log::clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto time = clutch::parseDateTimeText(text);
    if (time) FUZZ_CHECK(clutch::toDateTimeText(*time) == text);
    return 0;
}
