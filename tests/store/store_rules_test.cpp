// The store's prices as plain functions.
#include <gtest/gtest.h>

#include "store/store_rules.h"

namespace clutch {
namespace {

// Pins three price functions to exact results. A level of 0 or below costs the plain base; above
// it the price is (base * (level + 1)) ^ exponent, so 100 at level 1 with 1.5 gives 200 ^ 1.5,
// about 2,828.43.
TEST(StoreRules, AnUpgradeCostsItsBaseThenAPowerOfTheNextCount) {
    const struct {
        float base;
        std::int32_t level;
        float exponent;
        float price;
    } cases[] = {
        {2000.0f, 0, 1.2f, 2000.0f},   {2000.0f, -3, 1.2f, 2000.0f}, {100.0f, 1, 1.5f, 2828.4272f},
        {100.0f, 2, 1.5f, 5196.1523f}, {100.0f, 3, 1.5f, 8000.0f},   {2000.0f, 1, 1.2f, 21012.23f},
    };
    for (const auto& c : cases) EXPECT_EQ(upgradePrice(c.base, c.level, c.exponent), c.price) << c.level;
}

// One bought gives (300,000 * 2) ^ 1.2, which is 8,585,820 as a float.
TEST(StoreRules, PrestigeCostsItsBaseThenAPowerWorkedOutInDouble) {
    const struct {
        std::int32_t bought;
        float price;
    } cases[] = {{0, 300000.0f}, {1, 8585820.0f}, {2, 13966619.0f}};
    for (const auto& c : cases) EXPECT_EQ(prestigePrice(300000.0f, c.bought, 1.2f), c.price) << c.bought;
}

// 999 gives 1,148.85, cut to 1,148; the largest prize takes the result past the 32-bit range,
// hence the 64-bit type.
TEST(StoreRules, InstantCashIsTheNextPrizeTimesOneFifteenCutTowardZeroWithoutWrapping) {
    const struct {
        std::int32_t prize;
        std::int64_t cash;
    } cases[] = {
        {1000, 1150}, {999, 1148}, {100, 114},  // the double product lies just below 115
        {0, 0},       {-5, 0},     {2147483647, 2469606194},
    };
    for (const auto& c : cases) EXPECT_EQ(instantCashAmount(c.prize), c.cash) << c.prize;
}

}  // namespace
}  // namespace clutch
