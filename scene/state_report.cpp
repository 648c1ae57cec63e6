#include "scene/state_report.h"

#include "platform/scene.h"

namespace clutch {

nlohmann::json describeState(Scene& scene) {
    nlohmann::json out = nlohmann::json::object();
    out["scene"] = scene.name();
    out["frame"] = scene.frameCount();
    return out;
}

}  // namespace clutch
