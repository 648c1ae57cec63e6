// clutch-sim: plays the game headless from a script of commands.
#include <fstream>
#include <iostream>

#include "sim/driver.h"

// Runs one Driver over commands from a script file, or from standard input when the script is
// empty or "-". Bad arguments and an unreadable script return kScriptError; otherwise the driver's
// own result becomes the exit status.
int main(int argc, char** argv) {
    std::string script;
    std::string error;
    auto options = clutch::parseDriverArgs(argc, argv, &script, &error);
    if (!options) {
        std::cerr << "clutch-sim: " << error << '\n';
        return clutch::Driver::kScriptError;
    }
    clutch::Driver driver(*options, std::cout, std::cerr);
    if (script.empty() || script == "-") return driver.run(std::cin, "<stdin>");
    std::ifstream file(script);
    if (!file) {
        std::cerr << "clutch-sim: cannot read " << script << '\n';
        return clutch::Driver::kScriptError;
    }
    return driver.run(file, script);
}
