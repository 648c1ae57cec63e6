#pragma once
// A way in to the goals: the medal button and the badge that counts the
// goals waiting to be collected (the header's and the statistics popup's).
#include "scene/layout.h"

namespace clutch {

struct GoalsEntry {
    TouchButton& button;
    SceneElement& badge;
    TextLabel& badge_count;
};
// The medal `icon_size` units wide at `at` under `parent`, a finger's hit
// around it, its badge hidden until the goals' keeper shows it.
GoalsEntry goalsEntry(SceneElement& parent, const char* name, Vec3 at, float icon_size);

}  // namespace clutch
