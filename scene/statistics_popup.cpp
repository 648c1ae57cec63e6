/*
 * Builds the statistics popup: a column of named figures, then a table with one line of wins and
 * losses per tournament. The value labels are created empty and their pointers are stored in the
 * StatisticsScreen component on the popup, which is how the numbers reach them. Heights run
 * downwards from the title, and the table takes what is left of the panel, closing up its lines
 * when there are many. At the end the popup is registered with the PopupsControl and the opener
 * button is wired to it.
 */
#include "scene/statistics_popup.h"

#include <algorithm>

#include "platform/hit_test.h"
#include "ui/popups_control.h"
#include "ui/statistics_screen.h"

namespace clutch {

using namespace layout;

namespace {

constexpr float kPanelWidth = 24.0f;
constexpr float kPanelHeight = 42.0f;
constexpr float kTitleY = 19.0f;
constexpr float kLeftX = -10.4f;
constexpr float kRightX = 10.4f;
// The tournament table's two number columns (right edges).
constexpr float kWinsX = 5.6f;
// The right edges are 4.8 apart and each column has 4.6 of room, which leaves 0.2 between wins and
// losses.
constexpr float kLossesX = 10.4f;
// A figure's name, from the left edge; its value has the rest.
constexpr float kNameRoom = 12.6f;
// A number column's width.
constexpr float kColumnRoom = 4.6f;

// A line: its name at the left, its figure at the right.
TextLabel& figureLine(const BuildContext& ctx, SceneElement& popup, const char* name, float y, const char* title) {
    SceneElement& line = node(popup, name, {0.0f, y, 0.0f});
    labelNode(line, "label_text", {kLeftX, 0.0f, 0.0f}, ctx.term(title), 40.0f, kMuted, TextAlign::Left)
        .setRoom(kNameRoom);
    TextLabel& value = labelNode(line, "value_text", {kRightX, 0.0f, 0.0f}, "", 40.0f, kInk, TextAlign::Right);
    // The value gets what the name leaves: 20.8 - 12.6 - 0.4 = 7.8. The name ends at 2.2 and the
    // value can start at 2.6.
    value.setRoom(kRightX - kLeftX - kNameRoom - 0.4f);
    return value;
}

}  // namespace

StatisticsPopup buildStatisticsPopup(const BuildContext& ctx, SceneElement& parent,
                                     const std::vector<TournamentContent>& tournaments, PopupsControl& pc,
                                     TouchButton& opener) {
    StatisticsPopup out;
    SceneElement& popup =
        titledPanelPopup(ctx, parent, "statistics_popup", {kPanelWidth, kPanelHeight}, kTitleY, "stats_title");
    out.popup = &popup;
    out.goals.emplace(goalsEntry(popup, "goals_btn", {-9.6f, kTitleY, 0.0f}, 2.6f));

    auto& screen = popup.addComponent<StatisticsScreen>();
    out.screen = &screen;
    // Below the panel's title band.
    float y = 16.0f;
    const float step = 1.7f;
    screen.moneyEarnedText = &figureLine(ctx, popup, "money_earned", y, "stats_money_earned");
    // From here each y -= step moves down first and passes the new height, so the order of the
    // calls is the order on screen: 16.0, 14.3, 12.6 and so on to 4.1.
    screen.timePlayedText = &figureLine(ctx, popup, "time_played", y -= step, "stats_time_played");
    screen.sessionsText = &figureLine(ctx, popup, "sessions", y -= step, "stats_sessions");
    screen.bestStreakText = &figureLine(ctx, popup, "best_streak", y -= step, "stats_best_streak");
    screen.prestigesText = &figureLine(ctx, popup, "prestiges", y -= step, "stats_prestiges");
    screen.gemsEarnedText = &figureLine(ctx, popup, "gems_earned", y -= step, "stats_gems_earned");
    screen.gemsSpentText = &figureLine(ctx, popup, "gems_spent", y -= step, "stats_gems_spent");
    screen.playersHiredText = &figureLine(ctx, popup, "players_hired", y -= step, "stats_players_hired");

    // The tournaments: a heading, then one line each.
    const float table_y = y - 2.3f;
    SceneElement& table = node(popup, "tournament_table", {0.0f, table_y, 0.0f});
    solid(node(table, "rule", {0.0f, 0.9f, 0.0f}), {kRightX - kLeftX, 0.08f}, Color::fromBytes(54, 58, 115));
    labelNode(table, "heading_text", {kLeftX, 0.0f, 0.0f}, ctx.term("stats_tournaments"), 40.0f, kInk,
              TextAlign::Left)
        .setRoom(kWinsX - kColumnRoom - kLeftX - 0.2f);
    labelNode(table, "wins_heading_text", {kWinsX, 0.0f, 0.0f}, ctx.term("stats_won"), 34.0f, kMint,
              TextAlign::Right)
        .setRoom(kColumnRoom);
    labelNode(table, "losses_heading_text", {kLossesX, 0.0f, 0.0f}, ctx.term("stats_lost"), 34.0f, kMuted,
              TextAlign::Right)
        .setRoom(kColumnRoom);
    // One line each down to the panel's bottom margin, closer together
    // for a longer table.
    const float first_line = -1.7f;
    // Measured from the table's own origin, as the lines are its children: with table_y at 1.8
    // this is -21.0 + 1.2 - 1.8 = -21.6.
    const float lowest_line = -kPanelHeight * 0.5f + 1.2f - table_y;
    const std::size_t count = tournaments.size();
    // The span of 19.9 holds fourteen lines at the full 1.5; fifteen get 19.9 / 14, about 1.42.
    // With one line or none the division is skipped, since count - 1 would be zero or wrap around.
    const float row_step =
        count > 1 ? std::min(1.5f, (first_line - lowest_line) / static_cast<float>(count - 1)) : 1.5f;
    for (std::size_t i = 0; i < count; ++i) {
        SceneElement& row =
            node(table, "TournamentLine" + std::to_string(i), {0.0f, first_line - row_step * static_cast<float>(i), 0.0f});
        labelNode(row, "name_text", {kLeftX, 0.0f, 0.0f}, ctx.term(tournaments[i].name), 34.0f, kMuted,
                  TextAlign::Left)
            .setRoom(kWinsX - kColumnRoom - kLeftX - 0.2f);
        StatisticsScreen::TournamentLine line;
        line.wins = &labelNode(row, "wins_text", {kWinsX, 0.0f, 0.0f}, "", 34.0f, kInk, TextAlign::Right);
        line.wins->setRoom(kColumnRoom);
        line.losses = &labelNode(row, "losses_text", {kLossesX, 0.0f, 0.0f}, "", 34.0f, kInk, TextAlign::Right);
        line.losses->setRoom(kColumnRoom);
        // Lines are added in the order of tournaments, so index i here has to stand for tournament
        // i when the numbers are filled in.
        screen.tournamentLines.push_back(line);
    }
    pc.statistics_popup = &popup;
    // The handler keeps a reference to the PopupsControl, which has to outlive the opener button.
    opener.subscribe(ButtonEvent::Clicked, [&pc] { pc.TurnOnStatisticsPopup(); });
    return out;
}

}  // namespace clutch
