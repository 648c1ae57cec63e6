/*
 * Works out the arena's numbers and choices from plain arguments, from energy units and coin drops
 * to skill draws and label texts. Nothing is remembered between calls, so callers hold the
 * counters and pass them in; the random draw advances the source it is given. Energy passes
 * through two functions in turn: one splits a gain into units, the other says what each unit does
 * to the bar.
 */
#include "arena/arena_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace clutch::arena {

namespace {
// The units 0 to 28 light the first 29 segments; the 30th is built but never
// lit. Up to 50 the white bar grows; that limit only bites when the scene sets
// a smaller step than 0.05 (which reaches 1.01 after 20 steps).
constexpr std::int32_t kLastLitSegment = 28;
constexpr std::int32_t kLastWhiteUnit = 50;
}  // namespace

// `energyTapCount` is the count before this unit, so 28 still lights a segment and 29 is the first
// to reach the white bar. At a count of 35, a scale of 0.9 grows the bar and 1.0 reports it full.
UnitPlacement placeUnit(std::int32_t energyTapCount, float whiteScaleX) {
    if (energyTapCount <= kLastLitSegment) return UnitPlacement::LightSegment;
    if (energyTapCount <= kLastWhiteUnit && whiteScaleX < 1.0f) return UnitPlacement::GrowWhiteBar;
    return UnitPlacement::BarFull;
}

EnergySplit splitEnergy(float pending, float amt) {
    EnergySplit out;
    out.pending = pending + 2.0f * amt;
    // Also keeps sums below 1 out of the loop, where 0.4 would place a unit and leave -0.6. The
    // negated test lets NaN return here too.
    if (!(out.pending >= 1.0f)) return out;
    // Float against float, as the bar has always counted.
    float k = 0.0f;
    // An `amt` of 2 from 0 makes 4 pending: 0 < 4 and 1 < 3 place two units, then 2 < 2 fails and
    // 2 stay pending.
    while (k < out.pending) {
        out.pending -= 1.0f;
        ++out.units;
        k += 1.0f;
    }
    return out;
}

std::int32_t reachableColumns(std::int32_t placedSkills) { return placedSkills == 3 ? 4 : placedSkills; }

bool tapAddsEnergy(std::int32_t skillColumnOn, std::int32_t placedSkills, bool reachedEnergyMax) {
    return skillColumnOn <= 4 && skillColumnOn <= reachableColumns(placedSkills) && !reachedEnergyMax;
}

bool fullBarUnlocksColumn(std::int32_t skillColumnOn, std::int32_t placedSkills) {
    // With two skills placed the inner test passes for column 0 and below; with three or more,
    // columns up to 3 pass.
    return skillColumnOn <= 3 && (placedSkills - 1 > skillColumnOn || placedSkills >= 3);
}

// The comparison is strict: a threshold of 5 drops the coin on the sixth counted tap.
bool coinDropDue(std::int32_t tapsCounted, float threshold) { return threshold < static_cast<float>(tapsCounted); }

std::string coinValueText(std::int32_t goldEarnedPerCoin) { return fmt::format("+{}", goldEarnedPerCoin); }

std::vector<Vec2> liftedAmongFirstFingers(const std::vector<Touch>& touches, std::size_t max_fingers) {
    struct Finger {
        int id;
        bool lifted;
        bool cancelled;
        Vec2 at;
    };
    std::vector<Finger> fingers;
    for (const Touch& t : touches) {
        auto it = std::find_if(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.id == t.id; });
        if (it == fingers.end()) {
            // Further fingers are skipped, but the walk goes on: a later event may still lift or
            // cancel a finger already listed.
            if (fingers.size() >= max_fingers) continue;
            fingers.push_back({t.id, false, false, t.screen});
            // push_back may move the storage, so the iterator is taken anew.
            it = fingers.end() - 1;
        }
        if (t.phase == TouchPhase::Ended) {
            it->lifted = true;
            it->at = t.screen;
        } else if (t.phase == TouchPhase::Cancelled) {
            it->cancelled = true;
        }
    }
    std::vector<Vec2> out;
    for (const Finger& f : fingers)
        if (f.lifted && !f.cancelled) out.push_back(f.at);
    return out;
}

std::pair<std::int32_t, std::int32_t> ultimateColumns(const std::array<std::int32_t, 4>& draws) {
    std::int32_t best = 0, best_value = 0;
    std::int32_t second = -1, second_value = 0;
    for (std::int32_t i = 0; i < 4; ++i) {
        const std::int32_t v = draws[static_cast<std::size_t>(i)];
        if (v > best_value) {
            best = i;
            best_value = v;
        } else if (v > second_value) {
            // A draw equal to the best lands here too. Draws of 20, 60, 50, 90 give columns 3 and
            // 2: 50 became second, and 90 replaced 60 without passing it down.
            second = i;
            second_value = v;
        }
    }
    if (second == -1) second = best == 3 ? 2 : 3;
    return {best, second};
}

std::int32_t energyBubbleGains(float upgradeValue) {
    if (!(upgradeValue > 0.0f)) return 0;
    // Generous enough for any table; a bigger value is a content slip.
    return static_cast<std::int32_t>(std::ceil(std::min(upgradeValue, 10000.0f)));
}

std::int32_t wholeSeconds(float seconds) {
    if (!std::isfinite(seconds)) return 0;
    // Inside int32's range, since casting a float beyond it is undefined. The clamp would let NaN
    // through, hence the test above.
    constexpr float kMax = 2.0e9f;
    return static_cast<std::int32_t>(std::trunc(std::clamp(seconds, -kMax, kMax)));
}

bool canShowStrengthBubble(float bonusPercent) { return bonusPercent < 1.0f; }

std::int32_t drawBubbleKind(RandomSource& random, std::int32_t kinds, bool strengthAllowed) {
    if (kinds <= 0) return 0;
    // Below four kinds the strength kind cannot come up; from four on there
    // is always another kind, so the loop ends.
    std::int32_t kind = random.range(0, kinds);
    while (kind == kStrengthBubble && !strengthAllowed) kind = random.range(0, kinds);
    return kind;
}

std::string winChanceText(float probabilityOfWinning, float bonusPercent) {
    const float chance = std::isfinite(probabilityOfWinning) ? std::clamp(probabilityOfWinning, -1.0e9f, 1.0e9f) : 0.0f;
    const float bonus = std::isfinite(bonusPercent) ? bonusPercent : 0.0f;
    return fmt::format("{}%<color=green> +{}%</color>", static_cast<std::int32_t>(std::trunc(chance)), bonus);
}

}  // namespace clutch::arena
