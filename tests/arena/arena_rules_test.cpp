// The arena's and the skill store's rules as tables, without a scene.
#include <gtest/gtest.h>

#include <cmath>

#include "arena/arena_rules.h"
#include "store/skill_rules.h"

namespace clutch {
namespace {

using namespace arena;

// Two limits apply once the 29 segments are lit. The white bar's own value can end it early, as at
// count 40 with 1.0, and the count ends it regardless: at 0.5 a count of 50 still grows the bar,
// 51 does not.
TEST(ArenaRules, EachUnitLightsASegmentGrowsTheWhiteBarOrFindsTheBarFull) {
    const struct {
        std::int32_t count;
        float white;
        UnitPlacement out;
    } cases[] = {
        {0, 0.01f, UnitPlacement::LightSegment},  {28, 0.01f, UnitPlacement::LightSegment},
        {29, 0.01f, UnitPlacement::GrowWhiteBar}, {48, 0.96f, UnitPlacement::GrowWhiteBar},
        {49, 1.01f, UnitPlacement::BarFull},      {50, 0.5f, UnitPlacement::GrowWhiteBar},
        {51, 0.5f, UnitPlacement::BarFull},       {40, 1.0f, UnitPlacement::BarFull},
    };
    for (const auto& c : cases) EXPECT_EQ(placeUnit(c.count, c.white), c.out) << c.count << " " << c.white;
}

// Units 1 to 29 light segments, units 30 to 49 take the white bar from 0.01 to 1.01 in steps of
// 0.05, and unit 50 is the first refused. It is counted in unit but not in count, because the loop
// breaks before the increment.
TEST(ArenaRules, FromAnEmptyBarTwentyNineSegmentsThenTwentyWhiteStepsThenFull) {
    std::int32_t count = 0;
    float white = 0.01f;
    int segments = 0, steps = 0, unit = 0;
    for (;;) {
        ++unit;
        const UnitPlacement p = placeUnit(count, white);
        if (p == UnitPlacement::BarFull) break;
        if (p == UnitPlacement::LightSegment) ++segments;
        if (p == UnitPlacement::GrowWhiteBar) {
            white += 0.05f;
            ++steps;
        }
        ++count;
    }
    EXPECT_EQ(segments, 29);
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(unit, 50);
    // Compared with a tolerance because twenty float additions of 0.05 gather rounding error.
    EXPECT_NEAR(white, 1.01f, 1e-5f);
}

// In each row units plus the remainder equal the pending amount plus twice the gain: 1 pending and
// a gain of 1 make 3, split into 2 units and 1 left over.
TEST(ArenaRules, AGainIsDoubledAndNotAlwaysPlacedWhole) {
    const struct {
        float pending, amt;
        std::int32_t units;
        float left;
    } cases[] = {
        {0.0f, 1.0f, 1, 1.0f},   // the first tap at 1.0: one unit, one pending
        {1.0f, 1.0f, 2, 1.0f},   // every later one: two units
        {0.0f, 0.25f, 0, 0.5f},  // below one unit: nothing yet
        {0.5f, 0.25f, 1, 0.0f},
        {0.0f, 3.0f, 3, 3.0f},
        {0.0f, 0.0f, 0, 0.0f},
    };
    for (const auto& c : cases) {
        const EnergySplit s = splitEnergy(c.pending, c.amt);
        EXPECT_EQ(s.units, c.units) << c.pending << " + " << c.amt;
        EXPECT_FLOAT_EQ(s.pending, c.left) << c.pending << " + " << c.amt;
    }
}

TEST(ArenaRules, FullBarsUnlockColumnsByTheNumberOfPlacedSkills) {
    // Columns reached by successive full bars from all locked; -2 stays full.
    const struct {
        std::int32_t placed;
        std::vector<std::int32_t> bars;
    } cases[] = {
        {0, {-2}},
        {1, {0, -2}},
        {2, {0, 1, -2}},
        {3, {0, 1, 2, 3, 4, -2}},
        {4, {0, 1, 2, 3, 4, -2}},
    };
    for (const auto& c : cases) {
        // Starts at -1, no column unlocked, and then holds the highest unlocked column.
        std::int32_t on = -1;
        std::vector<std::int32_t> got;
        // Five columns and the closing refusal take six bars at most, so a seventh leaves room for
        // one unlock too many to show up.
        for (int bar = 0; bar < 7; ++bar) {
            if (!fullBarUnlocksColumn(on, c.placed)) {
                got.push_back(-2);
                break;
            }
            got.push_back(++on);
        }
        EXPECT_EQ(got, c.bars) << c.placed << " placed";
    }
}

// Reach for taps goes one column further than for unlocking: with one placed skill full bars stop
// at column 0, yet a tap still adds energy at column 1 and stops at 2. A full bar refuses the tap
// even when columns remain.
TEST(ArenaRules, ATapAddsEnergyOnlyWhileAColumnIsStillWithinReach) {
    const struct {
        std::int32_t on, placed;
        bool full, adds;
    } cases[] = {
        {-1, 0, false, true}, {0, 1, false, true}, {1, 1, false, true},  {2, 1, false, false},
        {3, 3, false, true},  {4, 3, false, true}, {4, 2, false, false}, {4, 4, false, true},
        {-1, 2, true, false},
    };
    for (const auto& c : cases) EXPECT_EQ(tapAddsEnergy(c.on, c.placed, c.full), c.adds) << c.on << " " << c.placed;
}

// The comparison is strict: a threshold of 15 drops on tap 16, and a threshold of 0 on the first
// tap.
TEST(ArenaRules, ACoinDropsOnTheTapThatPassesTheThreshold) {
    const struct {
        float threshold;
        std::int32_t first_drop;
    } cases[] = {{15.0f, 16}, {3.0f, 4}, {0.0f, 1}};
    for (const auto& c : cases) {
        // Raised before each check, so the first question is asked with 1. The ASSERT leaves the
        // test at tap 100 if no drop ever comes due.
        std::int32_t taps = 0;
        while (!coinDropDue(++taps, c.threshold)) ASSERT_LT(taps, 100);
        EXPECT_EQ(taps, c.first_drop) << c.threshold;
    }
    EXPECT_EQ(coinValueText(5), "+5");
}

// All touches share y = 100, so x alone tells the taps apart; it can be left at 0 where no tap is
// expected.
Touch touch(int id, TouchPhase phase, float x = 0.0f) { return {id, {x, 100.0f}, phase}; }

// The limit counts distinct fingers, not events: two fingers with two events each give two taps.
// Fingers still held use up places too, so with four down the fifth one's lift is not reported.
TEST(ArenaRules, TheFirstFourFingersOfAFrameAreLookedAtOnceEach) {
    using P = TouchPhase;
    const struct {
        const char* what;
        std::vector<Touch> touches;
        std::vector<float> taps;  // x of each tap
    } cases[] = {
        {"four lift together", {touch(1, P::Ended, 1), touch(2, P::Ended, 2), touch(3, P::Ended, 3), touch(4, P::Ended, 4)},
         {1, 2, 3, 4}},
        {"a fifth is ignored",
         {touch(1, P::Ended, 1), touch(2, P::Ended, 2), touch(3, P::Ended, 3), touch(4, P::Ended, 4), touch(5, P::Ended, 5)},
         {1, 2, 3, 4}},
        {"a quick tap brings two events of one finger",
         {touch(7, P::Began, 1), touch(7, P::Ended, 1), touch(8, P::Began, 2), touch(8, P::Ended, 2)},
         {1, 2}},
        {"fingers still down take their places among the four",
         {touch(1, P::Stationary), touch(2, P::Moved), touch(3, P::Stationary), touch(4, P::Moved),
          touch(5, P::Ended, 5)},
         {}},
        {"a cancelled finger is no tap", {touch(1, P::Cancelled, 1), touch(2, P::Ended, 2)}, {2}},
        {"it lifts where it ends", {touch(1, P::Moved, 1), touch(1, P::Ended, 9)}, {9}},
    };
    for (const auto& c : cases) {
        std::vector<float> got;
        for (Vec2 p : liftedAmongFirstFingers(c.touches)) got.push_back(p.x);
        EXPECT_EQ(got, c.taps) << c.what;
    }
}

// The first column has the highest draw, the lower index winning a tie. The second is the best of
// columns 1 to 3 without the first, not simply the runner-up: 50, 20, 70, 10 gives 2 and then 1,
// although column 0 drew 50.
TEST(ArenaRules, TheUltimateDrawsTwoDifferentColumns) {
    const struct {
        std::array<std::int32_t, 4> draws;
        std::int32_t first, second;
    } cases[] = {
        {{10, 20, 30, 40}, 3, 2},
        {{50, 20, 70, 10}, 2, 1},
        {{40, 40, 10, 5}, 0, 1},
        {{99, 1, 1, 1}, 0, 1},
        {{1, 2, 3, 99}, 3, 2},
        {{5, 99, 1, 1}, 1, 2},
    };
    for (const auto& c : cases) {
        const auto [a, b] = ultimateColumns(c.draws);
        EXPECT_EQ(a, c.first) << c.draws[0] << "," << c.draws[1] << "," << c.draws[2] << "," << c.draws[3];
        EXPECT_EQ(b, c.second) << c.draws[0] << "," << c.draws[1] << "," << c.draws[2] << "," << c.draws[3];
        EXPECT_NE(a, b);
    }
}

// The same value is rounded two ways: gains go up and seconds are cut toward zero, so 2.5 gives 3
// gains but 2 seconds. Negative values give no gains, and NaN gives 0 for both.
TEST(ArenaRules, BubbleBonusesFromUpgradeValues) {
    const struct {
        float value;
        std::int32_t gains, seconds;
    } cases[] = {{3.0f, 3, 3}, {2.5f, 3, 2}, {4.9f, 5, 4}, {0.0f, 0, 0}, {-1.0f, 0, -1}, {NAN, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(energyBubbleGains(c.value), c.gains) << c.value;
        EXPECT_EQ(wholeSeconds(c.value), c.seconds) << c.value;
    }
    EXPECT_TRUE(canShowStrengthBubble(0.5f));
    EXPECT_FALSE(canShowStrengthBubble(1.0f));
}

TEST(ArenaRules, BubbleKindsAreEquallyLikelyAndStrengthStopsAtItsLimit) {
    RandomSource random(7);
    // At this many draws the standard deviation of a share is about 0.0024 at most, so the
    // tolerance of 0.01 is over four deviations wide.
    const int draws = 40000;
    for (bool allowed : {true, false}) {
        std::array<int, 4> seen{};
        for (int i = 0; i < draws; ++i) ++seen[static_cast<std::size_t>(drawBubbleKind(random, 4, allowed))];
        // Kind 3 is the strength bubble; when it is barred, the other three split its quarter and
        // rise to a third each.
        const double share = allowed ? 0.25 : 1.0 / 3.0;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(seen[static_cast<std::size_t>(k)] / double(draws), share, 0.01) << k;
        if (allowed)
            EXPECT_NEAR(seen[3] / double(draws), 0.25, 0.01);
        else
            EXPECT_EQ(seen[3], 0);
    }
}

// The chance loses its fraction without rounding, so 99.9 shows as 99, while the bonus keeps its
// own and drops a trailing zero: 10.5 stays, 10.0 becomes 10. NaN prints as 0 in both places.
TEST(ArenaRules, TheWinChanceCutsTheChanceAndShowsTheBonusInGreen) {
    const struct {
        float chance, bonus;
        const char* text;
    } cases[] = {
        {61.7f, 1.5f, "61%<color=green> +1.5%</color>"},
        {99.9f, 0.0f, "99%<color=green> +0%</color>"},
        {50.0f, 10.5f, "50%<color=green> +10.5%</color>"},
        {0.0f, 10.0f, "0%<color=green> +10%</color>"},
        {NAN, NAN, "0%<color=green> +0%</color>"},
    };
    for (const auto& c : cases) EXPECT_EQ(winChanceText(c.chance, c.bonus), c.text) << c.chance << " " << c.bonus;
}

// The first price is the start price untouched. After that the start is multiplied by purchases
// plus one and raised to the rate: 10000 times 2, squared, is 4.0e8. Power with growth 2 runs 1,
// 4, 6, 8, so the first purchase adds the biggest step.
TEST(SkillRules, PricesAndPowersGrowWithEachPurchase) {
    const struct {
        float start, rate;
        std::int32_t bought;
        float price;
    } prices[] = {{10000.0f, 2.0f, 0, 10000.0f}, {10000.0f, 2.0f, 1, 4.0e8f}, {10000.0f, 2.0f, 2, 9.0e8f},
                  {2500.0f, 1.1f, 1, std::pow(5000.0f, 1.1f)}};
    for (const auto& c : prices) EXPECT_FLOAT_EQ(skillPrice(c.start, c.bought, c.rate), c.price) << c.bought;
    const struct {
        float power, growth;
        std::int32_t bought;
        float out;
    } powers[] = {{1.0f, 2.0f, 0, 1.0f}, {1.0f, 2.0f, 1, 4.0f}, {1.0f, 2.0f, 2, 6.0f}, {1.0f, 2.0f, 3, 8.0f},
                  {0.25f, 0.0f, 5, 0.5f}};
    for (const auto& c : powers) EXPECT_FLOAT_EQ(skillPower(c.power, c.bought, c.growth), c.out) << c.bought;
}

// The input gives a column for each skill, -1 for unplaced; the output gives a lock for each of
// the five columns. In the third row column 4 is open with no skill on it, since three are placed,
// while column 3 stays locked.
TEST(SkillRules, LockMarksFollowThePlacedSkills) {
    const struct {
        std::array<std::int32_t, 4> columns;
        std::array<bool, 5> locked;
    } cases[] = {
        {{-1, -1, -1, -1}, {true, true, true, true, true}},
        {{0, -1, -1, -1}, {false, true, true, true, true}},
        {{0, 2, 1, -1}, {false, false, false, true, false}},
        {{3, 0, 2, 1}, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(arenaLockMarks(c.columns), c.locked) << c.columns[0] << c.columns[1] << c.columns[2] << c.columns[3];
        EXPECT_EQ(placedSkillCount(c.columns),
                  4 - static_cast<int>(std::count(c.columns.begin(), c.columns.end(), -1)));
    }
}

}  // namespace
}  // namespace clutch
