// The income rows' rules as plain functions, with the shipped first row's
// tuning (20 a cycle of 25 s, 100 the first level, rates 1.2 and 1.1, 20
// levels).
#include <gtest/gtest.h>

#include <cstdint>

#include "income/income_rules.h"

namespace clutch {
namespace {

const IncomeRowTuning kRow{};

TEST(IncomeRules, PriceAndPayoutGrowLinearlyWithTheLevel) {
    const struct {
        std::int32_t level;
        float price;
        float payout;
    } cases[] = {{-1, 100, 20}, {0, 100, 20}, {1, 210, 44}, {2, 420, 88}, {19, 3990, 836}, {20, 4200, 880}};
    for (const auto& c : cases) {
        EXPECT_EQ(upgradeCost(kRow, c.level), c.price) << c.level;
        EXPECT_EQ(payout(kRow, c.level), c.payout) << c.level;
    }
}

TEST(IncomeRules, ALevelIsBoughtWithEnoughMoneyBelowTheTopLevel) {
    const struct {
        std::int32_t level;
        float money;
        bool buys;
    } cases[] = {
        {0, 100.0f, true},    {0, 99.99f, false}, {19, 3990.0f, true},
        {19, 3989.0f, false}, {20, 1e9f, false},  {25, 1e9f, false},
    };
    for (const auto& c : cases) EXPECT_EQ(canBuyLevel(kRow, c.level, c.money), c.buys) << c.level << " " << c.money;
}

TEST(IncomeRules, OfflineCyclesCountWholeCyclesUpToTenHours) {
    const struct {
        std::int32_t level;
        std::int32_t into_cycle;
        std::int64_t away;
        float earnings;
        std::int32_t carried;
        bool capped;
    } cases[] = {
        {1, 0, 24, 0.0f, 24, false},         // not a whole cycle yet
        {1, 0, 25, 44.0f, 0, false},         // one cycle
        {1, 10, 40, 88.0f, 0, false},        // the seconds already into the cycle count
        {1, 10, 41, 88.0f, 1, false},        // and the rest carries into the next
        {2, 0, 36000, 126720.0f, 0, false},  // ten hours: 1440 cycles, nothing cut
        {1, 0, 72000, 63360.0f, 0, true},    // never more than ten hours
        {2, 5, 36000, 126720.0f, 0, true},   // the cap holds the seconds into the cycle too
        {1, 10, -100, 0.0f, 10, false},      // a clock set back: nothing, the row stays
        {1, 30, -100, 0.0f, 24, false},      // ... inside its cycle
        {1, 10, 0, 0.0f, 10, false},         // no time away
    };
    for (const auto& c : cases) {
        const OfflineProgress p = offlineCycles(kRow, c.level, c.into_cycle, c.away);
        EXPECT_EQ(p.earnings, c.earnings) << c.level << " " << c.into_cycle << " " << c.away;
        EXPECT_EQ(p.time_remaining, c.carried) << c.level << " " << c.into_cycle << " " << c.away;
        EXPECT_EQ(p.capped, c.capped) << c.level << " " << c.into_cycle << " " << c.away;
    }
}

TEST(IncomeRules, TheAwayPopupOffersOnlyASumAfterARealAbsence) {
    const struct {
        float pending;
        std::int64_t away;
        bool offered;
    } cases[] = {{0.0f, 100, false}, {5.0f, 10, false}, {5.0f, 11, true}, {-5.0f, 100, false}};
    for (const auto& c : cases)
        EXPECT_EQ(offerAwayPopup(c.pending, c.away, 10), c.offered) << c.pending << " " << c.away;
}

}  // namespace
}  // namespace clutch
