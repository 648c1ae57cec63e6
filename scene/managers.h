#pragma once
// The managers' element, first in the tree so they register before anything
// asks for them, and the cameras of the three layers.
#include "scene/layout.h"

namespace clutch {

class AdManager;
class AnalyticsManager;
class AttributionSetup;
class AudioManager;
class GameManager;
class PlayAnimations;
class PopupsControl;
class PushManager;

// Fills the game manager's hooks into the sound and the arena's controller,
// and the save-transfer notice's into the popups.
struct Managers {
    SceneElement* element = nullptr;  // "Managers": the store's manager joins it
    GameManager* game = nullptr;
    AudioManager* audio = nullptr;
    PopupsControl* popups = nullptr;
    PlayAnimations* effects = nullptr;
    AdManager* ads = nullptr;
    PushManager* push = nullptr;
    AnalyticsManager* analytics = nullptr;
    AttributionSetup* attribution = nullptr;
};
Managers buildManagers(SceneElement& root);

// Every layer's camera shows 27 x 48 world units; the popup controller
// shows and hides the arena's, the popups' and the blur; the notices'
// stays on.
struct Cameras {
    SceneElement* menus = nullptr;
    SceneElement* arena = nullptr;   // shown with the arena
    SceneElement* popups = nullptr;  // shown with a popup
    SceneElement* blur = nullptr;
    SceneElement* notices = nullptr;  // always shown: the milestone banner
};
Cameras buildCameras(SceneElement& root, PopupsControl& popups);

}  // namespace clutch
