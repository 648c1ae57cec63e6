/*
 * Owns the running scene and replaces it with the next. launch() builds the first catalogue entry
 * on the spot, while loadInBackground() hands a build to loader_, which afterFrame() steps until a
 * finished scene can be taken. Either way the new scene gets the remembered screen shape and
 * reduced-motion wish before start(), so its first hooks already see them.
 */
#include "platform/scene_director.h"

#include <fmt/format.h>

#include "platform/log.h"

namespace clutch {

SceneDirector::SceneDirector(std::vector<Entry> catalogue) : catalogue_(std::move(catalogue)) {}

std::vector<SceneDirector::Entry> SceneDirector::single(Factory factory) {
    return {{"", [factory](const Services& s) {
                 SceneBuild b;
                 b.build = [factory, s] { return factory ? factory(s) : nullptr; };
                 return b;
             }}};
}

const SceneDirector::Entry* SceneDirector::find(const std::string& name) const {
    for (const Entry& e : catalogue_)
        if (e.name == name) return &e;
    return nullptr;
}

void SceneDirector::launch(const Services& services) {
    drop();
    services_ = services;
    // Set before the build, which receives services_: a scene made from them can ask this director
    // for its successor.
    services_.scenes = this;
    if (catalogue_.empty() || !catalogue_.front().build) return;
    SceneBuild b = catalogue_.front().build(services_);
    for (const auto& stage : b.stages)
        if (stage) stage();
    if (b.build) scene_ = b.build();
    if (!scene_) return;
    scene_->setScreen(screen_);
    scene_->setDeviceReducedMotion(device_reduced_motion_);
    scene_->start();
}

void SceneDirector::setScreen(const ScreenShape& shape) {
    screen_ = shape;
    if (scene_) scene_->setScreen(shape);
}

void SceneDirector::setDeviceReducedMotion(bool on) {
    device_reduced_motion_ = on;
    if (scene_) scene_->setDeviceReducedMotion(on);
}

void SceneDirector::drop() {
    scene_.reset();
    // A load under way dies with the scene that asked for it.
    loader_.cancel();
}

bool SceneDirector::loadInBackground(const std::string& name) {
    const Entry* e = find(name);
    if (!e || !e->build) {
        Log::write(fmt::format("Scene \"{}\" was not loaded: there is no scene by that name.", name));
        return false;
    }
    return loader_.begin(name, e->build(services_));
}

void SceneDirector::afterFrame() {
    if (!scene_) return;
    loader_.step();
    if (!loader_.isDone()) return;
    std::unique_ptr<Scene> next = loader_.takeScene();
    if (!next) return;
    // Survivors must move out before the assignment below destroys the old scene, and into the new
    // one before its start(), which then calls their onSceneChanged().
    next->adoptSurvivors(*scene_);
    scene_ = std::move(next);
    scene_->setScreen(screen_);
    scene_->setDeviceReducedMotion(device_reduced_motion_);
    scene_->start();
}

}  // namespace clutch
