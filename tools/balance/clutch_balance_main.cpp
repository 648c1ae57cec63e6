// clutch-balance: plays the game headless with strategies of play and prints
// when each milestone came; writes the money curves as an SVG.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "balance/balance.h"

namespace {

using clutch::balance::Options;

// Turns the command line into one Options shared by the chosen strategies, has playAll play them,
// then prints the tables and writes the money curves as an SVG. Arguments are read left to right,
// and the first bad one ends the run before a game starts. The exit code is 2 for a command line
// it can't use, 1 for a failed game or an unwritten SVG, and 0 for a full run or --help. Tables go
// to standard output and complaints to standard error, so the output can be redirected on its own.
constexpr const char* kUsage =
    "usage: clutch-balance [--strategy NAME|all] [--seed N] [--hours H] [--jobs N] [--svg FILE] [--trace]\n"
    "                      [--first-session MINUTES] [--casual-gap HOURS] [--casual-session MINUTES]\n"
    "                      [--visit-min MINUTES] [--visit-max MINUTES] [--daily-minutes MINUTES]\n"
    "                      [--visit-jitter MINUTES] [--taps-per-second N] [--human-taps N]\n"
    "                      [--arena-minutes MINUTES] [--skill-share FRACTION]\n"
    "Plays a new game for H hours of game time (default 48) with each strategy (greedy, casual,\n"
    "twice-daily, daily-hour, tapper, spender; all by default), up to N at once (default: one per\n"
    "strategy, at most the machine's cores), prints a markdown table of every strategy's\n"
    "milestones and one table per strategy, and writes the money curves to FILE (default\n"
    "balance.svg). --trace prints every tap the strategies make on standard error.";

// The options that take a number above 0.
struct NumberOption {
    const char* flag;
    // A pointer to member lets one branch in main set whichever field the flag names. A new double
    // option needs a row here and one in kOptionNumbers in parallel.cpp; without the latter, a
    // child's result would come back with the field's default.
    double Options::*field;
};
constexpr NumberOption kNumbers[] = {
    {"--hours", &Options::hours},
    {"--first-session", &Options::first_session_minutes},
    {"--casual-gap", &Options::casual_gap_hours},
    {"--casual-session", &Options::casual_session_minutes},
    {"--visit-min", &Options::visit_min_minutes},
    {"--visit-max", &Options::visit_max_minutes},
    {"--daily-minutes", &Options::daily_minutes},
    {"--visit-jitter", &Options::visit_jitter_minutes},
    {"--taps-per-second", &Options::taps_per_second},
    {"--human-taps", &Options::human_taps_per_second},
    {"--arena-minutes", &Options::arena_minutes},
    {"--skill-share", &Options::skill_share},
};

// Accepts the text when strtod used it up and the value is finite and above 0: "2.5" passes, "5x"
// stops at the x, "inf" is not finite, and empty text gives 0. *out is written even on failure, so
// use it only after true.
bool number(const char* text, double* out) {
    char* end = nullptr;
    *out = std::strtod(text, &end);
    return end && *end == '\0' && std::isfinite(*out) && *out > 0.0;
}

// from_chars takes no leading space or plus sign, and no minus for an unsigned T, so "-1" is
// refused as a seed, as is a number too large for T. The end check turns down "12x", though *out
// then already holds 12.
template <class T>
bool whole(const std::string& text, T* out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

std::string strategyNames() {
    std::string names;
    for (auto s : clutch::balance::allStrategies()) names += std::string(clutch::balance::strategyName(s)) + ", ";
    return names + "or all";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace clutch::balance;
    std::vector<Strategy> strategies = allStrategies();
    Options base;
    std::string svg_path = "balance.svg";
    int jobs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage << '\n';
            return 0;
        }
        if (arg == "--trace") {
            base.trace = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << arg << " needs a value\n" << kUsage << '\n';
            return 2;
        }
        const std::string value = argv[++i];
        double v = 0.0;
        // Looked up before the chain but used last: an unknown flag and a number that fails the
        // check end in the same final message.
        const auto numeric = std::find_if(std::begin(kNumbers), std::end(kNumbers),
                                          [&](const NumberOption& o) { return arg == o.flag; });
        if (arg == "--strategy") {
            if (value == "all") continue;
            auto s = parseStrategy(value);
            if (!s) {
                std::cerr << "--strategy wants " << strategyNames() << ", not \"" << value << "\"\n";
                return 2;
            }
            strategies = {*s};
        } else if (arg == "--seed") {
            if (!whole(value, &base.seed)) {
                std::cerr << "--seed wants a whole number from 0 up, not \"" << value << "\"\n";
                return 2;
            }
        } else if (arg == "--jobs") {
            if (!whole(value, &jobs) || jobs < 1) {
                std::cerr << "--jobs wants a whole number from 1 up, not \"" << value << "\"\n";
                return 2;
            }
        } else if (arg == "--svg") {
            svg_path = value;
        } else if (numeric != std::end(kNumbers) && number(value.c_str(), &v)) {
            base.*(numeric->field) = v;
        } else {
            std::cerr << "bad option \"" << arg << " " << value << "\" (numbers are above 0)\n" << kUsage << '\n';
            return 2;
        }
    }
    // 0 means --jobs was not given, as the option itself refuses 0. Six strategies on four cores
    // run four at once; hardware_concurrency may return 0 when it can't tell, which counts as one
    // core.
    if (jobs == 0)
        jobs = static_cast<int>(std::min<std::size_t>(strategies.size(), std::max(1u, std::thread::hardware_concurrency())));
    std::vector<Result> results;
    try {
        results = playAll(strategies, base, jobs);
    } catch (const std::exception& e) {
        std::cerr << "clutch-balance: " << e.what() << '\n';
        return 1;
    }
    std::cout << "Seed " << base.seed << ", " << formatDuration(base.hours * 3600.0)
              << " of game time; casual: " << formatDuration(base.casual_session_minutes * 60.0) << " every "
              << formatDuration(base.casual_gap_hours * 3600.0) << "; twice-daily: "
              << formatDuration(base.visit_min_minutes * 60.0) << " to "
              << formatDuration(base.visit_max_minutes * 60.0) << " twice a day; daily-hour: "
              << formatDuration(base.daily_minutes * 60.0) << " a day; first session "
              << formatDuration(base.first_session_minutes * 60.0) << ".\n\n"
              << overviewTable(results);
    for (const Result& r : results)
        std::cout << "\n" << strategyName(r.options.strategy) << ":\n\n" << strategyTable(r);
    std::ofstream svg(svg_path, std::ios::binary);
    svg << moneyCurveSvg(results);
    // A file that would not open leaves the stream failed and the write does nothing, so this one
    // check covers opening, writing and flushing. The tables are already printed by then.
    if (!svg.flush()) {
        std::cerr << "clutch-balance: could not write " << svg_path << '\n';
        return 1;
    }
    std::cout << "\nMoney curve: " << svg_path << '\n';
    return 0;
}
