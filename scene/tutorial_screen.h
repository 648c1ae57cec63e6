#pragma once
// The guided first run's parts: the two pointing fingers, the locks over the
// tournaments and income menu buttons, and the talking coach popup (drawn
// under the game's own popups, so an open popup dims it and takes the taps).
#include "scene/layout.h"
#include "scene/managers.h"

namespace clutch {

class Tournaments;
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
// them. The first outcome of `tournaments` opens the income lock and moves
// the finger there; the game manager asks the tutorial before a charge.
TutorialParts buildTutorial(const BuildContext& ctx, SceneElement& root, SceneElement& canvas, SceneElement& bottom_bar,
                            SceneElement& team_menu, SceneElement& tournament_menu, const Popups& popups,
                            Tournaments& tournaments, const Managers& managers);

}  // namespace clutch
