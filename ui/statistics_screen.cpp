/*
 * Fills the statistics labels from the saved figures, cutting large counts to one decimal. Showing
 * the screen writes them at once and starts a repeating one-second refresh, which hiding cancels.
 */
#include "ui/statistics_screen.h"

#include <cmath>

#include <fmt/format.h>

#include "core/number_text.h"
#include "core/statistics.h"
#include "platform/localizer.h"
#include "platform/scene.h"
#include "platform/text_label.h"

namespace clutch {
namespace {

// A count in full up to 99,999, then short ("123.4K", "2.1B") so that any
// count keeps to its column.
std::string countText(std::int32_t n) {
    if (n < 100000) return formatN0(n);
    const struct {
        double at;
        const char* suffix;
    } steps[] = {{1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
    // Largest step first, so 2,100,000 matches M before K. The floor cuts to one decimal instead
    // of rounding: 999,999 gives 999.9K, where rounding would print 1000.0K.
    for (const auto& s : steps)
        if (n >= s.at) return fmt::format("{:.1f}{}", std::floor(n / s.at * 10.0) / 10.0, s.suffix);
    return formatN0(n);
}

void show(TextLabel* label, const std::string& text) {
    if (label) label->setText(text);
}

}  // namespace

void StatisticsScreen::onShown() {
    Refresh();
    // Clears a refresh still pending under this name before scheduling again.
    cancelScheduled("RefreshStatistics");
    schedule("RefreshStatistics", 1.0, 1.0, [this] { Refresh(); });
}

void StatisticsScreen::onHidden() { cancelScheduled("RefreshStatistics"); }

void StatisticsScreen::Refresh() {
    const Services& services = scene().services();
    // The line count is passed in because the loop below indexes f.tournaments by line, so the
    // reading must hold at least that many entries.
    const StatisticsFigures f =
        statistics::Read(*services.prefs, static_cast<std::int32_t>(tournamentLines.size()));
    const NumberText money;
    show(moneyEarnedText, money.FormatNumbertoText(f.money_earned));
    show(timePlayedText, statistics::PlayTimeText(f.seconds_played, services.localizer));
    show(sessionsText, countText(f.sessions));
    show(bestStreakText, countText(f.best_win_streak));
    show(prestigesText, countText(f.prestiges));
    show(gemsEarnedText, countText(f.gems_earned));
    show(gemsSpentText, countText(f.gems_spent));
    show(playersHiredText, countText(f.players_hired));
    for (std::size_t i = 0; i < tournamentLines.size(); ++i) {
        show(tournamentLines[i].wins, countText(f.tournaments[i].wins));
        show(tournamentLines[i].losses, countText(f.tournaments[i].losses));
    }
}

}  // namespace clutch
