#include "store/store_rules.h"

#include <cmath>

namespace clutch {

float upgradePrice(float costToBuy, std::int32_t level, float exponent) {
    if (level < 1) return costToBuy;
    // The level plus one in float: at the level's limit an int would wrap.
    const float base = costToBuy * (static_cast<float>(level) + 1.0f);
    return std::pow(base, exponent);
}

float prestigePrice(float prestigeCost, std::int32_t timesPurchased, float rate) {
    if (timesPurchased < 1) return prestigeCost;
    const float base = prestigeCost * (static_cast<float>(timesPurchased) + 1.0f);
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(rate)));
}

std::int64_t instantCashAmount(std::int32_t prize) {
    if (prize <= 0) return 0;
    return static_cast<std::int64_t>(std::trunc(static_cast<double>(prize) * 1.15));
}

}  // namespace clutch
