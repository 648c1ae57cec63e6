#pragma once
// The header: money, money per second and gems (the game manager's labels),
// and the 2x button with its countdown.
#include "scene/layout.h"

namespace clutch {

class ClockCountDown;
class GameManager;
class TouchButton;

struct Header {
    SceneElement* element = nullptr;   // "Header"
    SceneElement* gem_icon = nullptr;  // where earned gems fly to
    ClockCountDown* multiplier = nullptr;
    TouchButton* settings_button = nullptr;  // opens the settings popup
};
// Points `gm`'s money, per-second and gem labels at the header's.
Header buildHeader(SceneElement& canvas, GameManager& gm);

}  // namespace clutch
