/*
 * Holds the arithmetic of the income rows: prices and payouts by level, offline cycles, bulk
 * purchases, waits, payback times and the split of a sum into whole parts. Nothing here keeps
 * state; callers pass in tuning, levels and money and get plain values back. Buying, offline pay
 * and payback all build on upgradeCost and payout, so a change to either formula reaches them all.
 * Cycle lengths are raised to at least 1 before anything is divided by them.
 */
#include "income/income_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace clutch {

float upgradeCost(const IncomeRowTuning& t, std::int32_t timesPurchased) {
    if (timesPurchased <= 0) return t.upgrade_cost;
    // Grows in a straight line, not by compounding. With a base of 100 and an increase of 0.1,
    // level 0 costs 100, level 1 costs 110 and level 5 costs 550.
    return (t.upgrade_cost + t.upgrade_cost * t.precent_increase_upgrade_cost) * static_cast<float>(timesPurchased);
}

float payout(const IncomeRowTuning& t, std::int32_t timesPurchased) {
    // Level 0 still gives the base amount, so a caller counting real income has to leave out
    // unbought rows itself.
    if (timesPurchased <= 0) return t.earnings_after_time;
    return (t.earnings_after_time + t.earnings_after_time * t.precent_increase_earnings) *
           static_cast<float>(timesPurchased);
}

bool canBuyLevel(const IncomeRowTuning& t, std::int32_t timesPurchased, float money) {
    return upgradeCost(t, timesPurchased) <= money && timesPurchased < t.amount_of_levels_needed_to_upgrade;
}

OfflineProgress offlineCycles(const IncomeRowTuning& t, std::int32_t timesPurchased, std::int32_t time_remaining,
                              std::int64_t away_seconds) {
    // time_remaining is the part of the cycle already run, so it adds to the absence. With a
    // 60-second cycle, 20 seconds run and 130 away, 150 count: two payouts, and 30 seconds carried
    // into the next cycle.
    const std::int64_t counted = std::min<std::int64_t>(time_remaining + away_seconds, kMaxOfflineSeconds);
    // A clock set back can bring the count to zero or below. Nothing is paid then, and the
    // progress is kept within one cycle.
    if (counted <= 0) return {0.0f, std::clamp<std::int32_t>(time_remaining, 0, std::max(0, t.time_to_earn - 1))};
    const std::int32_t cycle = std::max(1, t.time_to_earn);
    const auto cycles = static_cast<float>(counted / cycle);
    // Tested on the uncut sum, since counted can no longer exceed the limit. Reaching the limit
    // exactly is not capped.
    const bool capped = static_cast<std::int64_t>(time_remaining) + away_seconds > kMaxOfflineSeconds;
    return {payout(t, timesPurchased) * cycles, static_cast<std::int32_t>(counted % cycle), capped};
}

bool offerAwayPopup(float pending, std::int64_t seconds_away, std::int32_t threshold_seconds) {
    return pending > 0.0f && seconds_away > threshold_seconds;
}

std::int32_t levelsWanted(BuyAmount amount) {
    switch (amount) {
        case BuyAmount::One:
            return 1;
        case BuyAmount::Ten:
            return 10;
        case BuyAmount::Max:
            break;
    }
    // Max sets no limit by count; money or the row's level cap ends the purchase.
    return std::numeric_limits<std::int32_t>::max();
}

LevelPurchase levelsToBuy(const IncomeRowTuning& t, std::int32_t level, float money, std::int32_t wanted) {
    LevelPurchase out;
    out.money_left = money;
    std::int32_t at = std::max(0, level);
    // Each level is priced after the one before it is paid. From level 0 with 400 money, a base of
    // 100 and an increase of 0.1, it pays 100 and 110, then stops at 220 with 190 left. The level
    // cap in canBuyLevel ends the loop however much money there is.
    while (out.levels < wanted && canBuyLevel(t, at, out.money_left)) {
        const float price = upgradeCost(t, at);
        out.money_left = out.money_left - price;
        out.cost = out.cost + price;
        ++out.levels;
        ++at;
    }
    return out;
}

namespace {

// What the streams pay within the next `seconds`, in double.
double paidWithin(const std::vector<IncomeStream>& streams, std::int64_t seconds) {
    double paid = 0.0;
    for (const IncomeStream& s : streams) {
        const std::int64_t period = std::max(1, s.period);
        // Kept below a full period so that nothing is paid within 0 seconds, which the search in
        // secondsToAfford takes as its lower end.
        const std::int64_t elapsed = std::clamp<std::int64_t>(s.elapsed, 0, period - 1);
        // Only whole cycles pay: with a period of 10 and 7 elapsed, 3 seconds bring one payout and
        // 13 bring two.
        paid += static_cast<double>(s.payout) * static_cast<double>((elapsed + seconds) / period);
    }
    return paid;
}

}  // namespace

