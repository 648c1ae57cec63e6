#pragma once
// Loads the next scene while the current one keeps running, and holds the
// switch to it back until the host allows it, so a loading screen can finish
// its bar before the new scene takes over.
//
// The host calls step() once per frame. Headless builds are deterministic:
//   begin()        progress 0, nothing built yet (the loading screen shows 0%)
//   1st step()     the factory builds the scene; progress kHeldProgress
//   allowSwitch()  progress 1 and isDone() as soon as the scene is built
//   takeScene()    hands the scene over; the loader is idle again
// allowSwitch() may come before the scene is built: the step that builds it
// then goes straight to 1.
#include <functional>
#include <memory>
#include <string>

namespace clutch {

class Scene;

class SceneLoader {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;

    // Where progress stops while the switch is held back: the last tenth
    // stands for the switch itself.
    static constexpr float kHeldProgress = 0.9f;

    SceneLoader();
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // Starts loading `name`. False, with the running load untouched, while
    // another load is under way or when there is no factory.
    bool begin(std::string name, Factory factory);
    void step();
    void allowSwitch();

    // 0 when idle; see the top of the file.
    float progress() const;
    // Begun and not yet taken (a failed load counts until begin is called again).
    bool isLoading() const { return state_ != State::Idle && state_ != State::Failed; }
    // The scene is built and the switch allowed: takeScene() will give it.
    bool isDone() const { return state_ == State::Done; }
    bool isSwitchAllowed() const { return switch_allowed_; }
    // The factory gave no scene; the reason was logged.
    bool hasFailed() const { return state_ == State::Failed; }
    const std::string& sceneName() const { return name_; }

    // The new scene once isDone(), else null (a held scene stays held).
    std::unique_ptr<Scene> takeScene();

private:
    enum class State { Idle, Queued, Held, Done, Failed };

    State state_ = State::Idle;
    std::string name_;
    Factory factory_;
    std::unique_ptr<Scene> scene_;
    bool switch_allowed_ = false;
};

}  // namespace clutch
