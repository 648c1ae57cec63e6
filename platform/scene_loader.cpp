/*
 * Runs one scene load at a time as a small state machine. begin() queues the work, each step()
 * runs one stage or, once they are used up, the build, and the result waits in scene_ as Held or
 * Done until takeScene() moves it out. An exception from a stage or the build ends in fail(),
 * which leaves the loader ready for another begin().
 */
#include "platform/scene_loader.h"

#include <exception>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/scene.h"

namespace clutch {

SceneLoader::SceneLoader() = default;
SceneLoader::~SceneLoader() = default;

bool SceneLoader::begin(std::string name, Factory factory) {
    SceneBuild build;
    build.build = std::move(factory);
    return begin(std::move(name), std::move(build));
}

bool SceneLoader::begin(std::string name, SceneBuild build) {
    // A built scene that has not been taken still counts as loading, so it can't be overwritten
    // here; a failed load can.
    if (isLoading()) {
        Log::write(fmt::format("Scene \"{}\" was not loaded: scene \"{}\" is still loading.", name, name_));
        return false;
    }
    if (!build.build) {
        Log::write(fmt::format("Scene \"{}\" was not loaded: nothing was given to build it.", name));
        return false;
    }
    state_ = State::Queued;
    name_ = std::move(name);
    build_ = std::move(build);
    stages_done_ = 0;
    scene_.reset();
    failure_.clear();
    switch_allowed_ = false;
    return true;
}

void SceneLoader::fail(std::string reason) {
    state_ = State::Failed;
    failure_ = std::move(reason);
    // The stages may hold references the loader has no business keeping.
    build_ = SceneBuild();
    Log::write(fmt::format("Scene \"{}\" could not be built; the current scene stays. {}", name_, failure_));
}

void SceneLoader::step() {
    if (state_ != State::Queued) return;
    try {
        if (stages_done_ < build_.stages.size()) {
            // Counted before it runs: a stage that throws is not retried.
            const auto& stage = build_.stages[stages_done_++];
            // An empty stage still uses up its step.
            if (stage) stage();
            return;
        }
        scene_ = build_.build();
    } catch (const std::exception& e) {
        fail(e.what());
        return;
    } catch (...) {
        fail("The build stopped with an unknown error.");
        return;
    }
    build_ = SceneBuild();
    if (!scene_) {
        fail("Its build gave no scene.");
        return;
    }
    state_ = switch_allowed_ ? State::Done : State::Held;
}

void SceneLoader::allowSwitch() {
    if (!isLoading()) return;
    switch_allowed_ = true;
    // Before the build has finished only the flag is set, and step() reads it when choosing
    // between Held and Done.
    if (state_ == State::Held) state_ = State::Done;
}

void SceneLoader::cancel() {
    state_ = State::Idle;
    build_ = SceneBuild();
    scene_.reset();
    failure_.clear();
    switch_allowed_ = false;
}

float SceneLoader::progress() const {
    switch (state_) {
        case State::Idle:
        case State::Failed: return 0.0f;
        case State::Queued: {
            // The build counts as one part more, which also keeps the divisor above zero without
            // stages. Two stages give 0, 0.3, 0.6, then 0.9 once built.
            const std::size_t all = build_.stages.size() + 1;
            return kHeldProgress * static_cast<float>(stages_done_) / static_cast<float>(all);
        }
        case State::Held: return kHeldProgress;
        case State::Done: return 1.0f;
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
