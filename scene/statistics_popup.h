#pragma once
// The statistics popup: the player's history, a figure per line, and each
// tournament's wins and losses.
#include <optional>
#include <string>
#include <vector>

#include "scene/content.h"
#include "scene/goals_entry.h"
#include "scene/layout.h"

namespace clutch {

class PopupsControl;
class StatisticsScreen;

struct StatisticsPopup {
    SceneElement* popup = nullptr;  // "statistics_popup"
    StatisticsScreen* screen = nullptr;
    // The goals, across the title band from the close button, with the
    // header's badge (the goals' builder opens them from it).
    std::optional<GoalsEntry> goals;
};
// A line of wins and losses for each of `tournaments`, in the list's order.
// The controller opens it, from the settings popup's `opener`.
StatisticsPopup buildStatisticsPopup(const BuildContext& ctx, SceneElement& parent,
                                     const std::vector<TournamentContent>& tournaments, PopupsControl& pc,
                                     TouchButton& opener);

}  // namespace clutch
