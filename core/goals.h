#pragma once
// Goals: targets in every part of the game, in tiers, each paying gems once
// when the player collects it. Progress is read from what the save already
// holds (the statistics, the businesses' levels, the players' statuses), so
// a goal costs no write until it is reached: then its state is saved
// ("Goal-<id>": 0 open, 1 reached and celebrated, 2 collected), and the
// collection is one batch with its gems.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clutch {

class GameManager;
class PrefStore;

// What a goal counts. The names are content's ("money_earned").
enum class GoalCounter {
    MoneyEarned,
    BusinessesOwned,
    BusinessLevels,
    BusinessesMaxed,
    PlayersHired,
    TournamentWins,  // of one tournament
    TotalWins,
    BestWinStreak,
    CoinsCollected,
    BubblesPopped,
    SkillsFired,
    Prestiges,
    DaysPlayed,
};
inline constexpr std::size_t kGoalCounterCount = 13;
const char* goalCounterName(GoalCounter counter);
std::optional<GoalCounter> goalCounterFromName(std::string_view name);
// Money is the one counter that is not a whole count.
inline bool isMoneyCounter(GoalCounter counter) { return counter == GoalCounter::MoneyEarned; }

// The screen's groups, in the order it lists them.
enum class GoalGroup { Money, Businesses, Team, Tournaments, Arena, Prestige, Days };
GoalGroup groupOf(GoalCounter counter);

inline constexpr std::int32_t kGoalTiers = 5;

struct GoalDefinition {
    std::string id;  // letters, digits and "_": the tail of its saved key
    GoalCounter counter = GoalCounter::MoneyEarned;
    std::int32_t tier = 1;  // 1 to kGoalTiers: the medal it shows
    double target = 1.0;
    std::int32_t reward = 1;       // gems
    std::int32_t tournament = -1;  // TournamentWins: whose wins
};

// What the save's keys are counted against: the content they belong to.
struct GoalWorld {
    struct Business {
        std::int32_t unique_indicator = 0;
        std::int32_t max_level = 0;  // its last level: maxed at it
    };
    std::vector<Business> businesses;
    std::int32_t tournaments = 0;
    std::int32_t players = 0;
    // Players a new game starts with (on the bench or fielded): not hires.
    std::int32_t starting_players = 0;
};

enum class GoalState { Open = 0, Reached = 1, Collected = 2 };

struct GoalStatus {
    double progress = 0.0;  // as counted; may pass the target
    bool reached = false;   // progress at the target, or collected
    bool collected = false;
};

namespace goals {

// Every counter read once from the save.
struct Counts {
    std::array<double, kGoalCounterCount> of{};
    std::vector<std::int32_t> wins;  // per tournament
};
Counts Count(const PrefStore& prefs, const GoalWorld& world);
double Progress(const Counts& counts, const GoalDefinition& goal);
// The saved state, read inside its three values.
GoalState SavedState(const PrefStore& prefs, const GoalDefinition& goal);
std::vector<GoalStatus> Read(const PrefStore& prefs, const GoalWorld& world, const std::vector<GoalDefinition>& goals);

// The goals reached since they were last looked at (state still open):
// saved as reached, in one batch, and returned by index to be celebrated.
std::vector<std::size_t> TakeNewlyReached(PrefStore& prefs, const GoalWorld& world,
                                          const std::vector<GoalDefinition>& goals);
// Once per save ("GoalsVersion"): the goals a save reached before goals
// came are marked reached without a celebration; they wait to be collected.
// False, changing nothing, when it was done before.
bool MarkReachedBefore(PrefStore& prefs, const GoalWorld& world, const std::vector<GoalDefinition>& goals);

enum class CollectResult { Collected, NotReached, AlreadyCollected, GemsRefused };
// Pays the goal's gems through the game manager and saves it collected, in
// one batch: a kill leaves both or neither. Refused, with nothing changed,
// when the goal is not reached, was collected, or its gems cannot be added.
CollectResult Collect(PrefStore& prefs, GameManager& gm, const GoalWorld& world, const GoalDefinition& goal);

}  // namespace goals
}  // namespace clutch
