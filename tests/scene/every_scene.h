#pragma once
// Each scene a launch knows, built whole on a headless host as the game
// builds it, handed to `check` with its name: for tests that hold every
// screen to a rule.
#include <functional>
#include <memory>
#include <string>

#include "platform/headless_host.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "scene/loading_scene.h"

namespace clutch::testing_scenes {

inline void forEveryScene(const std::function<void(const std::string& name, Scene& scene)>& check) {
    Log::setEcho(false);
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), applicationScenes());
    for (const SceneDirector::Entry& entry : applicationScenes()) {
        SceneBuild build = entry.build(host.services());
        for (const auto& stage : build.stages) stage();
        const std::unique_ptr<Scene> scene = build.build();
        check(entry.name, *scene);
    }
}

}  // namespace clutch::testing_scenes
