// The tournament's numbers as plain functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/random_source.h"
#include "tournaments/odds.h"

namespace clutch {
namespace {

// Checks the tournament arithmetic without a scene, each test walking a table of inputs and
// expected results. The functions follow the order of play: team strength, chance, draw, time
// left, and the value of a coin. The tables lean on the edges, where zero sums, overflow, damaged
// saved values and dropped fractions would show.
TEST(Odds, TheTeamCountsItsMidpointAndTheFocusOnlyInTheArena) {
    // The half is dropped: 5 to 8 has its midpoint at 6.5 and counts as 6. In the last row
    // 1000000000 plus a focus of 2000000000 would overflow 32 bits.
    const struct {
        std::array<std::int32_t, 2> range;
        std::int32_t focus;
        bool arena;
        std::int32_t strength;
    } cases[] = {
        {{4, 8}, 5, false, 6},
        {{4, 8}, 5, true, 11},
        {{5, 8}, 0, false, 6},
        {{0, 0}, 7, true, 7},
        {{2000000000, 0}, 2000000000, true, 2147483647},  // held at the 32-bit limit
    };
    for (const auto& c : cases)
        EXPECT_EQ(collectiveStrength(c.range, c.focus, c.arena), c.strength) << c.range[0] << "-" << c.range[1];
}

TEST(Odds, TheChanceComparesTheTeamWithTheTournament) {
    // The chance is the team's share of both strengths: 30 against 10 is 30 / 40, or 75. Zero
    // against zero has no share and gives 0.
    const struct {
        std::int32_t team;
        std::int32_t tournament;
        float chance;
    } cases[] = {{0, 0, 0.0f}, {10, 0, 100.0f}, {0, 10, 0.0f}, {10, 10, 50.0f}, {30, 10, 75.0f}, {1, 2, 33.333333f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(winChance(c.team, c.tournament), c.chance) << c.team << " vs " << c.tournament;
}

TEST(Odds, TheDrawWinsWhenTheChanceExceedsTheRoll) {
    // The comparison is strict, so a chance of 50 wins on rolls 0 to 49 and a chance of 0 loses
    // even on roll 0.
    const struct {
        float chance;
        std::int32_t roll;
        bool wins;
    } cases[] = {{50.0f, 49, true}, {50.0f, 50, false}, {0.0f, 0, false}, {100.0f, 99, true}, {99.5f, 99, true}};
    for (const auto& c : cases) EXPECT_EQ(drawWins(c.chance, c.roll), c.wins) << c.chance << " " << c.roll;
}

// A draw rolls one of the hundred values 0 to 99: it wins on as many of them
// as the chance, rounded up, and on all of them from 99 up.
TEST(Odds, TheDrawWinsOnAsManyOfTheHundredRollsAsTheChance) {
    const struct {
        float chance;
        int rolls;
    } cases[] = {{0.0f, 0}, {-5.0f, 0}, {0.5f, 1}, {33.3f, 34}, {50.0f, 50}, {99.0f, 99}, {99.01f, 100}, {100.0f, 100},
                 {110.0f, 100}};
    for (const auto& c : cases) {
        int won = 0;
        for (std::int32_t roll = 0; roll < 100; ++roll) won += drawWins(c.chance, roll) ? 1 : 0;
        EXPECT_EQ(won, c.rolls) << c.chance;
    }
}

// Rolls as the game draws them (a seeded source, 0 to 99) win as often as
// the chance says: 10,000 draws land within 1.5 points (three deviations).
TEST(Odds, SeededDrawsWinAsOftenAsTheChance) {
    for (const float chance : {50.0f, 25.0f, 67.7f, 90.0f}) {
        for (const std::uint64_t seed : {1ull, 0x5EEDull, 977ull}) {
            RandomSource random(seed);
            constexpr int kDraws = 10000;
            int won = 0;
            for (int n = 0; n < kDraws; ++n) won += drawWins(chance, random.range(0, 100)) ? 1 : 0;
            EXPECT_NEAR(100.0 * won / kDraws, chance, 1.5) << chance << " seed " << seed;
        }
    }
}

TEST(Odds, TheCountdownCatchesUpTheTimeAwayAndNeverGivesTimeBack) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity restarts at 900 and the absence is still taken off, hence 890.
    const struct {
        double saved;
        std::int64_t away;
        std::int32_t left;
    } cases[] = {
        {600.0, 100, 500}, {600.0, -50, 600},  // a clock set back
        {600.0, 700, 0},   {599.9, 0, 599},    // whole seconds
        {nan, 0, 900},     {inf, 10, 890},     // a damaged value restarts it
        {5000.0, 0, 900},  {-5.0, 0, 0},       // inside the tournament's length
        {1e12, 0, 900},
    };
    for (const auto& c : cases) EXPECT_EQ(countdownAfterAway(c.saved, c.away, 900), c.left) << c.saved << " " << c.away;
}

TEST(Odds, AnArenaCoinIsWorthAThirdOfThePrizePerSecondAtLeastOne) {
    // 3000 over one second gives 900, so the factor in use is 0.3. Zero seconds gives the minimum
    // of 1 instead of a division by zero.
    const struct {
        std::int32_t earn;
        std::int32_t seconds;
        std::int32_t coin;
    } cases[] = {{1000, 60, 4}, {100, 600, 1}, {0, 0, 1}, {3000, 1, 900}};
    for (const auto& c : cases) EXPECT_EQ(coinValuePerTap(c.earn, c.seconds), c.coin) << c.earn << "/" << c.seconds;
}

}  // namespace
}  // namespace clutch
