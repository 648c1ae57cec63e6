#include "scene/goals_entry.h"

#include <algorithm>

namespace clutch {

using namespace layout;

GoalsEntry goalsEntry(SceneElement& parent, const char* name, Vec3 at, float icon_size) {
    SceneElement& entry = node(parent, name, at);
    sprite(entry, sprites::kGoals, sprites::kGoalsButton, {icon_size, icon_size});
    // A whole finger, however small the medal.
    const float hit = std::max(3.2f, icon_size + 1.0f);
    TouchButton& b = button(entry, {hit, hit});
    // On the medal's top right, clear of what stands beside it.
    SceneElement& badge = node(entry, "badge", {icon_size * 0.35f, icon_size * 0.4f, 0.0f}, false);
    sprite(badge, sprites::kGoals, sprites::kGoalBadge, {1.45f, 1.45f});
    TextLabel& count = labelNode(badge, "count_text", {0.0f, 0.02f, 0.0f}, "", 34.0f, kInk);
    count.setRoom(1.3f);
    return {b, badge, count};
}

}  // namespace clutch
