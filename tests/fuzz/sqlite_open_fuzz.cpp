// The SQLite save opener: any bytes as the save file either open as a save
// that takes a write and reads it back after a reopen, or are reported (kept
// aside, left untouched, or open read-only); never a fault.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/log.h"
#include "platform/sqlite_pref_store.h"
#include "tests/fuzz/fuzz_check.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    clutch::Log::setEcho(false);
    static const fs::path dir = [] {
        // In memory where the system has it: the opener syncs its backups.
        std::error_code shm_ec;
        const fs::path base = fs::is_directory("/dev/shm", shm_ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "clutch-fuzz-open-XXXXXX").string();
        return fs::path(mkdtemp(pattern.data()) ? pattern : "/tmp/clutch-fuzz-open");
    }();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    const fs::path save = dir / "save.sqlite";
    {
        std::ofstream out(save, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    clutch::SqlitePrefStore::Options options;
    options.backups_kept = 1;
    options.now = [] { return std::int64_t{1798761600}; };
    std::string report;
    bool stored = false;
    {
        auto store = clutch::SqlitePrefStore::open(save.string(), &report, options);
        FUZZ_CHECK(store != nullptr || !report.empty());
        if (store) {
            (void)store->entries();
            store->setInt("fuzz-probe", 7);
            FUZZ_CHECK(store->getInt("fuzz-probe") == 7);
            // A file SQLite opens read-only (a newer write format in its
            // header) keeps the value in memory only, and said so at open.
            stored = store->lastError().empty();
            FUZZ_CHECK(stored || !report.empty());
        }
    }
    auto again = clutch::SqlitePrefStore::open(save.string(), &report, options);
    if (again && stored) FUZZ_CHECK(again->getInt("fuzz-probe") == 7);
    clutch::Log::clear();
    return 0;
}
