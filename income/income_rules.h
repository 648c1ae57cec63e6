#pragma once
// An income row's content-set numbers, and the row's rules as plain
// functions of them, so they are tested as tables without a scene.
#include <cstdint>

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
};
OfflineProgress offlineCycles(const IncomeRowTuning& t, std::int32_t timesPurchased, std::int32_t time_remaining,
                              std::int64_t away_seconds);

// The away popup offers the sum only for a real absence; a short one is
// paid at once.
bool offerAwayPopup(float pending, std::int64_t seconds_away, std::int32_t threshold_seconds);

}  // namespace clutch
