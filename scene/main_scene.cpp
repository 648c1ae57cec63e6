#include "scene/main_scene.h"

namespace clutch {

std::unique_ptr<Scene> buildMainScene(const Services& services) {
    auto scene = std::make_unique<Scene>("main", services);
    return scene;
}

}  // namespace clutch
