// The strategies: their names, their habits and when the visiting ones come.
#include <algorithm>
#include <cmath>

#include "balance/balance.h"
#include "platform/headless_host.h"

namespace clutch::balance {

const std::vector<Strategy>& allStrategies() {
    // A strategy left out of this list cannot be chosen by name, since parseStrategy searches
    // nothing else.
    static const std::vector<Strategy> all{Strategy::Greedy,    Strategy::Casual, Strategy::TwiceDaily,
                                           Strategy::DailyHour, Strategy::Tapper, Strategy::Spender};
    return all;
}

const char* strategyName(Strategy s) {
    switch (s) {
        case Strategy::Greedy: return "greedy";
        case Strategy::Casual: return "casual";
        case Strategy::TwiceDaily: return "twice-daily";
        case Strategy::DailyHour: return "daily-hour";
        case Strategy::Tapper: return "tapper";
        case Strategy::Spender: return "spender";
    }
    return "?";
}

// Compares against strategyName, so parsing and printing cannot drift apart. The match is exact
// and case-sensitive: "twice-daily" is found, "Twice-Daily" gives nullopt.
std::optional<Strategy> parseStrategy(const std::string& name) {
    for (Strategy s : allStrategies())
        if (name == strategyName(s)) return s;
    return std::nullopt;
}

// Starts from the defaults of Habits and changes only what sets a strategy apart; Greedy keeps
// them all.
Habits habitsOf(const Options& o) {
    Habits h;
    switch (o.strategy) {
        case Strategy::Greedy: break;
        case Strategy::Casual: h.presence = Habits::Presence::Visits; break;
        case Strategy::Tapper:
            h.arena = Habits::Arena::Whole;
            h.taps_per_second = o.taps_per_second;
            break;
        case Strategy::TwiceDaily:
        case Strategy::DailyHour:
        case Strategy::Spender:
            // The three share one set of habits and differ here alone: the spender is there all
            // the time, the other two come for visits.
            h.presence = o.strategy == Strategy::Spender ? Habits::Presence::Always : Habits::Presence::Visits;
            h.arena = Habits::Arena::Part;
            h.taps_per_second = o.human_taps_per_second;
            h.touches_within_pace = true;
            h.spends_gems = true;
            h.buys_skills = true;
            break;
    }
    return h;
}

namespace {
constexpr double kHour_s = 3600.0;
// The casual player's visits follow each other by a fixed time away; the
// others' are set by the hour of the day.
bool keepsHours(Strategy s) { return s == Strategy::TwiceDaily || s == Strategy::DailyHour; }
}  // namespace

// Visit times count in seconds from this moment, so it fixes the hour of the day around which the
// later visits fall.
DateTime firstLaunch(const Options& options) {
    const DateTime first_day = HeadlessHost::Config{}.local_start;
    switch (options.strategy) {
        case Strategy::TwiceDaily: return first_day.plusSeconds(8 * 3600);
        case Strategy::DailyHour: return first_day.plusSeconds(19 * 3600);
        default: return first_day;
    }
}

VisitPlan::VisitPlan(const Options& options) : options_(options), random_(options.seed ^ 0x76697369747300ull) {}

// Draws from random_, so asking twice for the same index can give different visits; the order of
// calls is part of what a seed reproduces.
Visit VisitPlan::planned(std::int64_t index) {
    const bool twice = options_.strategy == Strategy::TwiceDaily;
    const double period_s = (twice ? 12.0 : 24.0) * kHour_s;
    Visit v;
    v.start_s = period_s * static_cast<double>(index);
    // The first visit has to start at 0, the launch itself. Later ones shift either way: twice
    // daily with a jitter of 30 minutes, visit 1 starts at 43200 s, give or take 1800.
    if (index > 0) {
        const auto jitter = static_cast<std::int32_t>(std::lround(options_.visit_jitter_minutes * 60.0));
        v.start_s += random_.range(-jitter, jitter + 1);
    }
    if (twice) {
        const auto shortest = static_cast<std::int32_t>(std::lround(options_.visit_min_minutes * 60.0));
        const auto longest = static_cast<std::int32_t>(std::lround(options_.visit_max_minutes * 60.0));
        // A longest below the shortest is raised to it, so the range is never empty.
        v.length_s = random_.range(shortest, std::max(shortest, longest) + 1);
    } else {
        v.length_s = options_.daily_minutes * 60.0;
    }
    return v;
}

Visit VisitPlan::first() {
    index_ = 0;
    if (!keepsHours(options_.strategy)) return {0.0, options_.casual_session_minutes * 60.0};
    return planned(0);
}

// Call first() before this, as it sets the index counted on from here.
Visit VisitPlan::after(double ended_at_s) {
    ++index_;
    if (!keepsHours(options_.strategy))
        return {ended_at_s + options_.casual_gap_hours * kHour_s, options_.casual_session_minutes * 60.0};
    Visit v = planned(index_);
    // A visit that ran past the next planned start pushes that start back to its own end; the
    // length stays whole, and later visits keep to their planned hours.
    v.start_s = std::max(v.start_s, ended_at_s);
    return v;
}

}  // namespace clutch::balance
