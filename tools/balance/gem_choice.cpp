#include "balance/gem_choice.h"

#include <algorithm>
#include <cmath>

namespace clutch::balance {

const char* gemUseName(GemUse use) {
    switch (use) {
        case GemUse::None: return "nothing";
        case GemUse::BonusChance: return "bonus chance";
        case GemUse::TimeSkip: return "time skip";
        case GemUse::InstantCash: return "instant cash";
        case GemUse::Double: return "2x for gems";
    }
    return "?";
}

namespace {

// A win pays the prize twice (the free double); a loss has its free retry.
double expectedPrize(double prize, double first_chance, double retry_chance) {
    return 2.0 * prize * (first_chance + (1.0 - first_chance) * retry_chance);
}

// Seconds of 2x within the player's stay: restarting now for gems against
// letting the running period end and starting the next one for nothing.
double doubleSecondsGained(const GemView& v) {
    const double with_gems = std::min(v.stay_s, v.double_period_s);
    const double without = v.free_double_offered ? std::min(v.stay_s, v.double_left_s + v.double_period_s)
                                                 : std::min(v.stay_s, v.double_left_s);
    return with_gems - without;
}

}  // namespace

double gemWorth(GemUse use, const GemView& v) {
    switch (use) {
        case GemUse::None: return 0.0;
        case GemUse::BonusChance: {
            // The next outcome only, so not its retry.
            if (!v.tournament_running || v.bonus_waiting) return 0.0;
            const double p = std::clamp(v.win_chance, 0.0, 1.0);
            const double q = std::min(1.0, p + 0.1);
            return expectedPrize(v.prize, q, p) - expectedPrize(v.prize, p, p);
        }
        case GemUse::TimeSkip: {
            // The time saved at the rate the tournament pays; a player who
            // leaves before the end only gains if the skip lets the result
            // come while still there, else it comes while away all the same.
            if (!v.tournament_running || v.time_left_s <= 0.0 || v.length_s <= 0.0) return 0.0;
            const double saved = std::min(v.skip_s, v.time_left_s);
            if (v.time_left_s - saved > v.stay_s) return 0.0;
            const double p = std::clamp(v.win_chance, 0.0, 1.0);
            return expectedPrize(v.prize, p, p) / v.length_s * saved;
        }
        case GemUse::InstantCash: return std::max(0.0, v.instant_cash);
        case GemUse::Double: return std::max(0.0, doubleSecondsGained(v)) * v.rows_income_per_s;
    }
    return 0.0;
}

GemPick bestGemUse(const GemView& v) {
    GemPick best;
    const struct {
        GemUse use;
        std::int32_t cost;
    } items[] = {{GemUse::TimeSkip, v.skip_cost},
                 {GemUse::BonusChance, v.bonus_cost},
                 {GemUse::InstantCash, v.cash_cost},
                 {GemUse::Double, v.double_cost}};
    for (const auto& item : items) {
        if (item.cost <= 0) continue;
        const double worth = gemWorth(item.use, v);
        if (worth <= 0.0) continue;
        if (best.use == GemUse::None || worth / item.cost > best.worth / best.cost) best = {item.use, worth, item.cost};
    }
    return best;
}

}  // namespace clutch::balance
