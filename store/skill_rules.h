#pragma once
// The skill store's rules as plain functions: prices, powers, and which
// arena columns show their lock mark.
#include <array>
#include <cstdint>

namespace clutch {

// The skill ids the arena gives an effect (by position in the table).
constexpr std::int32_t kCoinRushSkill = 0;
constexpr std::int32_t kVortexSkill = 1;
constexpr std::int32_t kTimeShiftSkill = 2;
constexpr std::int32_t kTeamSpiritSkill = 3;
// What Team Spirit adds to the win chance when fired, in percentage points,
// however often it was bought.
constexpr float kTeamSpiritBonus = 0.5f;

// Whether buying skill `id` again does more: the timed skills last longer
// and take more seconds; Team Spirit's bonus is fixed.
bool skillGrowsWithPurchases(std::int32_t id);

// The number a store row shows for skill `id` at `power`: what the arena
// does with it (the time shift takes whole seconds, Team Spirit its bonus).
float skillEffectShown(std::int32_t id, float power);

// The price of the next purchase: the starting price before the first, then
// (start x (count + 1)) raised to the growth exponent, in single precision.
float skillPrice(float startingCostAmount, std::int32_t amtOfTimesPurchased, float increaseRateForCost);

// The power after `amtOfTimesPurchased` purchases: A before the first, then
// A + A x (growth x count + 1).
float skillPower(float amountPower, std::int32_t amtOfTimesPurchased, float increasePowerRateBy);

// How many of the four regular columns hold a skill.
std::int32_t placedSkillCount(const std::array<std::int32_t, 4>& activeSkillsArray);

// Which of the five arena columns still show their lock mark: a regular
// column until it holds a skill, the ultimate until the energy bar can reach
// it (three skills placed). Worked out from the columns alone, so a restart
// shows the same marks as the purchases that placed the skills did.
std::array<bool, 5> arenaLockMarks(const std::array<std::int32_t, 4>& activeSkillsArray);

}  // namespace clutch
