/*
 * Works out skill prices, powers and arena lock marks from the arguments alone, with no stored
 * state, so the same count or columns give the same result at a purchase and after a restart.
 */
#include "store/skill_rules.h"

#include <cmath>

namespace clutch {

float skillPrice(float startingCostAmount, std::int32_t amtOfTimesPurchased, float increaseRateForCost) {
    if (amtOfTimesPurchased <= 0) return startingCostAmount;
    // The count plus one in float: at the count's limit an int would wrap.
    const float base = startingCostAmount * (static_cast<float>(amtOfTimesPurchased) + 1.0f);
    // With a start of 10000 and an exponent of 2, a count of 1 gives 20000 squared, which is
    // 400,000,000.
    return std::pow(base, increaseRateForCost);
}

float skillPower(float amountPower, std::int32_t amtOfTimesPurchased, float increasePowerRateBy) {
    if (amtOfTimesPurchased <= 0) return amountPower;
    // With a power of 1 and a growth of 2, counts 0, 1 and 2 give 1, 4 and 6: the first purchase
    // also adds the base amount once more, later ones add 2 each.
    return amountPower + amountPower * (increasePowerRateBy * static_cast<float>(amtOfTimesPurchased) + 1.0f);
}

bool skillGrowsWithPurchases(std::int32_t id) {
    return id == kCoinRushSkill || id == kVortexSkill || id == kTimeShiftSkill;
}

float skillEffectShown(std::int32_t id, float power) {
    if (id == kTimeShiftSkill) return std::trunc(power);
    if (id == kTeamSpiritSkill) return kTeamSpiritBonus;
    return power;
}

std::int32_t placedSkillCount(const std::array<std::int32_t, 4>& activeSkillsArray) {
    std::int32_t n = 0;
    for (std::int32_t id : activeSkillsArray) n += id != -1 ? 1 : 0;
    return n;
}

std::array<bool, 5> arenaLockMarks(const std::array<std::int32_t, 4>& activeSkillsArray) {
    std::array<bool, 5> locked{};
    for (std::size_t c = 0; c < 4; ++c) locked[c] = activeSkillsArray[c] == -1;
    locked[4] = placedSkillCount(activeSkillsArray) < 3;
    return locked;
}

}  // namespace clutch
