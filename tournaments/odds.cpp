/*
 * Plain arithmetic on the caller's numbers, with no clock, save or random source, so the same
 * arguments give the same result. The strength from collectiveStrength goes into winChance, and
 * that percentage, plus bonuses the caller adds, goes into drawWins. The countdown and the coin
 * value stand apart from that chain.
 */
#include "tournaments/odds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace clutch {

std::int32_t collectiveStrength(const std::array<std::int32_t, 2>& totalStrength, std::int32_t focusBonus,
                                bool arenaShown) {
    const std::int32_t midpoint = (totalStrength[0] + totalStrength[1]) / 2;
    if (!arenaShown) return midpoint;
    const std::int64_t sum = static_cast<std::int64_t>(midpoint) + focusBonus;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

float winChance(std::int32_t teamStrength, std::int32_t tournamentStrength) {
    const auto c = static_cast<float>(teamStrength);
    const float both = c + static_cast<float>(tournamentStrength);
    return both > 0.0f ? c / both * 100.0f : 0.0f;
}

// Strictly greater, so a chance of 25 wins on rolls 0 to 24 and a chance of 0 loses on any roll.
bool drawWins(float chance, std::int32_t roll) { return chance > static_cast<float>(roll); }

std::int32_t countdownAfterAway(double savedSecondsLeft, std::int64_t awaySeconds, std::int32_t duration) {
    // A daylight-saving change would otherwise restart a nearly finished
    // tournament from its full length.
    const std::int64_t away = std::max<std::int64_t>(awaySeconds, 0);
    double saved = std::isfinite(savedSecondsLeft) ? savedSecondsLeft : duration;
    // Bounded before the cast, as a double beyond the integer's range has no defined conversion.
    saved = std::clamp(std::trunc(saved), -1.0e9, 1.0e9);
    const std::int64_t left = static_cast<std::int64_t>(saved) - away;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, duration));
}

std::int32_t coinValuePerTap(std::int32_t earn, std::int32_t timeTillEarningsInSeconds) {
    // Whole division first: 7500 over 300 s is 25 a second, and 30% of that, 7.5, is cut to 7.
    const std::int32_t per_second = timeTillEarningsInSeconds > 0 ? earn / timeTillEarningsInSeconds : 0;
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(static_cast<double>(per_second) * 0.3));
}

}  // namespace clutch
