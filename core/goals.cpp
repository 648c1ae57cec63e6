/*
 * Turns saved statistics, business levels and player statuses into goal progress, and moves each
 * goal's saved state from open to reached to collected. Count reads the save into one Counts
 * value, and Progress picks from it the number a goal is measured by. Read only reports, while
 * TakeNewlyReached, MarkReachedBefore and Collect also write, each in a batch. MarkReachedBefore
 * has to run before the first TakeNewlyReached on a save, or goals met long ago come back as new.
 */
#include "core/goals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "platform/pref_store.h"

namespace clutch {
namespace {

struct CounterName {
    GoalCounter counter;
    const char* name;
};
// Both lookups search by value, so row order is free, but every row must be filled: a missing one
// would hold a null name, which goalCounterFromName cannot compare.
constexpr CounterName kCounterNames[kGoalCounterCount] = {
    {GoalCounter::MoneyEarned, "money_earned"},
    {GoalCounter::BusinessesOwned, "businesses_owned"},
    {GoalCounter::BusinessLevels, "business_levels"},
    {GoalCounter::BusinessesMaxed, "businesses_maxed"},
    {GoalCounter::PlayersHired, "players_hired"},
    {GoalCounter::TournamentWins, "tournament_wins"},
    {GoalCounter::TotalWins, "total_wins"},
    {GoalCounter::BestWinStreak, "best_win_streak"},
    {GoalCounter::CoinsCollected, "coins_collected"},
    {GoalCounter::BubblesPopped, "bubbles_popped"},
    {GoalCounter::SkillsFired, "skills_fired"},
    {GoalCounter::Prestiges, "prestiges"},
    {GoalCounter::DaysPlayed, "days_played"},
};

// Counted every second: a damaged value reads inside the rules without a
// log line each time (the owners of these keys report it when they read it).
double quietCount(const PrefStore& prefs, const IntKey& key) { return std::max(key.get(prefs), 0); }

// NaN, infinity and negative amounts all count as 0, so one damaged value cannot make a money goal
// look reached.
double quietMoney(const PrefStore& prefs, const FloatKey& key) {
    const float v = key.get(prefs);
    return std::isfinite(v) ? std::max(static_cast<double>(v), 0.0) : 0.0;
}

// Relies on the enum numbering its counters from 0 without gaps, below kGoalCounterCount.
std::size_t slot(GoalCounter c) { return static_cast<std::size_t>(c); }

// Landing exactly on the target is enough. Takes finished counts so that a whole list of goals
// shares one reading of the save.
bool reachedBy(const goals::Counts& counts, const GoalDefinition& goal) {
    return goals::Progress(counts, goal) >= goal.target;
}

}  // namespace

const char* goalCounterName(GoalCounter counter) {
    for (const CounterName& n : kCounterNames)
        if (n.counter == counter) return n.name;
    return "";
}

std::optional<GoalCounter> goalCounterFromName(std::string_view name) {
    for (const CounterName& n : kCounterNames)
        if (name == n.name) return n.counter;
    return std::nullopt;
}

GoalGroup groupOf(GoalCounter counter) {
    switch (counter) {
        case GoalCounter::MoneyEarned: return GoalGroup::Money;
        case GoalCounter::BusinessesOwned:
        case GoalCounter::BusinessLevels:
        case GoalCounter::BusinessesMaxed: return GoalGroup::Businesses;
        case GoalCounter::PlayersHired: return GoalGroup::Team;
        case GoalCounter::TournamentWins:
        case GoalCounter::TotalWins:
        case GoalCounter::BestWinStreak: return GoalGroup::Tournaments;
        case GoalCounter::CoinsCollected:
        case GoalCounter::BubblesPopped:
        case GoalCounter::SkillsFired: return GoalGroup::Arena;
        case GoalCounter::Prestiges: return GoalGroup::Prestige;
        case GoalCounter::DaysPlayed: return GoalGroup::Days;
    }
    // Only a value outside the enum gets here; each named counter returns above.
    return GoalGroup::Money;
}

namespace goals {

// Slots not set here stay 0. TournamentWins is one of them, because its numbers are kept per
// tournament in wins.
Counts Count(const PrefStore& prefs, const GoalWorld& world) {
    Counts c;
    c.of[slot(GoalCounter::MoneyEarned)] = quietMoney(prefs, keys::StatsMoneyEarned);
    double owned = 0.0, levels = 0.0, maxed = 0.0;
    for (const GoalWorld::Business& b : world.businesses) {
        // A level saved above the maximum counts as the maximum: 12 saved with a maximum of 10
        // adds 10 levels and one maxed business. The inner max keeps the clamp's upper bound from
        // falling below its lower one.
        const std::int32_t level =
            std::clamp(keys::timesPurchased(b.unique_indicator).get(prefs), 0, std::max(b.max_level, 0));
        owned += level > 0 ? 1.0 : 0.0;
        levels += level;
        // Without the max_level check, a business with no levels would count as maxed at level 0.
        maxed += b.max_level > 0 && level >= b.max_level ? 1.0 : 0.0;
    }
    c.of[slot(GoalCounter::BusinessesOwned)] = owned;
    c.of[slot(GoalCounter::BusinessLevels)] = levels;
    c.of[slot(GoalCounter::BusinessesMaxed)] = maxed;
    // Hires are counted since the statistics came; the players a save holds
    // beyond the starting ones were hired too, so an older save counts them.
    std::int32_t on_the_team = 0;
    for (std::int32_t p = 0; p < world.players; ++p) on_the_team += keys::playerStatus(p).get(prefs) >= 1 ? 1 : 0;
    // The larger figure wins, so nobody is counted twice: 8 on the team with 5 starters gives 3
    // hires, even if the statistic says 1.
    c.of[slot(GoalCounter::PlayersHired)] = std::max<double>(quietCount(prefs, keys::StatsPlayersHired),
                                                             std::max(on_the_team - world.starting_players, 0));
    double total = 0.0;
    // A negative tournament count gives an empty list, and the loop below then does not run.
    c.wins.assign(static_cast<std::size_t>(std::max(world.tournaments, 0)), 0);
    for (std::int32_t t = 0; t < world.tournaments; ++t) {
        const double won = quietCount(prefs, keys::statsWins(t));
        c.wins[static_cast<std::size_t>(t)] = static_cast<std::int32_t>(won);
        total += won;
    }
    c.of[slot(GoalCounter::TotalWins)] = total;
    c.of[slot(GoalCounter::BestWinStreak)] = quietCount(prefs, keys::StatsBestWinStreak);
    c.of[slot(GoalCounter::CoinsCollected)] = quietCount(prefs, keys::StatsCoinsCollected);
    c.of[slot(GoalCounter::BubblesPopped)] = quietCount(prefs, keys::StatsBubblesPopped);
    c.of[slot(GoalCounter::SkillsFired)] = quietCount(prefs, keys::StatsSkillsFired);
    c.of[slot(GoalCounter::Prestiges)] = quietCount(prefs, keys::StatsPrestiges);
    c.of[slot(GoalCounter::DaysPlayed)] = quietCount(prefs, keys::StatsDaysPlayed);
    return c;
}

// A tournament index outside the counted list, such as the default -1, gives no progress.
double Progress(const Counts& counts, const GoalDefinition& goal) {
    if (goal.counter == GoalCounter::TournamentWins) {
        if (goal.tournament < 0 || static_cast<std::size_t>(goal.tournament) >= counts.wins.size()) return 0.0;
        return counts.wins[static_cast<std::size_t>(goal.tournament)];
    }
    return counts.of[slot(goal.counter)];
}

// Out-of-range values go to the nearest state: -3 reads as open, 7 as collected.
GoalState SavedState(const PrefStore& prefs, const GoalDefinition& goal) {
    return static_cast<GoalState>(std::clamp(keys::goalState(goal.id).get(prefs), 0, 2));
}

std::vector<GoalStatus> Read(const PrefStore& prefs, const GoalWorld& world, const std::vector<GoalDefinition>& goals) {
    const Counts counts = Count(prefs, world);
    std::vector<GoalStatus> out;
    out.reserve(goals.size());
    for (const GoalDefinition& g : goals) {
        GoalStatus s;
        s.progress = Progress(counts, g);
        s.collected = SavedState(prefs, g) == GoalState::Collected;
        // A collected goal stays reached even if its counter later falls below the target.
        s.reached = s.collected || s.progress >= g.target;
        out.push_back(s);
    }
    return out;
}

// The returned indexes point into the goals passed in, in rising order. Saving the reached state
// is what keeps a goal from being returned again.
std::vector<std::size_t> TakeNewlyReached(PrefStore& prefs, const GoalWorld& world,
                                          const std::vector<GoalDefinition>& goals) {
    const Counts counts = Count(prefs, world);
    std::vector<std::size_t> reached;
    for (std::size_t i = 0; i < goals.size(); ++i)
        if (SavedState(prefs, goals[i]) == GoalState::Open && reachedBy(counts, goals[i])) reached.push_back(i);
    // Leaving before the batch opens means a check that finds nothing new writes nothing.
    if (reached.empty()) return reached;
    PrefBatch batch(prefs);
    for (std::size_t i : reached) keys::goalState(goals[i].id).set(prefs, static_cast<std::int32_t>(GoalState::Reached));
    return reached;
}

bool MarkReachedBefore(PrefStore& prefs, const GoalWorld& world, const std::vector<GoalDefinition>& goals) {
    if (keys::GoalsVersion.get(prefs) >= 1) return false;
    PrefBatch batch(prefs);
    TakeNewlyReached(prefs, world, goals);
    // Set even when no goal was reached, so goals met from now on are left for TakeNewlyReached to
    // return.
    keys::GoalsVersion.set(prefs, 1);
    return true;
}

CollectResult Collect(PrefStore& prefs, GameManager& gm, const GoalWorld& world, const GoalDefinition& goal) {
    const GoalState state = SavedState(prefs, goal);
    if (state == GoalState::Collected) return CollectResult::AlreadyCollected;
    // The saved reached state does not pay by itself: progress is counted again and must be at the
    // target now.
    if (!reachedBy(Count(prefs, world), goal)) return CollectResult::NotReached;
    PrefBatch batch(prefs);
    // The total before paying is kept to prove the gems arrived. The sum is done in 64 bits:
    // 2,147,483,600 plus 100 would overflow a 32-bit int.
    const std::int32_t before = gm.GetAmountOfGems();
    gm.AddSubtractGems(goal.reward);
    // The game manager refuses a total past the int limit without a word.
    if (gm.GetAmountOfGems() != static_cast<std::int64_t>(before) + goal.reward) return CollectResult::GemsRefused;
    // Comes after the gem check, so a refused reward leaves the goal uncollected and it can be
    // tried again.
    keys::goalState(goal.id).set(prefs, static_cast<std::int32_t>(GoalState::Collected));
    return CollectResult::Collected;
}

}  // namespace goals
}  // namespace clutch
