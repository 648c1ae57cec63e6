#pragma once
// The bottom bar: the three menu tabs with their icons and the glow under
// the lit one (the game manager's icons).
#include "scene/layout.h"

namespace clutch {

class GameManager;

struct BottomBar {
    SceneElement* element = nullptr;  // "BottomBar"
};
// Points `gm`'s six tab icons and the glow at the bar's.
BottomBar buildBottomBar(const BuildContext& ctx, SceneElement& canvas, GameManager& gm);

}  // namespace clutch
