#pragma once
// The economy simulator: plays the real main scene headless (fake clock,
// seeded random source, the content files) with a strategy of play, and
// reports when each milestone came and how money grew. The strategies only
// tap buttons and read what the screens show; every rule stays the game's.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/random_source.h"

namespace clutch::balance {

enum class Strategy {
    Greedy,      // always there: buys what pays back fastest, hires, fields, plays tournaments, prestiges
    Casual,      // comes back every few hours for a short session; lives on the away earnings
    TwiceDaily,  // a morning and an evening visit of 5 to 10 minutes; spends gems, buys skills, taps a little
    DailyHour,   // one active hour a day; spends gems, buys skills, taps part of each tournament
    Tapper,      // the greedy player who also opens the arena in every tournament and taps all through it
    Spender,     // the greedy player who taps part of each tournament at a human pace, fires skills, spends gems
};

const char* strategyName(Strategy s);
std::optional<Strategy> parseStrategy(const std::string& name);
// Every strategy, in the order the tables show them.
const std::vector<Strategy>& allStrategies();

struct Options {
    Strategy strategy = Strategy::Greedy;
    std::uint64_t seed = 1;
    double hours = 48.0;                  // game time lived: played throughout, or in visits
    double first_session_minutes = 60.0;  // the always-there players' first session
    double casual_gap_hours = 4.0;        // the casual player's time away between visits
    double casual_session_minutes = 5.0;  // and the length of each visit
    double visit_min_minutes = 5.0;       // the twice-daily player's visits last from
    double visit_max_minutes = 10.0;      // ... to
    double daily_minutes = 60.0;          // the daily player's visit
    double visit_jitter_minutes = 30.0;   // visits start up to this much before or after their hour
    double taps_per_second = 6.0;         // the tapper's pace in the arena
    double human_taps_per_second = 5.0;   // the other arena players' pace, coins and bubbles included
    double arena_minutes = 2.0;           // how long those stay in the arena in each tournament (or visit)
    double skill_share = 0.1;             // of the money that has come in, what skills may take
    bool trace = false;                   // every tap on standard error
};

// How a strategy plays: when the player is there, what it does in the arena,
// and what it spends.
struct Habits {
    enum class Presence { Always, Visits };
    enum class Arena { Never, Whole, Part };
    Presence presence = Presence::Always;
    Arena arena = Arena::Never;
    double taps_per_second = 0.0;
    // One finger: a touch on a coin or a bubble is one of the taps of the
    // pace. Otherwise every coin and bubble is touched as it shows, besides.
    bool touches_within_pace = false;
    bool spends_gems = false;
    bool buys_skills = false;
};
Habits habitsOf(const Options& options);

// When a visiting player comes and for how long: the first visit at the
// first launch, each later one asked for when the one before has ended. The
// lengths and the drift of the hours come from the seed, not from the game's
// own random source.
struct Visit {
    double start_s = 0.0;
    double length_s = 0.0;
};
// The local date and time of the first launch. The players who keep hours
// start with their first visit: twice-daily in the morning (its evening
// visit twelve hours later), daily-hour in the evening, so no visit runs
// across midnight and each local day has its own; the others at midnight.
DateTime firstLaunch(const Options& options);

class VisitPlan {
public:
    explicit VisitPlan(const Options& options);
    Visit first();
    Visit after(double ended_at_s);

private:
    Visit planned(std::int64_t index);
    Options options_;
    RandomSource random_;
    std::int64_t index_ = 0;
};

enum class MilestoneKind { FirstHire, Tournament, Row, Prestige, EveryRow, EveryPlayer, Goal };

struct Milestone {
    MilestoneKind kind = MilestoneKind::FirstHire;
    std::int32_t number = 0;  // the tournament, row or prestige; 0 for the others
    std::string name;
    double at_s = 0.0;               // game time since the first launch
    std::int32_t goals_reached = 0;  // goals reached by then
};

struct Sample {
    double at_s = 0.0;
    double money = 0.0;
};

// What a player did besides buying, by name ("time skip", "skill fired").
using Tally = std::map<std::string, std::int64_t>;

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
    double played_s = 0.0;
    double final_money = 0.0;
    std::int32_t goals_shown = 0;  // how many goals the game has
    std::int64_t gems_earned = 0;
    std::int64_t gems_spent = 0;
    Tally tally;
};

// Plays one strategy from a brand-new game.
Result play(const Options& options);

// Plays each strategy of `strategies` with `base` (its strategy replaced),
// up to `jobs` at once in processes of their own; the results come in the
// order asked and are the same as one at a time.
std::vector<Result> playAll(const std::vector<Strategy>& strategies, const Options& base, int jobs);

// "42s", "7m 05s", "1h 05m", "3d 04h 10m".
std::string formatDuration(double seconds);

// The longest stretch without a new milestone, from the first launch to the
// end of play: its length and where it began and ended.
struct Gap {
    double length_s = 0.0;
    double from_s = 0.0;
    double to_s = 0.0;
    bool to_end = false;  // it runs to the end of play
};
Gap longestGap(const Result& result);

// One markdown table of every result: a line per milestone, a column per
// result, then the goals, the longest gaps and what was played.
std::string overviewTable(const std::vector<Result>& results);
// One table for one result: its milestones in the order they came with the
// gap since the one before, what it spent, and last the longest gap.
std::string strategyTable(const Result& result);

// The money curves as an SVG picture: time across, money on a log scale.
std::string moneyCurveSvg(const std::vector<Result>& results);

// A result as bytes and back, to cross from a child process.
std::string serialize(const Result& result);
Result deserialize(const std::string& bytes);

}  // namespace clutch::balance
