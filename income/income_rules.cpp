#include "income/income_rules.h"

#include <algorithm>

namespace clutch {

float upgradeCost(const IncomeRowTuning& t, std::int32_t timesPurchased) {
    if (timesPurchased <= 0) return t.upgrade_cost;
    return (t.upgrade_cost + t.upgrade_cost * t.precent_increase_upgrade_cost) * static_cast<float>(timesPurchased);
}

float payout(const IncomeRowTuning& t, std::int32_t timesPurchased) {
    if (timesPurchased <= 0) return t.earnings_after_time;
    return (t.earnings_after_time + t.earnings_after_time * t.precent_increase_earnings) *
           static_cast<float>(timesPurchased);
}

bool canBuyLevel(const IncomeRowTuning& t, std::int32_t timesPurchased, float money) {
    return upgradeCost(t, timesPurchased) <= money && timesPurchased < t.amount_of_levels_needed_to_upgrade;
}

OfflineProgress offlineCycles(const IncomeRowTuning& t, std::int32_t timesPurchased, std::int32_t time_remaining,
                              std::int64_t away_seconds) {
    const std::int64_t counted = std::min<std::int64_t>(time_remaining + away_seconds, kMaxOfflineSeconds);
    if (counted <= 0) return {0.0f, std::clamp<std::int32_t>(time_remaining, 0, std::max(0, t.time_to_earn - 1))};
    const std::int32_t cycle = std::max(1, t.time_to_earn);
    const auto cycles = static_cast<float>(counted / cycle);
    return {payout(t, timesPurchased) * cycles, static_cast<std::int32_t>(counted % cycle)};
}

bool offerAwayPopup(float pending, std::int64_t seconds_away, std::int32_t threshold_seconds) {
    return pending > 0.0f && seconds_away > threshold_seconds;
}

}  // namespace clutch
