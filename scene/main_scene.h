#pragma once
// Builds the game's main scene from the content files.
#include <memory>

#include "platform/scene.h"

namespace clutch {

std::unique_ptr<Scene> buildMainScene(const Services& services);

}  // namespace clutch
