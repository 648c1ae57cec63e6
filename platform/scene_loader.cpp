#include "platform/scene_loader.h"

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/scene.h"

namespace clutch {

SceneLoader::SceneLoader() = default;
SceneLoader::~SceneLoader() = default;

bool SceneLoader::begin(std::string name, Factory factory) {
    if (isLoading()) {
        Log::write(fmt::format("Scene \"{}\" was not loaded: scene \"{}\" is still loading.", name, name_));
        return false;
    }
    if (!factory) {
        Log::write(fmt::format("Scene \"{}\" was not loaded: nothing was given to build it.", name));
        return false;
    }
    state_ = State::Queued;
    name_ = std::move(name);
    factory_ = std::move(factory);
    scene_.reset();
    switch_allowed_ = false;
    return true;
}

void SceneLoader::step() {
    if (state_ != State::Queued) return;
    scene_ = factory_();
    // The factory may hold references the loader has no business keeping.
    factory_ = nullptr;
    if (!scene_) {
        state_ = State::Failed;
        Log::write(fmt::format("Scene \"{}\" could not be built; the current scene stays.", name_));
        return;
    }
    state_ = switch_allowed_ ? State::Done : State::Held;
}

void SceneLoader::allowSwitch() {
    if (!isLoading()) return;
    switch_allowed_ = true;
    if (state_ == State::Held) state_ = State::Done;
}

float SceneLoader::progress() const {
    switch (state_) {
        case State::Idle:
        case State::Queued:
        case State::Failed:
            return 0.0f;
        case State::Held:
            return kHeldProgress;
        case State::Done:
            return 1.0f;
    }
    return 0.0f;
}

std::unique_ptr<Scene> SceneLoader::takeScene() {
    if (state_ != State::Done) return nullptr;
    state_ = State::Idle;
    switch_allowed_ = false;
    return std::move(scene_);
}

}  // namespace clutch
