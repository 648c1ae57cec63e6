#pragma once
// An income row's content-set numbers, and the row's rules as plain
// functions of them, so they are tested as tables without a scene.
#include <cstdint>
#include <optional>
#include <vector>

namespace clutch {

// Filled by the content reader (content/income_rows.json) and copied whole.
struct IncomeRowTuning {
    std::int32_t unique_indicator = 0;                     // the row's saved keys
    float earnings_after_time = 20.0f;                     // what a cycle pays at level 1, before the rate
    std::int32_t time_to_earn = 25;                        // seconds a cycle takes
    float upgrade_cost = 100.0f;                           // the price of the first level
    std::int32_t amount_of_levels_needed_to_upgrade = 20;  // the maximum level
    float precent_increase_earnings = 1.2f;
    float precent_increase_upgrade_cost = 1.1f;
};

// The most time away that counts: ten hours.
inline constexpr std::int64_t kMaxOfflineSeconds = 36000;

// The price of the next level: the first price before the first purchase,
// then (price + price x rate) x level, growing linearly.
float upgradeCost(const IncomeRowTuning& t, std::int32_t timesPurchased);

// What a completed cycle pays at this level before the 2x multiplier: the
// base amount before the first purchase, then (base + base x rate) x level.
float payout(const IncomeRowTuning& t, std::int32_t timesPurchased);

// A level may be bought while the money covers the price and the row is
// below its maximum level.
bool canBuyLevel(const IncomeRowTuning& t, std::int32_t timesPurchased, float money);

// The whole cycles a bought row completed while the game was away: from the
// seconds already into the cycle plus the time away, at most ten hours. The
// payout is for those cycles; the seconds carry into the next one. A time
// away that leaves nothing to count (a clock set back past the stamp) pays
// nothing and keeps the row where it stood.
struct OfflineProgress {
    float earnings = 0.0f;
    std::int32_t time_remaining = 0;
    // The ten hours ran out before the time away did: some of it paid nothing.
    bool capped = false;
};
OfflineProgress offlineCycles(const IncomeRowTuning& t, std::int32_t timesPurchased, std::int32_t time_remaining,
                              std::int64_t away_seconds);

// The away popup offers the sum only for a real absence; a short one is
// paid at once.
bool offerAwayPopup(float pending, std::int64_t seconds_away, std::int32_t threshold_seconds);

// Buying aids.

// What one tap on a buy button asks for: the income menu's x1 / x10 / Max.
enum class BuyAmount { One, Ten, Max };
std::int32_t levelsWanted(BuyAmount amount);

// The levels one tap buys from `level` with `money`, at most `wanted`: each
// level as a single purchase would be, its price checked against what the
// levels before it left and subtracted in float as the game charges it, so
// the count and the money left are exactly those of that many single taps.
// None when the next level is not affordable (or the row is at its top).
struct LevelPurchase {
    std::int32_t levels = 0;
    float cost = 0.0f;        // the prices added up, for the button
    float money_left = 0.0f;  // what the charges leave
};
LevelPurchase levelsToBuy(const IncomeRowTuning& t, std::int32_t level, float money, std::int32_t wanted);

// A bought row's income as the clock sees it: `payout` every `period`
// seconds, `elapsed` of them already run.
struct IncomeStream {
    float payout = 0.0f;
    std::int32_t period = 1;
    std::int32_t elapsed = 0;
};
// Whole seconds until the money covers `price` at this income, counting the
// cycles as they pay (the next payout comes at the end of its cycle, not
// spread over it): 0 when it already does, nothing when no income would
// ever cover it (none at all). Never more than kLongestWaitSeconds.
inline constexpr std::int64_t kLongestWaitSeconds = 100LL * 365 * 24 * 3600;
std::optional<std::int64_t> secondsToAfford(float price, float money, const std::vector<IncomeStream>& streams);

// Seconds the next level takes to earn its price back: its price over the
// income per second it adds (the whole first payout for a row not bought).
// Nothing for a row at its top level or one whose level adds nothing.
std::optional<double> paybackSeconds(const IncomeRowTuning& t, std::int32_t level);

// The row whose next level pays back fastest among those given (the open
// rows, in order); the first of equals; -1 when no row has a next level.
struct RowLevel {
    const IncomeRowTuning* tuning = nullptr;
    std::int32_t level = 0;
};
int bestPayback(const std::vector<RowLevel>& rows);

// `total` split in whole units in proportion to `weights` (largest
// remainder): the parts add up to `total` exactly, each within one unit of
// its exact share, ties to the earlier part. Weights that are not positive
// get nothing, unless all are, when the first part gets it all.
std::vector<std::int64_t> apportion(std::int64_t total, const std::vector<double>& weights);

}  // namespace clutch
