// The simulator's outputs: the milestone table and the money curve.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "balance/balance.h"

namespace clutch::balance {

namespace {

// "30m", "2h", "1h30", "5d", "1d12h" under the time axis.
std::string axisTime(double seconds) {
    // Ticks come from axisStep, whose steps are whole minutes, so rounding loses nothing here.
    const auto minutes = std::llround(seconds / 60.0);
    constexpr long long kDay = 24 * 60;
    if (minutes < 60) return fmt::format("{}m", minutes);
    if (minutes >= kDay) {
        if (minutes % kDay == 0) return fmt::format("{}d", minutes / kDay);
        // The leftover minutes are dropped. A run long enough to have a tick at a day or later
        // gets steps of two hours or more, so such ticks fall on whole hours: 2160 minutes gives
        // 1d12h.
        return fmt::format("{}d{}h", minutes / kDay, (minutes % kDay) / 60);
    }
    if (minutes % 60 == 0) return fmt::format("{}h", minutes / 60);
    return fmt::format("{}h{:02}", minutes / 60, minutes % 60);
}

// A natural step of time with at most twelve of them in the run.
double axisStep(double end_s) {
    // The steps must stay in rising order, because the first one that fits wins and is therefore
    // the finest. A run of 3600 s fails at 60 and 120 (60 and 30 steps) and takes 300, which gives
    // exactly 12.
    for (double s : {60.0, 120.0, 300.0, 600.0, 1800.0, 3600.0, 7200.0, 21600.0, 43200.0, 86400.0, 172800.0,
                     432000.0, 604800.0})
        if (end_s / s <= 12.0) return s;
    // Past twelve weeks the step is a whole number of weeks, rounded up so that twelve still cover
    // the run. 100 days is 8640000 s, or 1.19 weeks a step, so it becomes two weeks.
    return std::ceil(end_s / 12.0 / 604800.0) * 604800.0;
}

const char* const kColours[] = {"#e8b923", "#3fa9f5", "#e0464e", "#5bc26a", "#b07ce8", "#f08a3c"};
constexpr std::size_t kColourCount = sizeof(kColours) / sizeof(kColours[0]);

// The name is the key across runs, and null means this run never got there. The pointer reaches
// into r.milestones and is good only while that vector is unchanged.
const Milestone* find(const Result& r, const std::string& name) {
    for (const Milestone& m : r.milestones)
        if (m.name == name) return &m;
    return nullptr;
}

std::string goalsLine(const Result& r) {
    if (r.goals_shown == 0) return "none in the game";
    std::int32_t reached = 0;
    for (const Milestone& m : r.milestones) reached += m.kind == MilestoneKind::Goal ? 1 : 0;
    return fmt::format("{} of {}", reached, r.goals_shown);
}

// With no milestones the gap is the whole run, from 0s to the end.
std::string gapLine(const Result& r) {
    const Gap g = longestGap(r);
    if (g.to_end) return fmt::format("{} (from {} to the end)", formatDuration(g.length_s), formatDuration(g.from_s));
    return fmt::format("{} (from {} to {})", formatDuration(g.length_s), formatDuration(g.from_s),
                       formatDuration(g.to_s));
}

std::string waitLine(const Result& r) {
    return fmt::format("{} (from {})", formatDuration(r.longest_wait_s), formatDuration(r.longest_wait_from_s));
}

// Session adds a key only when it has something to count, so a missing key means zero. A key spelt
// differently from the one Session writes would also read as zero, without any error.
std::int64_t tallyOf(const Result& r, const char* what) {
    auto it = r.tally.find(what);
    return it == r.tally.end() ? 0 : it->second;
}

// "38 earned, 36 spent (12 time skip, 2 instant cash)".
std::string gemsLine(const Result& r) {
    std::string uses;
    // Uses with a zero count are left out, and the separator depends on what was already written,
    // so the list never opens with a comma.
    for (const char* use : {"time skip", "bonus chance", "instant cash", "2x for gems"})
        if (const std::int64_t n = tallyOf(r, use)) uses += fmt::format("{}{} {}", uses.empty() ? "" : ", ", n, use);
    std::string line = fmt::format("{} earned, {} spent", r.gems_earned, r.gems_spent);
    return uses.empty() ? line : line + " (" + uses + ")";
}

std::string arenaLine(const Result& r) {
    return fmt::format("{} taps, {} coin and {} bubble touches; {} skill levels bought, {} fired", tallyOf(r, "arena tap"),
                       tallyOf(r, "coin touched"), tallyOf(r, "bubble touched"), tallyOf(r, "skill level bought"),
                       tallyOf(r, "skill fired"));
}

}  // namespace

std::string formatDuration(double seconds) {
    // Rounding comes before the split into units, so 59.6 becomes 60 and prints as 1m 00s, not
    // 60s. Negative input prints as 0s.
    const auto s = static_cast<std::int64_t>(std::llround(std::max(0.0, seconds)));
    if (s < 60) return fmt::format("{}s", s);
    if (s < 3600) return fmt::format("{}m {:02}s", s / 60, s % 60);
    if (s < 86400) return fmt::format("{}h {:02}m", s / 3600, (s % 3600) / 60);
    // From an hour up the smaller remainder is cut off, not rounded: 90061 s prints as 1d 01h 01m.
    return fmt::format("{}d {:02}h {:02}m", s / 86400, (s % 86400) / 3600, (s % 3600) / 60);
}

// Works on a sorted copy of the times and counts the stretch before the first milestone too.
// Milestones at 10 and 50 in a run of 120 s give gaps of 10, 40 and 70, so the last one wins and
// is marked to_end. The comparison is strict, so the earliest of equal gaps is kept.
Gap longestGap(const Result& r) {
    std::vector<double> times;
    for (const Milestone& m : r.milestones) times.push_back(m.at_s);
    std::sort(times.begin(), times.end());
    Gap best;
    double before = 0.0;
    for (double t : times) {
        if (t - before > best.length_s) best = {t - before, before, t, false};
        before = t;
    }
    if (r.played_s - before > best.length_s) best = {r.played_s - before, before, r.played_s, true};
    return best;
}

std::string overviewTable(const std::vector<Result>& results) {
    // One row for each distinct name over all the runs. The pointers reach into results, which
    // must outlive the loop below.
    std::vector<const Milestone*> rows;
    for (const Result& r : results)
        for (const Milestone& m : r.milestones)
            if (std::none_of(rows.begin(), rows.end(), [&](const Milestone* x) { return x->name == m.name; }))
                rows.push_back(&m);
    // Runs meet milestones in different orders, so rows are ordered by kind and then number. The
    // stable sort keeps ties in the order they were first met.
    std::stable_sort(rows.begin(), rows.end(), [](const Milestone* a, const Milestone* b) {
        if (a->kind != b->kind) return a->kind < b->kind;
        return a->number < b->number;
    });
    std::string out = "| milestone |";
    std::string rule = "|---|";
    for (const Result& r : results) {
        out += fmt::format(" {} |", strategyName(r.options.strategy));
        rule += "---:|";
    }
    out += "\n" + rule + "\n";
    for (const Milestone* row : rows) {
        out += "| " + row->name + " |";
        for (const Result& r : results) {
            const Milestone* m = find(r, row->name);
            out += fmt::format(" {} |", m ? formatDuration(m->at_s) : "-");
        }
        out += "\n";
    }
    // The cell is a plain function pointer, so the lambdas passed in must not capture anything.
    auto line = [&](const char* title, std::string (*cell)(const Result&)) {
        out += fmt::format("| {} |", title);
        for (const Result& r : results) out += fmt::format(" {} |", cell(r));
        out += "\n";
    };
    line("goals reached", [](const Result& r) { return r.goals_shown > 0 ? goalsLine(r) : std::string("-"); });
    line("longest wait to buy, first session", waitLine);
    line("played, purchases", [](const Result& r) { return fmt::format("{}, {}", formatDuration(r.played_s), r.purchases); });
    line("gems", gemsLine);
    line("longest gap between milestones", gapLine);
    return out;
}

std::string strategyTable(const Result& r) {
    // Decides the header and the extra cell in each milestone row together, since both must have
    // the same columns.
    const bool goals = r.goals_shown > 0;
    std::string out = goals ? "| milestone | at | gap | goals reached |\n|---|---:|---:|---:|\n"
                            : "| milestone | at | gap |\n|---|---:|---:|\n";
    double before = 0.0;
    for (const Milestone& m : r.milestones) {
        out += fmt::format("| {} | {} | {} |", m.name, formatDuration(m.at_s), formatDuration(m.at_s - before));
        if (goals) out += fmt::format(" {} |", m.goals_reached);
        out += "\n";
        // The maximum keeps the reference time from moving backwards if a milestone is listed
        // after a later one.
        before = std::max(before, m.at_s);
    }
    const char* tail = goals ? " | |\n" : " |\n";
    out += "| longest wait to buy, first session | " + waitLine(r) + tail;
    out += fmt::format("| played, purchases | {}, {}", formatDuration(r.played_s), r.purchases) + tail;
    out += "| gems | " + gemsLine(r) + tail;
    if (habitsOf(r.options).arena != Habits::Arena::Never) out += "| arena | " + arenaLine(r) + tail;
    out += "| goals reached | " + goalsLine(r) + tail;
    out += "| longest gap between milestones | " + gapLine(r) + tail;
    return out;
}

std::string moneyCurveSvg(const std::vector<Result>& results) {
    constexpr double kWidth = 900.0;
    constexpr double kHeight = 520.0;
    constexpr double kLeft = 80.0;
    constexpr double kRight = 150.0;
    constexpr double kTop = 40.0;
    constexpr double kBottom = 50.0;
    // The starting values of an hour and $10000 keep both axes from having zero length, even with
    // no results or empty curves: the money axis spans at least two decades.
    double end_s = 3600.0;
    double top = 1e4;
    for (const Result& r : results)
        for (const Sample& s : r.curve) {
            end_s = std::max(end_s, s.at_s);
            top = std::max(top, s.money);
        }
    // From $100 up: lower balances sit on the bottom line.
    constexpr double kLowest = 2.0;
    // A top of $3200000 has a logarithm of about 6.5, rounded up to 7, which leaves 5 decades
    // above $100.
    const double decades = std::ceil(std::log10(top)) - kLowest;
    const double plot_w = kWidth - kLeft - kRight;
    const double plot_h = kHeight - kTop - kBottom;
    auto x = [&](double t) { return kLeft + plot_w * t / end_s; };
    // SVG's y grows downwards, hence the 1 minus. With 5 decades, $10000 is 2 decades up, so y is
    // 40 + 430 * 0.6 = 298.
    auto y = [&](double money) {
        const double d = std::log10(std::max(100.0, money)) - kLowest;
        return kTop + plot_h * (1.0 - d / decades);
    };

    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
        "font-family=\"sans-serif\" font-size=\"13\">\n"
        "<rect width=\"{0}\" height=\"{1}\" fill=\"#15161c\"/>\n"
        "<text x=\"{2}\" y=\"24\" fill=\"#f2f2f2\" font-size=\"16\">Money on hand (log scale) over play time, "
        "seed {3}; dots are prestiges</text>\n",
        kWidth, kHeight, kLeft, results.empty() ? 0 : results.front().options.seed);
    // Grid: a line a decade, a line at each natural step of time.
    for (int d = 0; d <= static_cast<int>(decades); ++d) {
        // The same mapping as y(), with d already counted from the lowest decade. The division is
        // not an integer one because decades is a double.
        const double yy = kTop + plot_h * (1.0 - d / decades);
        svg += fmt::format("<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#33353f\"/>\n",
                           kLeft, yy, kLeft + plot_w, yy);
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" fill=\"#9a9caa\" text-anchor=\"end\">$1e{}</text>\n",
                           kLeft - 8.0, yy + 4.0, d + static_cast<int>(kLowest));
    }
    const double step = axisStep(end_s);
    // The extra second still draws the last tick when the run ends just short of it: 3599.5 s gets
    // a line at 3600.
    for (double t = 0.0; t <= end_s + 1.0; t += step) {
        svg += fmt::format("<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#33353f\"/>\n", x(t),
                           kTop, x(t), kTop + plot_h);
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" fill=\"#9a9caa\" text-anchor=\"middle\">{}</text>\n", x(t),
                           kTop + plot_h + 20.0, axisTime(t));
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Result& r = results[i];
        // The curve, its dots and its legend entry share this colour. A seventh run starts again
        // at the first.
        const char* colour = kColours[i % kColourCount];
        std::string points;
        for (const Sample& s : r.curve) points += fmt::format("{:.1f},{:.1f} ", x(s.at_s), y(s.money));
        svg +=
            fmt::format("<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"1.6\" points=\"{}\"/>\n", colour, points);
        // Prestiges as dots on the curve's time line.
        for (const Milestone& m : r.milestones)
            if (m.name.rfind("prestige ", 0) == 0) {
                // The dot takes the balance of the last sample at or before the prestige, which
                // relies on the curve being in time order. Without such a sample, the 1.0 is
                // lifted to $100 by y() and lands on the bottom line.
                double money = 1.0;
                for (const Sample& s : r.curve)
                    if (s.at_s <= m.at_s) money = s.money;
                svg += fmt::format(
                    "<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"4\" fill=\"{}\"><title>{} {}</title></circle>\n",
                    x(m.at_s), y(money), colour, m.name, formatDuration(m.at_s));
            }
        // Legend entries sit in the right margin, 22 units apart: 60, 82, 104 and so on.
        const double ly = kTop + 20.0 + 22.0 * static_cast<double>(i);
        svg += fmt::format(
            "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"{}\" stroke-width=\"3\"/>\n",
            kWidth - kRight + 15.0, ly, kWidth - kRight + 40.0, ly, colour);
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" fill=\"#f2f2f2\">{}</text>\n", kWidth - kRight + 46.0,
                           ly + 4.0, strategyName(r.options.strategy));
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace clutch::balance
