// The save-code import: any text is refused with a message, or read as
// entries that a new code carries unchanged; an import of it into a store
// gives exactly those entries.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/memory_pref_store.h"
#include "platform/save_code.h"
#include "platform/log.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // What a run logs must not pile up: kept lines look like a leak.
    clutch::Log::setEcho(false);
    clutch::Log::clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const clutch::DecodedSaveCode decoded = clutch::decodeSaveCode(text);
    clutch::MemoryPrefStore store;
    store.setInt("Gems", 1);
    const clutch::ImportResult result = clutch::importSave(store, text);
    FUZZ_CHECK(result.ok == (decoded.status == clutch::SaveCodeStatus::Ok));
    FUZZ_CHECK(!result.message.empty());
    if (!result.ok) {
        FUZZ_CHECK(store.entries().size() == 1 && store.getInt("Gems") == 1);
        return 0;
    }
    const auto entries = store.entries();
    FUZZ_CHECK(entries.size() == decoded.entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        FUZZ_CHECK(entries[i].key == decoded.entries[i].key && clutch::samePrefValue(entries[i], decoded.entries[i]));
    }
    const clutch::DecodedSaveCode again = clutch::decodeSaveCode(clutch::encodeSaveCode(entries));
    FUZZ_CHECK(again.status == clutch::SaveCodeStatus::Ok && again.entries.size() == entries.size());
    return 0;
}
