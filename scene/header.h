#pragma once
// The header: money, money per second and gems (the game manager's labels),
// and the 2x button with its countdown.
#include <optional>

#include "scene/goals_entry.h"
#include "scene/layout.h"
#include "scene/managers.h"

namespace clutch {

class ClockCountDown;
class TouchButton;

struct Header {
    SceneElement* element = nullptr;   // "Header"
    SceneElement* gem_icon = nullptr;  // where earned gems fly to
    ClockCountDown* multiplier = nullptr;
    TouchButton* settings_button = nullptr;  // opens the settings popup
    // The goals, at the top left; its badge shows while one waits to be
    // collected (the goals' builder opens the popup from it).
    std::optional<GoalsEntry> goals;
};
// Points the game manager's money, per-second and gem labels at the
// header's and the effects' gem flights at its gem; the free 2x reward
// starts its clock.
Header buildHeader(SceneElement& canvas, const Managers& managers);

}  // namespace clutch
