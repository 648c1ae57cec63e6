// The goals' rules on a small world: what each counter reads from the save,
// a goal reached is celebrated once, an older save's reached goals wait
// without a banner, and a collection pays once, in one write with its mark.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/goals.h"
#include "core/save_keys.h"
#include "platform/cached_pref_store.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "platform/scene.h"

namespace clutch {
namespace {

// Three businesses (the last one maxed at 5), two tournaments, six players
// of whom two start on the team.
GoalWorld smallWorld() {
    // The pairs are a business index and its last level. The indexes skip from 1 to 7, so code
    // that used a business's position in this list as its index would read the wrong key.
    GoalWorld w;
    w.businesses = {{0, 20}, {1, 20}, {7, 5}};
    w.tournaments = 2;
    w.players = 6;
    w.starting_players = 2;
    return w;
}

// The defaults suit goals that pay 3 gems and are tied to no tournament; -1 stands for none, and
// the TournamentWins cases below pass a real index.
GoalDefinition goal(const char* id, GoalCounter counter, double target, std::int32_t reward = 3,
                    std::int32_t tournament = -1) {
    GoalDefinition g;
    g.id = id;
    g.counter = counter;
    g.target = target;
    g.reward = reward;
    g.tournament = tournament;
    return g;
}

// Count reads the save once into a snapshot and Progress picks a goal's figure out of it. Every
// target here is 1 while the figures run far higher, so progress is not cut off at the target.
TEST(GoalCounts, EachCounterReadsItsOwnFigure) {
    MemoryPrefStore prefs;
    keys::StatsMoneyEarned.set(prefs, 1.5e6f);
    keys::timesPurchased(0).set(prefs, 20);
    keys::timesPurchased(1).set(prefs, 3);
    keys::timesPurchased(7).set(prefs, 9);  // past its last level: counts as 5
    keys::StatsPlayersHired.set(prefs, 3);
    keys::statsWins(0).set(prefs, 4);
    keys::statsWins(1).set(prefs, 2);
    keys::statsWins(2).set(prefs, 50);  // no such tournament
    keys::StatsBestWinStreak.set(prefs, 6);
    keys::StatsCoinsCollected.set(prefs, 120);
    keys::StatsBubblesPopped.set(prefs, 7);
    keys::StatsSkillsFired.set(prefs, 5);
    keys::StatsPrestiges.set(prefs, 2);
    keys::StatsDaysPlayed.set(prefs, 9);
    // Levels add up to 20 + 3 + 5 = 28. Businesses 0 and 7 are maxed, the second because 9 is cut
    // to its last level of 5. Total wins are 4 + 2 = 6, without the 50 of the tournament the world
    // lacks.
    const goals::Counts counts = goals::Count(prefs, smallWorld());
    const struct {
        GoalDefinition goal;
        double expected;
    } cases[] = {
        {goal("a", GoalCounter::MoneyEarned, 1), 1.5e6},
        {goal("b", GoalCounter::BusinessesOwned, 1), 3},
        {goal("c", GoalCounter::BusinessLevels, 1), 20 + 3 + 5},
        {goal("d", GoalCounter::BusinessesMaxed, 1), 2},
        {goal("e", GoalCounter::PlayersHired, 1), 3},
        {goal("f", GoalCounter::TournamentWins, 1, 3, 0), 4},
        {goal("g", GoalCounter::TournamentWins, 1, 3, 1), 2},
        {goal("h", GoalCounter::TotalWins, 1), 6},
        {goal("i", GoalCounter::BestWinStreak, 1), 6},
        {goal("j", GoalCounter::CoinsCollected, 1), 120},
        {goal("k", GoalCounter::BubblesPopped, 1), 7},
        {goal("l", GoalCounter::SkillsFired, 1), 5},
        {goal("m", GoalCounter::Prestiges, 1), 2},
        {goal("n", GoalCounter::DaysPlayed, 1), 9},
        // A tournament the world does not hold counts nothing.
        {goal("o", GoalCounter::TournamentWins, 1, 3, 2), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(goalCounterName(c.goal.counter));
        EXPECT_EQ(goals::Progress(counts, c.goal), c.expected);
    }
}

TEST(GoalCounts, AnOlderSavesPlayersBeyondTheStartersCountAsHires) {
    MemoryPrefStore prefs;
    // Hired before the statistics counted hires: five on the team, two of
    // them the starters.
    for (std::int32_t p : {0, 1, 2, 4, 5}) keys::playerStatus(p).set(prefs, p == 4 ? 2 : 1);
    // Status 1 and status 2 both count as on the team: five players less the two starters gives 3,
    // with no hire statistic saved.
    EXPECT_EQ(goals::Progress(goals::Count(prefs, smallWorld()), goal("h", GoalCounter::PlayersHired, 1)), 3);
    // Once a statistic is there, its 4 is the answer. It is not added to the 3 worked out from the
    // team, which would count the same hires twice.
    keys::StatsPlayersHired.set(prefs, 4);
    EXPECT_EQ(goals::Progress(goals::Count(prefs, smallWorld()), goal("h", GoalCounter::PlayersHired, 1)), 4);
}

// Goals may be counted again and again during play, so bad values are corrected silently here,
// unlike the one line per key that a launch writes.
TEST(GoalCounts, DamagedValuesReadInsideTheRulesWithoutALineEachTime) {
    Log::clear();
    MemoryPrefStore prefs;
    keys::StatsMoneyEarned.set(prefs, std::numeric_limits<float>::quiet_NaN());
    keys::StatsCoinsCollected.set(prefs, -40);
    keys::timesPurchased(1).set(prefs, -3);
    keys::goalState("a").set(prefs, 9);
    const goals::Counts counts = goals::Count(prefs, smallWorld());
    // NaN, -40 and -3 each read as 0, and the bad level takes nothing away from the sum over the
    // other businesses.
    EXPECT_EQ(goals::Progress(counts, goal("a", GoalCounter::MoneyEarned, 1)), 0.0);
    EXPECT_EQ(goals::Progress(counts, goal("b", GoalCounter::CoinsCollected, 1)), 0.0);
    EXPECT_EQ(goals::Progress(counts, goal("c", GoalCounter::BusinessLevels, 1)), 0.0);
    // 9 lies above the highest state, 2 for collected, and reads as that state, so a damaged mark
    // cannot make a goal pay again.
    EXPECT_EQ(goals::SavedState(prefs, goal("a", GoalCounter::MoneyEarned, 1)), GoalState::Collected);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(Log::all().empty()) << Log::all().front();
}

TEST(Goals, AReachedGoalIsTakenOnceAndStaysReached) {
    MemoryPrefStore prefs;
    // Both goals read the same counter with different targets, so one rise in coins can reach the
    // first without the second.
    const std::vector<GoalDefinition> list = {goal("coins_10", GoalCounter::CoinsCollected, 10),
                                              goal("coins_20", GoalCounter::CoinsCollected, 20)};
    keys::StatsCoinsCollected.set(prefs, 9);
    EXPECT_TRUE(goals::TakeNewlyReached(prefs, smallWorld(), list).empty());
    keys::StatsCoinsCollected.set(prefs, 10);
    // The result holds positions in the list, not ids. Meeting the target exactly is enough: 9
    // gave nothing, 10 gives index 0.
    EXPECT_EQ(goals::TakeNewlyReached(prefs, smallWorld(), list), std::vector<std::size_t>{0});
    EXPECT_EQ(keys::goalState("coins_10").get(prefs), 1);
    EXPECT_TRUE(goals::TakeNewlyReached(prefs, smallWorld(), list).empty()) << "celebrated once";
    keys::StatsCoinsCollected.set(prefs, 25);
    // 25 coins are past both targets, but the first goal already has its saved state, so only
    // index 1 is new.
    EXPECT_EQ(goals::TakeNewlyReached(prefs, smallWorld(), list), std::vector<std::size_t>{1});
    const std::vector<GoalStatus> all = goals::Read(prefs, smallWorld(), list);
    EXPECT_TRUE(all[0].reached && !all[0].collected);
    EXPECT_EQ(all[1].progress, 25.0);
}

TEST(Goals, AnOlderSavesReachedGoalsWaitToBeCollectedWithoutABanner) {
    MemoryPrefStore prefs;
    const std::vector<GoalDefinition> list = {goal("wins_1", GoalCounter::TotalWins, 1),
                                              goal("wins_5", GoalCounter::TotalWins, 5)};
    keys::statsWins(0).set(prefs, 3);
    // Three wins reach the first goal but not the second. The pass returns true because it ran,
    // and it saves GoalsVersion so that it will not run again.
    EXPECT_TRUE(goals::MarkReachedBefore(prefs, smallWorld(), list));
    EXPECT_EQ(keys::GoalsVersion.get(prefs), 1);
    EXPECT_EQ(keys::goalState("wins_1").get(prefs), 1) << "marked seen: nothing to celebrate";
    EXPECT_FALSE(keys::goalState("wins_5").exists(prefs)) << "not reached: no write";
    EXPECT_TRUE(goals::TakeNewlyReached(prefs, smallWorld(), list).empty());
    EXPECT_TRUE(goals::Read(prefs, smallWorld(), list)[0].reached);
    // Once per save: later wins are celebrated as they come.
    keys::statsWins(1).set(prefs, 2);
    // Wins are now 3 + 2 = 5. Had the pass run again, it would have marked the second goal quietly
    // and left TakeNewlyReached nothing to report.
    EXPECT_FALSE(goals::MarkReachedBefore(prefs, smallWorld(), list));
    EXPECT_EQ(goals::TakeNewlyReached(prefs, smallWorld(), list), std::vector<std::size_t>{1});
}

// A store that remembers which keys reached storage together.
class WriteGroups final : public CachedPrefStore {
public:
    // This store has no backup to keep, and says so by returning false.
    bool keepBackup(std::string* where) override {
        *where = "none";
        return false;
    }
    // One set of keys for each write to storage. The values are not kept here; reads are answered
    // from the base class's cache.
    std::vector<std::set<std::string>> groups;

protected:
    // Opens the set that the calls below fill. They use groups.back(), so a write has to begin
    // here before a key is put or erased.
    bool beginWrite() override {
        groups.emplace_back();
        return true;
    }
    bool putStored(const PrefEntry& e) override {
        groups.back().insert(e.key);
        return true;
    }
    bool eraseStored(const std::string& key) override {
        groups.back().insert(key);
        return true;
    }
    bool clearStored() override { return true; }
};

class Collecting : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        // The session count and the gems go in before the scene starts, so the manager loads 10
        // gems for a returning player instead of handing out the first session's grant.
        keys::SessionCount.set(prefs_, 1);
        keys::Gems.set(prefs_, 10);
        scene_.root().addChild("GameManager").addComponent<GameManager>();
        scene_.start();
    }
    GameManager& gm() { return GameManager::GM(scene_); }

