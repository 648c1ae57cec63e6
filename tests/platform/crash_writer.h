#pragma once
// The writer the kill tests start as a child process (tests/helpers/
// pref_crash_writer.cpp): it writes k0, k1... and prints each index once the
// store has returned; the test reads the lines and SIGKILLs it.
#include <cstdint>
#include <filesystem>
#include <string>

#include "kill_loop/child_process.h"

namespace clutch::store_test {

// Must match tests/helpers/pref_crash_writer.cpp.
inline std::string crashKey(long index) { return "k" + std::to_string(index); }
inline std::int32_t crashValue(long index) { return static_cast<std::int32_t>(index * 7919 + 13); }

// Runs the writer with its stdout on a pipe and reads whole lines from it.
class CrashWriter : public ChildProcess {
public:
    CrashWriter(const std::filesystem::path& save, long first_index, long batch = 0)
        : ChildProcess({std::string(CLUTCH_HELPERS_DIR) + "/pref_crash_writer", save.string(),
                        std::to_string(first_index), "1000000", std::to_string(batch)}) {}
};

}  // namespace clutch::store_test
