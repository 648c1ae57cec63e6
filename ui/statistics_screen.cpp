#include "ui/statistics_screen.h"

#include <fmt/format.h>

#include "core/number_text.h"
#include "core/statistics.h"
#include "platform/localizer.h"
#include "platform/scene.h"
#include "platform/text_label.h"

namespace clutch {
namespace {

void show(TextLabel* label, const std::string& text) {
    if (label) label->setText(text);
}

}  // namespace

void StatisticsScreen::remapReferences(const CloneMap& map) {
    for (TextLabel** l : {&moneyEarnedText, &timePlayedText, &sessionsText, &bestStreakText, &prestigesText,
                          &gemsEarnedText, &gemsSpentText, &playersHiredText})
        remapComponent(*l, map);
    for (TournamentLine& line : tournamentLines) {
        remapComponent(line.wins, map);
        remapComponent(line.losses, map);
    }
}

void StatisticsScreen::onShown() {
    Refresh();
    cancelScheduled("RefreshStatistics");
    schedule("RefreshStatistics", 1.0, 1.0, [this] { Refresh(); });
}

void StatisticsScreen::onHidden() { cancelScheduled("RefreshStatistics"); }

void StatisticsScreen::Refresh() {
    const Services& services = scene().services();
    const StatisticsFigures f =
        statistics::Read(*services.prefs, static_cast<std::int32_t>(tournamentLines.size()));
    const NumberText money;
    show(moneyEarnedText, money.FormatNumbertoText(f.money_earned));
    show(timePlayedText, statistics::PlayTimeText(f.seconds_played, services.localizer));
    show(sessionsText, formatN0(f.sessions));
    // The best, and the run under way when it is a shorter one.
    show(bestStreakText, f.win_streak > 0 && f.win_streak < f.best_win_streak ? fmt::format("{} ({} {})", formatN0(f.best_win_streak),
                                                        term(services.localizer, "stats_streak_now"),
                                                        formatN0(f.win_streak))
                                          : formatN0(f.best_win_streak));
    show(prestigesText, formatN0(f.prestiges));
    show(gemsEarnedText, formatN0(f.gems_earned));
    show(gemsSpentText, formatN0(f.gems_spent));
    show(playersHiredText, formatN0(f.players_hired));
    for (std::size_t i = 0; i < tournamentLines.size(); ++i) {
        show(tournamentLines[i].wins, formatN0(f.tournaments[i].wins));
        show(tournamentLines[i].losses, formatN0(f.tournaments[i].losses));
    }
}

}  // namespace clutch
