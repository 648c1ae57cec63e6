// clutch-balance: plays the game headless with a few strategies of play and
// prints when each milestone came; writes the money curves as an SVG.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "balance/balance.h"

namespace {

// Builds one base Options from the command line, then copies it for each chosen strategy and runs
// play() on the copies in turn. All runs finish before anything is printed, so a run that throws
// leaves no partial table. The table goes to standard output first and the SVG file is written
// after it. The exit status is 2 for a bad command line and 1 for a failed run or an unwritable
// file.
constexpr const char* kUsage =
    "usage: clutch-balance [--strategy greedy|casual|tapper|all] [--seed N] [--hours H]\n"
    "                      [--casual-gap HOURS] [--casual-session MINUTES] [--first-session MINUTES]\n"
    "                      [--taps-per-second N] [--svg FILE] [--trace]\n"
    "Plays a new game for H hours of game time (default 48) with each strategy, prints a\n"
    "markdown table of the milestones and writes the money curves to FILE (default balance.svg).\n"
    "--trace prints every tap the strategies make on standard error.";

bool number(const char* text, double* out) {
    char* end = nullptr;
    *out = std::strtod(text, &end);
    // The whole text must be a number: "4h" leaves end at the "h" and fails. Empty text passes the
    // end test but gives 0, which the last condition rejects; isfinite turns away "inf" and "nan",
    // which strtod accepts.
    return end && *end == '\0' && std::isfinite(*out) && *out > 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace clutch::balance;
    std::vector<Strategy> strategies{Strategy::Greedy, Strategy::Casual, Strategy::Tapper};
    Options base;
    std::string svg_path = "balance.svg";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage << '\n';
            return 0;
        }
        // Handled before the check below because it takes no value and may stand last.
        if (arg == "--trace") {
            base.trace = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << arg << " needs a value\n" << kUsage << '\n';
            return 2;
        }
        // Moves i past the value, so the loop does not read it as an option.
        const char* value = argv[++i];
        double v = 0.0;
        if (arg == "--strategy") {
            if (std::string(value) == "all") continue;
            auto s = parseStrategy(value);
            if (!s) {
                std::cerr << "--strategy wants greedy, casual, tapper or all, not \"" << value << "\"\n";
                return 2;
            }
            strategies = {*s};
        } else if (arg == "--seed") {
            const std::string text = value;
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), base.seed);
            // from_chars takes no minus sign for an unsigned type and reports overflow through ec.
            // It stops quietly at the "x" of "12x", so ptr must also have reached the end.
            if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) {
                std::cerr << "--seed wants a whole number from 0 up, not \"" << value << "\"\n";
                return 2;
            }
        } else if (arg == "--svg") {
            svg_path = value;
        } else if (number(value, &v) && (arg == "--hours" || arg == "--casual-gap" || arg == "--casual-session" ||
                                         arg == "--first-session" || arg == "--taps-per-second")) {
            if (arg == "--hours") base.hours = v;
            if (arg == "--casual-gap") base.casual_gap_hours = v;
            if (arg == "--casual-session") base.casual_session_minutes = v;
            if (arg == "--first-session") base.first_session_minutes = v;
            if (arg == "--taps-per-second") base.taps_per_second = v;
        } else {
            std::cerr << "bad option \"" << arg << " " << value << "\" (numbers are above 0)\n" << kUsage << '\n';
            return 2;
        }
    }
    std::vector<Result> results;
    try {
        for (Strategy s : strategies) {
            // Only the strategy differs between the copies, so the columns compare play under the
            // same seed and times.
            Options o = base;
            o.strategy = s;
            results.push_back(play(o));
        }
    } catch (const std::exception& e) {
        std::cerr << "clutch-balance: " << e.what() << '\n';
        return 1;
    }
    std::cout << "Seed " << base.seed << ", " << formatDuration(base.hours * 3600.0)
              << " of game time; casual: " << formatDuration(base.casual_session_minutes * 60.0) << " every "
              << formatDuration(base.casual_gap_hours * 3600.0) << "; first session "
              << formatDuration(base.first_session_minutes * 60.0) << ".\n\n"
              << milestoneTable(results);
    std::ofstream svg(svg_path, std::ios::binary);
    svg << moneyCurveSvg(results);
    // A failed open leaves the stream in a failed state and the flush forces out buffered text, so
    // this one test catches both open and write errors.
    if (!svg.flush()) {
        std::cerr << "clutch-balance: could not write " << svg_path << '\n';
        return 1;
    }
    std::cout << "\nMoney curve: " << svg_path << '\n';
    return 0;
}
