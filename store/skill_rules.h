#pragma once
// The skill store's rules as plain functions: prices, powers, and which
// arena columns show their lock mark.
#include <array>
#include <cstdint>

namespace clutch {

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
