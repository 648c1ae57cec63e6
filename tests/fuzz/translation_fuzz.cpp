// The translation reader: any text is loaded or refused whole, and a
// refused text leaves the tables that were there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/localizer.h"
#include "platform/log.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    clutch::Log::setEcho(false);
    clutch::Localizer localizer;
    std::string error;
    FUZZ_CHECK(localizer.loadLanguage("English", R"({"Buy": "Buy"})", "English.json", &error));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!localizer.loadLanguage("English", text, "fuzz.json", &error)) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(localizer.translate("Buy") == "Buy");
    }
    (void)localizer.translate(std::string(text.substr(0, 64)));
    clutch::Log::clear();
    return 0;
}