    // Declared before scene_, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the store outlives the scene.
    WriteGroups prefs_;
    Scene scene_{"t", Services{.prefs = &prefs_}};
    const GoalDefinition goal_ = goal("skills_3", GoalCounter::SkillsFired, 3, 4);
};

TEST_F(Collecting, AReachedGoalPaysItsGemsOnceInTheWriteThatMarksIt) {
    EXPECT_EQ(goals::Collect(prefs_, gm(), smallWorld(), goal_), goals::CollectResult::NotReached);
    EXPECT_EQ(gm().GetAmountOfGems(), 10);
    keys::StatsSkillsFired.set(prefs_, 3);
    // Drops the writes made while setting up, the skills statistic among them, so that only the
    // collection's own write is left to inspect.
    prefs_.groups.clear();
    EXPECT_EQ(goals::Collect(prefs_, gm(), smallWorld(), goal_), goals::CollectResult::Collected);
    EXPECT_EQ(gm().GetAmountOfGems(), 14);
    EXPECT_EQ(keys::Gems.get(prefs_), 14);
    EXPECT_EQ(keys::StatsGemsEarned.get(prefs_), 4);
    EXPECT_EQ(keys::goalState("skills_3").get(prefs_), 2);
    // An ASSERT, because the next line reads groups[0] and must not run when there is none. The
    // set compares which keys were written together, not their order.
    ASSERT_EQ(prefs_.groups.size(), 1u) << "a kill between the gems and the mark would pay twice or lose them";
    EXPECT_EQ(prefs_.groups[0], (std::set<std::string>{"Gems", "Goal-skills_3", "StatsGemsEarned"}));

    prefs_.groups.clear();
    EXPECT_EQ(goals::Collect(prefs_, gm(), smallWorld(), goal_), goals::CollectResult::AlreadyCollected);
    EXPECT_EQ(gm().GetAmountOfGems(), 14);
    EXPECT_TRUE(prefs_.groups.empty());
}

TEST_F(Collecting, GemsTheTotalCannotHoldLeaveTheGoalToCollect) {
    keys::StatsSkillsFired.set(prefs_, 3);
    // Brings the total from 10 to two below the largest count. The goal pays 4, so only half of it
    // would fit.
    gm().AddSubtractGems(std::numeric_limits<std::int32_t>::max() - 10 - 2);
    prefs_.groups.clear();
    EXPECT_EQ(goals::Collect(prefs_, gm(), smallWorld(), goal_), goals::CollectResult::GemsRefused);
    // The state stays 0 rather than collected, so the reward can still be claimed once there is
    // room for it. A part payment would also have shown up as a write.
    EXPECT_EQ(keys::goalState("skills_3").get(prefs_), 0);
    EXPECT_TRUE(prefs_.groups.empty()) << "nothing written";
}

}  // namespace
}  // namespace clutch
