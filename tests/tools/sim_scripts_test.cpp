// Plays every tests/sim/*.sim script on the game (the loading scene, then the
// main scene) and compares what it prints with the .out file beside it. A
// first line "#! ARGS" gives the driver's options; "$SIM_DIR" in them stands
// for tests/sim (the driver itself reads it as the script's folder, so the
// options can be given by hand as they stand). A first line "#? testing-build" plays the script only in a
// testing build (CLUTCH_TESTING_BUILD). To accept a new output after
// checking it by eye:
//   build/dev/tools/clutch-sim ARGS tests/sim/NAME.sim > tests/sim/NAME.out
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/diagnostics.h"
#include "sim/driver.h"

namespace clutch {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> scripts() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(CLUTCH_TESTS_DIR) / "sim"))
        if (entry.path().extension() == ".sim") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class SimScript : public ::testing::TestWithParam<std::string> {};

TEST_P(SimScript, PrintsWhatItsOutFileSays) {
    const fs::path dir = fs::path(CLUTCH_TESTS_DIR) / "sim";
    const std::string script = readFile(dir / (GetParam() + ".sim"));
    if (script.rfind("#? testing-build", 0) == 0 && !kTestingBuild) GTEST_SKIP() << "needs a testing build";
    std::vector<std::string> args{"clutch-sim"};
    if (script.rfind("#!", 0) == 0) {
        std::istringstream first(script.substr(2, script.find('\n') - 2));
        for (std::string a; first >> a;) {
            if (const auto at = a.find("$SIM_DIR"); at != std::string::npos) a.replace(at, 8, dir.string());
            args.push_back(a);
        }
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::string ignored;
    std::string error;
    auto options = parseDriverArgs(static_cast<int>(argv.size()), argv.data(), &ignored, &error);
    ASSERT_TRUE(options.has_value()) << error;

    std::ostringstream out;
    std::ostringstream err;
    Driver driver(*options, out, err);
    std::istringstream in(script);
    EXPECT_EQ(driver.run(in, GetParam() + ".sim"), 0) << err.str();
    EXPECT_EQ(out.str(), readFile(dir / (GetParam() + ".out")));
}

INSTANTIATE_TEST_SUITE_P(Scripts, SimScript, ::testing::ValuesIn(scripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace clutch
