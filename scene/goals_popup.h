#pragma once
// The goals popup and the goals' keeper: a scrolled list of every goal of
// content/goals.json, grouped by what it counts, opened from the header's
// goals button and from the statistics popup.
#include <vector>

#include "core/goals.h"
#include "scene/content.h"
#include "scene/goals_entry.h"
#include "scene/layout.h"

namespace clutch {

class GoalTracker;
class GoalsScreen;
class PopupsControl;

struct GoalsPopup {
    SceneElement* popup = nullptr;  // "goals_popup"
    GoalTracker* tracker = nullptr;
    GoalsScreen* screen = nullptr;
};
// The keeper goes on the managers' element (`keeper_parent`: it runs while
// the popup is closed), the popup under the popups' parent; the controller
// opens it from every entry.
GoalsPopup buildGoalsPopup(const BuildContext& ctx, SceneElement& keeper_parent, SceneElement& popups_parent,
                           const std::vector<GoalDefinition>& goals, const GoalWorld& world,
                           const std::vector<TournamentContent>& tournaments, PopupsControl& pc,
                           const std::vector<GoalsEntry>& entries);

}  // namespace clutch
