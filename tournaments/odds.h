#pragma once
// A tournament's numbers as plain functions: the team's strength, the
// chance of winning, the draw, the countdown after a time away and the
// arena coin's value. The engine calls them; tests read them as tables.
#include <array>
#include <cstdint>

namespace clutch {

// What the chance compares: the midpoint of the fielded players' summed
// range, plus the focus upgrade's whole value while the arena is shown; the
// sum stays inside 32 bits.
std::int32_t collectiveStrength(const std::array<std::int32_t, 2>& totalStrength, std::int32_t focusBonus,
                                bool arenaShown);

// C / (C + S) x 100 for a team of strength C against a tournament of
// strength S; 0 for an empty team against strength 0 (no chance, not 0 / 0).
float winChance(std::int32_t teamStrength, std::int32_t tournamentStrength);

// The draw wins when the chance (bonuses included) exceeds the roll, a
// whole number from 0 to 99.
bool drawWins(float chance, std::int32_t roll);

// The seconds left after a time away: the saved seconds less the time away,
// within 0 and the tournament's length. A clock set back gives no time back;
// a damaged saved value (not finite) restarts the countdown.
std::int32_t countdownAfterAway(double savedSecondsLeft, std::int64_t awaySeconds, std::int32_t duration);

// Money per tapped arena coin: 30% of the prize per second, at least 1.
std::int32_t coinValuePerTap(std::int32_t earn, std::int32_t timeTillEarningsInSeconds);

}  // namespace clutch
