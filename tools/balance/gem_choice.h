#pragma once
// What a player who spends gems weighs: each gem item's worth in money, from
// what the store and the tournament list show, and the item worth most for
// each gem it costs.
#include <cstdint>

namespace clutch::balance {

enum class GemUse { None, BonusChance, TimeSkip, InstantCash, Double };
const char* gemUseName(GemUse use);

struct GemView {
    std::int32_t gems = 0;
    std::int32_t bonus_cost = 0;
    std::int32_t skip_cost = 0;
    std::int32_t cash_cost = 0;
    std::int32_t double_cost = 0;
    bool bonus_waiting = false;     // bought and not yet used: the store refuses another
    bool tournament_running = false;
    double prize = 0.0;             // the running tournament's prize
    double win_chance = 0.0;        // its chance now, 0 to 1
    double length_s = 0.0;          // its whole length
    double time_left_s = 0.0;
    double skip_s = 0.0;            // what a time skip takes off
    double instant_cash = 0.0;
    double rows_income_per_s = 0.0; // the businesses' live income, without the 2x
    double double_left_s = 0.0;     // the 2x period's time left (0: none runs)
    double double_period_s = 0.0;
    bool free_double_offered = false;  // the 2x button starts a period for nothing when none runs
    double stay_s = 0.0;            // how much longer the player stays (infinite: always there)
};

struct GemPick {
    GemUse use = GemUse::None;
    double worth = 0.0;  // money
    std::int32_t cost = 0;
};

// The money each item is worth now (0 when it is refused or brings nothing).
double gemWorth(GemUse use, const GemView& view);
// The item worth most for each gem, affordable or not (a player saves for
// it), or None when nothing is worth anything.
GemPick bestGemUse(const GemView& view);

}  // namespace clutch::balance
