// Writes k<first>, k<first+1>, ... into a save until it is killed, printing
// each index only after setInt has returned, so every printed line is a
// write the store promised to keep. Prints "ready" once the save is open.
// With a batch size, writes that many keys per batch and prints the last
// index of each batch once it has ended.
//
//   pref_crash_writer <save path> [first index] [count] [batch size]
//
// The keys and values must match tests/platform/pref_store_test.cpp.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/log.h"
#include "platform/sqlite_pref_store.h"

namespace {

std::string crashKey(long index) { return "k" + std::to_string(index); }
std::int32_t crashValue(long index) { return static_cast<std::int32_t>(index * 7919 + 13); }

bool readNumber(const char* text, long* out) {
    char* end = nullptr;
    *out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && *out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 5) {
        std::fprintf(stderr, "usage: pref_crash_writer <save path> [first index] [count] [batch size]\n");
        return 2;
    }
    long first = 0;
    // Bounded so a test that fails to kill it does not leave it running forever.
    long count = 1000000;
    long batch = 0;
    if ((argc > 2 && !readNumber(argv[2], &first)) || (argc > 3 && !readNumber(argv[3], &count)) ||
        (argc > 4 && !readNumber(argv[4], &batch))) {
        std::fprintf(stderr, "pref_crash_writer: the first index and the count must be whole numbers\n");
        return 2;
    }
    clutch::Log::setEcho(false);

    std::string report;
    auto store = clutch::SqlitePrefStore::open(argv[1], &report);
    if (!store) {
        std::fprintf(stderr, "pref_crash_writer: %s\n", report.c_str());
        return 1;
    }
    // The test wants a clean file every time; anything else is its failure to see.
    if (!report.empty()) {
        std::fprintf(stderr, "pref_crash_writer: %s\n", report.c_str());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    for (long i = first; i < first + count; ++i) {
        if (batch > 0) {
            clutch::PrefBatch together(*store);
            for (long end = i + batch - 1; i < end; ++i) store->setInt(crashKey(i), crashValue(i));
            store->setInt(crashKey(i), crashValue(i));
        } else {
            store->setInt(crashKey(i), crashValue(i));
        }
        // Printed only once the write, or its whole batch, has returned.
        if (!store->lastError().empty()) {
            std::fprintf(stderr, "pref_crash_writer: %s\n", store->lastError().c_str());
            return 1;
        }
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
    return 0;
}
