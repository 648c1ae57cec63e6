#pragma once
// Loads the next scene while the current one keeps running, and holds the
// switch to it back until the host allows it, so a loading screen can finish
// its bar before the new scene takes over.
//
// The host calls step() once per frame. A load is a few stages and the build
// (SceneBuild), one per step, so the progress follows the work:
//   begin()        progress 0, nothing done yet (the loading screen shows 0%)
//   each step()    one stage more; progress kHeldProgress x done / all
//   last step()    the scene is built; progress kHeldProgress
//   allowSwitch()  progress 1 and isDone() as soon as the scene is built
//   takeScene()    hands the scene over; the loader is idle again
// allowSwitch() may come before the scene is built: the step that builds it
// then goes straight to 1. A stage or build that throws fails the load, with
// what it said kept in failure().
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace clutch {

class Scene;

// A scene built in steps: `stages` run first, in order (reading its content,
// say), then `build` makes the scene from what they left.
struct SceneBuild {
    std::vector<std::function<void()>> stages;
    std::function<std::unique_ptr<Scene>()> build;
};

// What a running scene may ask of the host about the next one (the loading
// screen's part of the switch). Reached through Services::scenes.
class SceneLoads {
public:
    virtual ~SceneLoads() = default;
    // Starts loading the scene named `name` with the switch held back; false
    // when there is no such scene or a load is already under way.
    virtual bool loadInBackground(const std::string& name) = 0;
    virtual float loadProgress() const = 0;
    virtual void allowSwitch() = 0;
    // The load failed: why, in one line; empty otherwise.
    virtual std::string loadFailure() const = 0;
};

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
    // another load is under way or when there is nothing to build it.
    bool begin(std::string name, Factory factory);
    bool begin(std::string name, SceneBuild build);
    void step();
    void allowSwitch();
    // Drops the load under way, built or not; the loader is idle again.
    void cancel();

    // 0 when idle; see the top of the file.
    float progress() const;
    // Begun and not yet taken (a failed load counts until begin is called again).
    bool isLoading() const { return state_ != State::Idle && state_ != State::Failed; }
    // The scene is built and the switch allowed: takeScene() will give it.
    bool isDone() const { return state_ == State::Done; }
    bool isSwitchAllowed() const { return switch_allowed_; }
    // The build gave no scene or threw; the reason was logged.
    bool hasFailed() const { return state_ == State::Failed; }
    // Why the last load failed, in one line; empty unless hasFailed().
    const std::string& failure() const { return failure_; }
    const std::string& sceneName() const { return name_; }

    // The new scene once isDone(), else null (a held scene stays held).
    std::unique_ptr<Scene> takeScene();

private:
    enum class State { Idle, Queued, Held, Done, Failed };
    void fail(std::string reason);

    State state_ = State::Idle;
    std::string name_;
    SceneBuild build_;
    std::size_t stages_done_ = 0;
    std::unique_ptr<Scene> scene_;
    std::string failure_;
    bool switch_allowed_ = false;
};

}  // namespace clutch
