// The buying aids' rules: how many levels a tap buys, when a price will be
// affordable, which row's next level pays back fastest, and how a shown sum
// is split into parts that add up to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "income/income_rules.h"

namespace clutch {
namespace {

// 20 a cycle of 25 s, 100 the first level, then 210 x level, 20 levels.
const IncomeRowTuning kRow{};
// The second business: 150 every 60 s, 1500 the first level.
const IncomeRowTuning kStream{1, 150.0f, 60, 1500.0f, 20, 1.2f, 1.1f};

TEST(BuyingAids, ATapBuysTheLevelsTheMoneyCoversUpToTheTopLevel) {
    const struct {
        std::int32_t level;
        float money;
        BuyAmount amount;
        std::int32_t levels;
        float cost;
        float left;
    } cases[] = {
        {3, 1e9f, BuyAmount::Ten, 10, 15750.0f, 1e9f - 15750.0f},  // 630 + 840 + ... + 2520
        {3, 3000.0f, BuyAmount::Ten, 3, 2520.0f, 480.0f},          // the fourth would cost 1260
        {15, 1e9f, BuyAmount::Ten, 5, 17850.0f, 1e9f - 17850.0f},  // no level past 20
        {0, 310.0f, BuyAmount::Max, 2, 310.0f, 0.0f},              // 100 then 210: exactly all of it
        {0, 1e9f, BuyAmount::Max, 20, 100.0f + 210.0f * 190.0f, 1e9f - (100.0f + 210.0f * 190.0f)},
        {3, 1e9f, BuyAmount::One, 1, 630.0f, 1e9f - 630.0f},
        {3, 629.0f, BuyAmount::Ten, 0, 0.0f, 629.0f},  // not even the next one
        {20, 1e9f, BuyAmount::Max, 0, 0.0f, 1e9f},     // at the top already
    };
    for (const auto& c : cases) {
        const LevelPurchase p = levelsToBuy(kRow, c.level, c.money, levelsWanted(c.amount));
        EXPECT_EQ(p.levels, c.levels) << c.level << " " << c.money;
        EXPECT_FLOAT_EQ(p.cost, c.cost) << c.level << " " << c.money;
        EXPECT_EQ(p.money_left, c.left) << c.level << " " << c.money;
    }
}

TEST(BuyingAids, TheMoneyLeftIsWhatSingleChargesInFloatLeave) {
    // An amount whose float subtractions round: the count and the money left
    // must be those of charging one price at a time.
    const float money = 16777216.0f + 3.0f;
    float single = money;
    std::int32_t level = 3;
    std::int32_t bought = 0;
    while (bought < 10 && canBuyLevel(kRow, level, single)) {
        single = single - upgradeCost(kRow, level);
        ++level;
        ++bought;
    }
    const LevelPurchase p = levelsToBuy(kRow, 3, money, 10);
    EXPECT_EQ(p.levels, bought);
    EXPECT_EQ(p.money_left, single);
}

TEST(BuyingAids, TheWaitCountsWholeCyclesAsTheyPay) {
    const IncomeStream row0{44.0f, 25, 0};
    const struct {
        float price;
        float money;
        std::vector<IncomeStream> streams;
        std::optional<std::int64_t> seconds;
    } cases[] = {
        {100.0f, 100.0f, {}, 0},                         // affordable now, income or not
        {100.0f, 50.0f, {}, std::nullopt},               // no income: never
        {100.0f, 50.0f, {{0.0f, 25, 3}}, std::nullopt},  // a row that pays nothing
        {100.0f, 56.0f, {row0}, 25},                     // one payout covers it
        {100.0f, 55.0f, {row0}, 50},                     // one short: the next cycle
        {100.0f, 56.0f, {{44.0f, 25, 10}}, 15},          // the cycle has run 10 s
        // 330 at 10 s, 44 at 25, 50, 75, 100 and 125, 330 at 70 and 130.
        {1000.0f, 0.0f, {row0, {330.0f, 60, 50}}, 130},
        {3e38f, 0.0f, {row0}, kLongestWaitSeconds},  // beyond any wait worth telling
    };
    for (const auto& c : cases) {
        EXPECT_EQ(secondsToAfford(c.price, c.money, c.streams), c.seconds) << c.price << " " << c.money;
    }
}

TEST(BuyingAids, TheWaitIsTheFirstSecondThatCovers) {
    const std::vector<IncomeStream> streams{{44.0f, 25, 7}, {330.0f, 60, 12}, {1980.0f, 180, 100}};
    for (float missing : {1.0f, 374.0f, 2000.0f, 12345.0f}) {
        const std::int64_t s = *secondsToAfford(missing, 0.0f, streams);
        double before = 0.0;
        double at = 0.0;
        for (const IncomeStream& st : streams) {
            before += st.payout * static_cast<double>((st.elapsed + s - 1) / st.period);
            at += st.payout * static_cast<double>((st.elapsed + s) / st.period);
        }
        EXPECT_LT(before, missing) << missing;
        EXPECT_GE(at, missing) << missing;
    }
}

TEST(BuyingAids, PaybackIsThePriceOverTheIncomeTheLevelAdds) {
    const struct {
        const IncomeRowTuning* row;
        std::int32_t level;
        std::optional<double> seconds;
    } cases[] = {
        {&kRow, 0, 100.0 / (44.0 / 25.0)},  // a new row: its whole first payout
        {&kRow, 1, 210.0 / (44.0 / 25.0)},  // a level adds 44 a cycle
        {&kStream, 0, 1500.0 / (330.0 / 60.0)},
        {&kRow, 20, std::nullopt},  // nothing left to buy
    };
    for (const auto& c : cases) {
        const std::optional<double> s = paybackSeconds(*c.row, c.level);
        ASSERT_EQ(s.has_value(), c.seconds.has_value()) << c.level;
        if (s) {
            EXPECT_NEAR(*s, *c.seconds, 1e-3) << c.level;
        }
    }
}

TEST(BuyingAids, TheBestRowIsTheFastestPaybackTheFirstOfEquals) {
    const struct {
        std::vector<RowLevel> rows;
        int best;
    } cases[] = {
        {{{&kRow, 1}, {&kStream, 0}}, 0},   // 119 s against 273 s
        {{{&kRow, 5}, {&kStream, 0}}, 1},   // 597 s against 273 s
        {{{&kRow, 20}, {&kStream, 0}}, 1},  // a row at its top is passed by
        {{{&kRow, 2}, {&kRow, 2}}, 0},     {{{&kRow, 20}}, -1}, {{}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(bestPayback(c.rows), c.best) << c.rows.size();
}

TEST(BuyingAids, ASumSplitsIntoWholeUnitsThatAddUpToIt) {
    const struct {
        std::int64_t total;
        std::vector<double> weights;
        std::vector<std::int64_t> parts;
    } cases[] = {
        {100, {1, 1, 1}, {34, 33, 33}},
        {10, {0.5, 0.25, 0.25}, {5, 3, 2}},  // equal remainders: the earlier part
        {1234, {616.9, 0.2, 617.0}, {617, 0, 617}},
        {7, {0, 1}, {0, 7}},
        {5, {0, 0}, {5, 0}},
        {0, {1, 2}, {0, 0}},
        {3, {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(apportion(c.total, c.weights), c.parts) << c.total;
}

}  // namespace
}  // namespace clutch
