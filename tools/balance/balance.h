#pragma once
// The economy simulator: plays the real main scene headless (fake clock,
// seeded random source, the content files) with a strategy of play, and
// reports when each milestone came and how money grew. The strategies only
// tap buttons and read the game's own state; every rule stays the game's.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace clutch::balance {

enum class Strategy {
    Greedy,  // always there: buys what pays back fastest, hires, fields, plays tournaments, prestiges
    Casual,  // comes back every few hours for a short session; lives on the away earnings
    Tapper,  // the greedy player who also opens the arena in every tournament and taps
};

const char* strategyName(Strategy s);
std::optional<Strategy> parseStrategy(const std::string& name);

struct Options {
    Strategy strategy = Strategy::Greedy;
    std::uint64_t seed = 1;
    double hours = 48.0;                  // game time played (or, for the casual player, lived)
    double first_session_minutes = 60.0;  // the active players' first session
    double casual_gap_hours = 4.0;        // the casual player's time away between visits
    double casual_session_minutes = 5.0;  // and the length of each visit
    double taps_per_second = 6.0;         // the tapper's pace in the arena
    bool trace = false;                   // every tap on standard error
};

struct Milestone {
    std::string name;
    double at_s = 0.0;  // game time since the first launch
};

struct Sample {
    double at_s = 0.0;
    double money = 0.0;
};

struct Result {
    Options options;
    std::vector<Milestone> milestones;  // in the order they happened
    std::vector<Sample> curve;          // money on hand over time
    // The longest time without a purchase (a row level, a hire, an upgrade,
    // a prestige) inside the first session, and when it began.
    double longest_wait_s = 0.0;
    double longest_wait_from_s = 0.0;
    double first_session_s = 0.0;
    std::int64_t purchases = 0;
    std::int32_t goals_shown = 0;  // how many goals the game has
    double played_s = 0.0;
    double final_money = 0.0;
};

// Plays one strategy from a brand-new game.
Result play(const Options& options);

// "42s", "7m 05s", "1h 05m", "3d 04h 10m".
std::string formatDuration(double seconds);

// One markdown table: a line per milestone, a column per result (the time
// from the first launch, and for a casual result the gap since the one
// before; goals reached last, in the order the first result reached them),
// then how many goals each reached, the longest waits of the first session.
std::string milestoneTable(const std::vector<Result>& results);

// The money curves as an SVG picture: time across, money on a log scale.
std::string moneyCurveSvg(const std::vector<Result>& results);

}  // namespace clutch::balance
