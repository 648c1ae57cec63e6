// The driver's script reader: any script runs to its end or stops at a
// line with exit status 2 and a message naming it; never another fault.
// Counts of frames and seconds are held small so each input stays quick.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/log.h"
#include "sim/driver.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// A script that asks for hours of play would only measure the machine.
bool quick(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        if (++lines > 64) return false;
        for (const char* slow : {"frames", "wait", "away"}) {
            const std::size_t at = line.find(slow);
            if (at == std::string::npos) continue;
            const std::string rest = line.substr(at + std::string(slow).size());
            const std::size_t digits = rest.find_first_of("0123456789");
            if (digits != std::string::npos && rest.find_first_not_of("0123456789", digits) - digits > 3) return false;
            if (rest.find_first_of("eE") != std::string::npos) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    if (size > 4096 || !quick(script)) return -1;
    std::ostringstream out;
    std::ostringstream err;
    {
        clutch::Driver driver(clutch::DriverOptions{}, out, err);
        std::istringstream in(script);
        const int status = driver.run(in, "fuzz.sim");
        FUZZ_CHECK(status == 0 || status == clutch::Driver::kScriptError);
        if (status != 0) FUZZ_CHECK(err.str().rfind("fuzz.sim:", 0) == 0);
    }
    clutch::Log::clear();
    return 0;
}
