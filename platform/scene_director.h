#pragma once
// The application's scenes by name and the one that runs. A launch builds
// and starts the first scene of the catalogue; a running scene may ask for
// another through SceneLoads (Services::scenes): it loads in the background,
// one stage a frame, and once the running scene allows the switch the new
// scene takes over, keeping the elements marked to survive it
// (SceneElement::setKeepAcrossScenes). The old scene ends without a pause.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/scene_loader.h"
#include "platform/services.h"

namespace clutch {

class SceneDirector : public SceneLoads {
public:
    using Build = std::function<SceneBuild(const Services&)>;
    struct Entry {
        std::string name;
        Build build;
    };
    using Factory = std::function<std::unique_ptr<Scene>(const Services&)>;

    explicit SceneDirector(std::vector<Entry> catalogue);
    // A catalogue of the one scene `factory` builds in a single step.
    static std::vector<Entry> single(Factory factory);

    // Builds the first scene of the catalogue at once and starts it. What its
    // build throws is thrown on, with no scene running.
    void launch(const Services& services);
    // After each frame of the running scene: a step of the load, and the
    // switch once the running scene has allowed it.
    void afterFrame();
    // The running scene goes as it is, without a pause (a kill, a reset).
    void drop();
    // The device's screen shape, for the running scene and every one after.
    void setScreen(const ScreenShape& shape);
    // The device's reduced-motion wish, likewise.
    void setDeviceReducedMotion(bool on);
    Scene* scene() const { return scene_.get(); }
    const std::vector<Entry>& catalogue() const { return catalogue_; }

    bool loadInBackground(const std::string& name) override;
    float loadProgress() const override { return loader_.progress(); }
    void allowSwitch() override { loader_.allowSwitch(); }
    std::string loadFailure() const override { return loader_.hasFailed() ? loader_.failure() : std::string(); }

private:
    const Entry* find(const std::string& name) const;

    std::vector<Entry> catalogue_;
    Services services_;
    std::unique_ptr<Scene> scene_;
    SceneLoader loader_;
    ScreenShape screen_;
    bool device_reduced_motion_ = false;
};

}  // namespace clutch
