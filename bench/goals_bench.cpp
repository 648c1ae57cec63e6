// What the goals cost: the keeper's look once a second (every counter read
// from the save, every goal's state) and the goals popup's refresh, on the
// shipped content with a save far along, none of it writing.
#include <benchmark/benchmark.h>

#include "core/goals.h"
#include "core/save_keys.h"
#include "platform/memory_pref_store.h"
#include "scene/content.h"

namespace clutch {
namespace {

struct GoalsRig {
    MemoryPrefStore prefs;
    GoalWorld world;
    std::vector<GoalDefinition> goals;

    GoalsRig() {
        const auto rows = parseIncomeRows(readContentFile("income_rows.json"), "income_rows.json");
        const auto tournaments = parseTournaments(readContentFile("tournaments.json"), "tournaments.json");
        const auto roster = parseRoster(readContentFile("roster.json"), "roster.json");
        world = goalWorldOf(rows, tournaments.size(), roster);
        goals = parseGoals(readContentFile("goals.json"), "goals.json", world);
        for (const IncomeRowContent& r : rows) keys::timesPurchased(r.unique_indicator).set(prefs, 12);
        for (std::int32_t t = 0; t < world.tournaments; ++t) keys::statsWins(t).set(prefs, 3);
        for (std::int32_t p = 0; p < world.players; ++p) keys::playerStatus(p).set(prefs, p % 2);
        keys::StatsMoneyEarned.set(prefs, 1.0e9f);
        // Half the goals collected, so every state is read.
        for (std::size_t i = 0; i < goals.size(); i += 2) keys::goalState(goals[i].id).set(prefs, 2);
    }
};

void BM_GoalsLookOnceASecond(benchmark::State& state) {
    GoalsRig rig;
    goals::TakeNewlyReached(rig.prefs, rig.world, rig.goals);  // what is reached now is seen
    for (auto _ : state) benchmark::DoNotOptimize(goals::TakeNewlyReached(rig.prefs, rig.world, rig.goals));
}
BENCHMARK(BM_GoalsLookOnceASecond);

void BM_GoalsRead(benchmark::State& state) {
    GoalsRig rig;
    for (auto _ : state) benchmark::DoNotOptimize(goals::Read(rig.prefs, rig.world, rig.goals));
}
BENCHMARK(BM_GoalsRead);

}  // namespace
}  // namespace clutch
