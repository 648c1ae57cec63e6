#pragma once
// The arena's rules as plain functions: no scene, no state of their own. The
// components in this folder call them; tests check them as tables.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/random_source.h"

namespace clutch::arena {

// --- energy bar ---

// What placing one energy unit does, from the count of units placed since the
// bar was emptied and the white bar's x scale.
enum class UnitPlacement { LightSegment, GrowWhiteBar, BarFull };
UnitPlacement placeUnit(std::int32_t energyTapCount, float whiteScaleX);

// A gain of `amt` (doubled, as every gain is) on top of `pending`: how many
// whole units it places now and what stays pending. The loop compares the
// pending amount with the units placed so far in this call, not with 1, so a
// gain is not always placed whole (from 0, a gain of 2 places 1 and keeps 1).
struct EnergySplit {
    std::int32_t units = 0;
    float pending = 0.0f;
};
EnergySplit splitEnergy(float pending, float amt);

// The columns a tap may still fill: with three skills placed the empty fourth
// column and the ultimate come within reach too.
std::int32_t reachableColumns(std::int32_t placedSkills);
// Whether a tap adds energy (the tap coach ignores the column rule).
bool tapAddsEnergy(std::int32_t skillColumnOn, std::int32_t placedSkills, bool reachedEnergyMax);
// Whether a full bar unlocks the next column (else it stays full).
bool fullBarUnlocksColumn(std::int32_t skillColumnOn, std::int32_t placedSkills);

// --- coins ---

// A coin drops when the threshold is below the taps counted since the last one.
bool coinDropDue(std::int32_t tapsCounted, float threshold);
// The label over a collected coin: "+5".
std::string coinValueText(std::int32_t goldEarnedPerCoin);

// --- touches ---

// The screen points of the fingers lifted in this frame among the first
// `max_fingers` fingers present in it. A finger counts once however many
// events it has in the frame (a quick tap brings Began and Ended together);
// a cancelled finger is not a tap.
constexpr std::size_t kMaxFingers = 4;  // the fingers of a frame the arena looks at
std::vector<Vec2> liftedAmongFirstFingers(const std::vector<Touch>& touches, std::size_t max_fingers = kMaxFingers);

// --- skills ---

// The ultimate's two columns from four draws of 1..99, one per regular
// column: the best first; a later draw that beats the best replaces it and is
// not kept as second; when the draws rose strictly there is no second, and
// the highest other column stands in.
std::pair<std::int32_t, std::int32_t> ultimateColumns(const std::array<std::int32_t, 4>& draws);

// --- bubbles and bonuses ---

// Energy bubble: one gain for each whole number from 0 up to below the value
// of the energy-bubble upgrade (3 gives 3, 2.5 gives 3, 0 gives none).
std::int32_t energyBubbleGains(float upgradeValue);
// A float cut toward zero to whole seconds, kept within int32.
std::int32_t wholeSeconds(float seconds);
// Strength bubbles stop once the tournament's bonus has reached 1.
bool canShowStrengthBubble(float bonusPercent);
// A bubble's kind, 0 to kinds - 1, each equally likely; the strength kind (3)
// is drawn again, as often as needed, while it is not allowed.
inline constexpr std::int32_t kStrengthBubble = 3;
std::int32_t drawBubbleKind(RandomSource& random, std::int32_t kinds, bool strengthAllowed);

// --- win-chance label ---

// The chance cut toward zero, then in green the bonus in its shortest form:
// 61.7 and 1.5 give "61%<color=green> +1.5%</color>".
std::string winChanceText(float probabilityOfWinning, float bonusPercent);

}  // namespace clutch::arena
