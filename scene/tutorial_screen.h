#pragma once
// The guided first run's parts: the two pointing fingers, the locks over the
// tournaments and income menu buttons, and the talking coach popup (drawn
// under the game's own popups, so an open popup dims it and takes the taps).
#include "scene/layout.h"

namespace clutch {

class Tutorial;
struct Popups;

struct TutorialParts {
    SceneElement* element = nullptr;  // "Tutorial": its routines run here
    Tutorial* tutorial = nullptr;
    SceneElement* tournamentLock = nullptr;
    SceneElement* residualIncomeLock = nullptr;
};

// `root` gets the tutorial's element; the fingers go to the end of `canvas`
// and of the popup layer; the locks onto the bottom bar's tabs. The screens'
// controls the steps point at are bound here, by the names the design gives
// them.
TutorialParts buildTutorial(const BuildContext& ctx, SceneElement& root, SceneElement& canvas, SceneElement& bottom_bar,
                            SceneElement& team_menu, SceneElement& tournament_menu, const Popups& popups);

}  // namespace clutch