std::optional<std::int64_t> secondsToAfford(float price, float money, const std::vector<IncomeStream>& streams) {
    if (price <= money) return 0;
    const double missing = static_cast<double>(price) - static_cast<double>(money);
    double per_second = 0.0;
    double one_round = 0.0;
    for (const IncomeStream& s : streams) {
        // The negated test also drops a NaN payout, which would spoil both sums.
        if (!(s.payout > 0.0f) || !std::isfinite(s.payout)) continue;
        per_second += static_cast<double>(s.payout) / std::max(1, s.period);
        one_round += s.payout;
    }
    if (!(per_second > 0.0)) return std::nullopt;
    // Every stream pays at least its rate, less one payout, by any time: so
    // this many seconds surely cover what is missing.
    const double bound = std::ceil((missing + one_round) / per_second) + 1.0;
    // Compared as doubles before the cast, because converting a value too large for the integer
    // type is undefined.
    std::int64_t high = bound >= static_cast<double>(kLongestWaitSeconds) ? kLongestWaitSeconds
                                                                          : static_cast<std::int64_t>(bound);
    // The answer here is a ceiling and can stand for a longer wait.
    if (paidWithin(streams, high) < missing) return kLongestWaitSeconds;
    std::int64_t low = 0;  // paid within low never covers it
    // Halving works because the amount paid never falls as time grows. Missing 60, with 25 paid
    // every 10 seconds and 4 elapsed, the bound is 35 and the search ends at 26, when the third
    // payout lands.
    while (high - low > 1) {
        const std::int64_t mid = low + (high - low) / 2;
        if (paidWithin(streams, mid) >= missing) {
            high = mid;
        } else {
            low = mid;
        }
    }
    return high;
}

std::optional<double> paybackSeconds(const IncomeRowTuning& t, std::int32_t level) {
    const std::int32_t at = std::max(0, level);
    if (at >= t.amount_of_levels_needed_to_upgrade) return std::nullopt;
    // A row pays nothing before it is bought, whatever its level-0 payout.
    const double before = at == 0 ? 0.0 : payout(t, at);
    // With earnings of 10, an increase of 0.2 and a 5-second cycle, the first level adds 12 / 5 =
    // 2.4 a second, so a price of 100 pays back in about 42 seconds.
    const double added = (static_cast<double>(payout(t, at + 1)) - before) / std::max(1, t.time_to_earn);
    if (!(added > 0.0)) return std::nullopt;
    return static_cast<double>(upgradeCost(t, at)) / added;
}

int bestPayback(const std::vector<RowLevel>& rows) {
    int best = -1;
    double best_seconds = 0.0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].tuning) continue;
        const std::optional<double> s = paybackSeconds(*rows[i].tuning, rows[i].level);
        // The strict comparison leaves a tie with the earlier row.
        if (s && (best < 0 || *s < best_seconds)) {
            best = static_cast<int>(i);
            best_seconds = *s;
        }
    }
    return best;
}

std::vector<std::int64_t> apportion(std::int64_t total, const std::vector<double>& weights) {
    std::vector<std::int64_t> parts(weights.size(), 0);
    if (weights.empty()) return parts;
    double sum = 0.0;
    for (double w : weights)
        if (w > 0.0 && std::isfinite(w)) sum += w;
    if (!(sum > 0.0)) {
        // With no usable weight the first part takes everything, so the parts still add up to the
        // total.
        parts[0] = total;
        return parts;
    }
    // A rest of -1 marks a weight that is not usable; its part stays out of the order below and
    // gets no leftover unit.
    std::vector<double> rest(weights.size(), -1.0);
    std::int64_t given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const double w = weights[i];
        if (!(w > 0.0) || !std::isfinite(w)) continue;
        const double exact = static_cast<double>(total) * (w / sum);
        const auto whole = static_cast<std::int64_t>(std::floor(exact));
        parts[i] = whole;
        rest[i] = exact - static_cast<double>(whole);
        given += whole;
    }
    // What the floors left (fewer units than parts) goes to the largest
    // remainders; rounding in double never leaves more, but a surplus would
    // come back from the largest parts.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < weights.size(); ++i)
        if (rest[i] >= 0.0) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&rest](std::size_t a, std::size_t b) { return rest[a] > rest[b]; });
    // A total of 10 over weights 1, 1 and 2 floors to 2, 2 and 5; the missing unit goes to the
    // first 2.5, giving 3, 2 and 5. The order is not empty here, since a positive sum needs at
    // least one usable weight.
    for (std::size_t k = 0; given < total; ++k, ++given) ++parts[order[k % order.size()]];
    while (given > total) {
        const auto largest = std::max_element(parts.begin(), parts.end());
        --*largest;
        --given;
    }
    return parts;
}

}  // namespace clutch
