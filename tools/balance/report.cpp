// The simulator's outputs: the milestone table and the money curve.
#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "balance/balance.h"

namespace clutch::balance {

namespace {

// Milestones in a fixed order for the table: by kind, then by number.
int kindOf(const std::string& name) {
    if (name == "first hire") return 0;
    if (name.rfind("tournament ", 0) == 0) return 1;
    if (name.rfind("row ", 0) == 0) return 2;
    if (name.rfind("prestige ", 0) == 0) return 3;
    if (name.rfind("every row", 0) == 0) return 4;
    if (name.rfind("goal ", 0) == 0) return 6;
    return 5;
}
int numberIn(const std::string& name) {
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] >= '0' && name[i] <= '9') return std::stoi(name.substr(i));
    return 0;
}

// "30m", "2h", "1h30" under the time axis.
std::string axisTime(double seconds) {
    const auto minutes = std::llround(seconds / 60.0);
    if (minutes < 60) return fmt::format("{}m", minutes);
    if (minutes % 60 == 0) return fmt::format("{}h", minutes / 60);
    return fmt::format("{}h{:02}", minutes / 60, minutes % 60);
}

const char* const kColours[] = {"#e8b923", "#3fa9f5", "#e0464e", "#5bc26a"};

}  // namespace

std::string milestoneTable(const std::vector<Result>& results) {
    std::vector<std::string> names;
    for (const Result& r : results)
        for (const Milestone& m : r.milestones)
            if (std::find(names.begin(), names.end(), m.name) == names.end()) names.push_back(m.name);
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        if (kindOf(a) != kindOf(b)) return kindOf(a) < kindOf(b);
        // Goals keep the order they came in; the rest go by their number.
        return kindOf(a) != 6 && numberIn(a) < numberIn(b);
    });

    std::string out = "| milestone |";
    std::string rule = "|---|";
    for (const Result& r : results) {
        out += fmt::format(" {} |", strategyName(r.options.strategy));
        rule += "---:|";
        if (r.options.strategy == Strategy::Casual) {
            out += " casual, gap |";
            rule += "---:|";
        }
    }
    out += "\n" + rule + "\n";
    for (const std::string& name : names) {
        out += "| " + name + " |";
        for (const Result& r : results) {
            auto it = std::find_if(r.milestones.begin(), r.milestones.end(),
                                   [&](const Milestone& m) { return m.name == name; });
            out += it == r.milestones.end() ? " - |" : " " + formatDuration(it->at_s) + " |";
            if (r.options.strategy == Strategy::Casual) {
                // The gap since the milestone before it in time.
                if (it == r.milestones.end()) {
                    out += " - |";
                } else {
                    double before = 0.0;
                    for (const Milestone& m : r.milestones)
                        if (m.at_s < it->at_s) before = std::max(before, m.at_s);
                    out += " " + formatDuration(it->at_s - before) + " |";
                }
            }
        }
        out += "\n";
    }
    out += "| goals reached |";
    for (const Result& r : results) {
        const auto reached = std::count_if(r.milestones.begin(), r.milestones.end(),
                                           [](const Milestone& m) { return kindOf(m.name) == 6; });
        out += fmt::format(" {} of {} |", reached, r.goals_shown);
        if (r.options.strategy == Strategy::Casual) out += " |";
    }
    out += "\n| longest wait to buy, first session |";
    for (const Result& r : results) {
        out += fmt::format(" {} (from {}) |", formatDuration(r.longest_wait_s), formatDuration(r.longest_wait_from_s));
        if (r.options.strategy == Strategy::Casual) {
            double longest = 0.0;
            double before = 0.0;
            for (const Milestone& m : r.milestones) {
                longest = std::max(longest, m.at_s - before);
                before = m.at_s;
            }
            out += " " + formatDuration(longest) + " longest |";
        }
    }
    out += "\n| played, purchases |";
    for (const Result& r : results) {
        out += fmt::format(" {}, {} |", formatDuration(r.played_s), r.purchases);
        if (r.options.strategy == Strategy::Casual) out += " |";
    }
    out += "\n";
    return out;
}

std::string moneyCurveSvg(const std::vector<Result>& results) {
    constexpr double kWidth = 900.0;
    constexpr double kHeight = 520.0;
    constexpr double kLeft = 80.0;
    constexpr double kRight = 150.0;
    constexpr double kTop = 40.0;
    constexpr double kBottom = 50.0;
    double end_s = 3600.0;
    double top = 1e4;
    for (const Result& r : results)
        for (const Sample& s : r.curve) {
            end_s = std::max(end_s, s.at_s);
            top = std::max(top, s.money);
        }
    // From $100 up: lower balances sit on the bottom line.
    constexpr double kLowest = 2.0;
    const double decades = std::ceil(std::log10(top)) - kLowest;
    const double plot_w = kWidth - kLeft - kRight;
    const double plot_h = kHeight - kTop - kBottom;
    auto x = [&](double t) { return kLeft + plot_w * t / end_s; };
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
        const double yy = kTop + plot_h * (1.0 - d / decades);
        svg += fmt::format("<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#33353f\"/>\n",
                           kLeft, yy, kLeft + plot_w, yy);
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" fill=\"#9a9caa\" text-anchor=\"end\">$1e{}</text>\n",
                           kLeft - 8.0, yy + 4.0, d + static_cast<int>(kLowest));
    }
    double step = 600.0;
    for (double s : {600.0, 1800.0, 3600.0, 7200.0, 21600.0, 43200.0, 86400.0, 172800.0})
        if (end_s / s <= 12.0) {
            step = s;
            break;
        }
    for (double t = 0.0; t <= end_s + 1.0; t += step) {
        svg += fmt::format("<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#33353f\"/>\n", x(t),
                           kTop, x(t), kTop + plot_h);
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" fill=\"#9a9caa\" text-anchor=\"middle\">{}</text>\n", x(t),
                           kTop + plot_h + 20.0, axisTime(t));
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Result& r = results[i];
        const char* colour = kColours[i % 4];
        std::string points;
        for (const Sample& s : r.curve) points += fmt::format("{:.1f},{:.1f} ", x(s.at_s), y(s.money));
        svg +=
            fmt::format("<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"1.6\" points=\"{}\"/>\n", colour, points);
        // Prestiges as dots on the curve's time line.
        for (const Milestone& m : r.milestones)
            if (m.name.rfind("prestige ", 0) == 0) {
                double money = 1.0;
                for (const Sample& s : r.curve)
                    if (s.at_s <= m.at_s) money = s.money;
                svg += fmt::format(
                    "<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"4\" fill=\"{}\"><title>{} {}</title></circle>\n",
                    x(m.at_s), y(money), colour, m.name, formatDuration(m.at_s));
            }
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
