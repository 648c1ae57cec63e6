#pragma once
// The scene the application opens on: the loading screen (the game's name,
// the bar and the percentage) and, on the very first launch, the consent
// screen. It loads the main scene in the background and switches to it;
// its look stays over the main scene's first frames and fades out.
#include <memory>
#include <vector>

#include "platform/scene.h"
#include "platform/scene_director.h"

namespace clutch {

inline constexpr const char* kLoadingSceneName = "loading";
inline constexpr const char* kMainSceneName = "main";

std::unique_ptr<Scene> buildLoadingScene(const Services& services);

// The application's scenes: the loading scene first (where a launch
// starts), then the main scene it loads.
std::vector<SceneDirector::Entry> applicationScenes();

}  // namespace clutch
