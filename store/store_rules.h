#pragma once
// The store's prices as plain functions: the base price before the first
// purchase, then (base x (count + 1)) raised to an exponent.
#include <cstdint>

namespace clutch {

// An upgrade at `level`: single precision, as the prices have always been
// worked out.
float upgradePrice(float costToBuy, std::int32_t level, float exponent);

// The prestige purchase after `timesPurchased` purchases: the power in
// double, the rate as the float it is (1.2f, not 1.2), so the second price
// is 8585820 and not 8585814.
float prestigePrice(float prestigeCost, std::int32_t timesPurchased, float rate);

// What instant cash pays for a tournament prize: 1.15 times it in double,
// cut toward zero (100 gives 114: the product lies just below 115). In 64
// bits, so the largest prize cannot wrap; never below 0.
std::int64_t instantCashAmount(std::int32_t prize);

}  // namespace clutch
