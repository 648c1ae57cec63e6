#pragma once
// The statistics popup: the player's history, a figure per line, and each
// tournament's wins and losses.
#include <string>
#include <vector>

#include "scene/layout.h"

namespace clutch {

class StatisticsScreen;

struct StatisticsPopup {
    SceneElement* popup = nullptr;  // "statistics_popup"
    StatisticsScreen* screen = nullptr;
};
// `tournament_names` are the list's name terms, in its order.
StatisticsPopup buildStatisticsPopup(const BuildContext& ctx, SceneElement& parent,
                                     const std::vector<std::string>& tournament_names);

}  // namespace clutch
