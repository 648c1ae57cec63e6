#pragma once
// A scene: the element tree and the machinery that runs it frame by frame
// (hooks, named calls, routines, tweens, removals). See component.h for the
// order of hooks within a frame.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scheduler.h"
#include "platform/scene_element.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/tween.h"

namespace clutch {

class TextMetrics;
class TimedRoutine;

class Scene {
public:
    static constexpr double kPhysicsStep_s = 1.0 / 50.0;

    Scene(std::string name, Services services);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const Services& services() const { return services_; }
    SceneElement& root() { return *root_; }
    const SceneElement& root() const { return *root_; }

    // Templates by name: element trees kept out of the scene, copied on demand.
    SceneElement& addTemplate(const std::string& name);
    SceneElement* findTemplate(const std::string& name) const;
    SceneElement* instantiate(const std::string& template_name, SceneElement& parent);

    // Every element with this name, depth first (templates excluded).
    std::vector<SceneElement*> findAll(const std::string& name) const;
    SceneElement* find(const std::string& name) const;

    // Runs creation and show hooks of the tree; frames may follow. Elements
    // adopted before it (adoptSurvivors) then hear onSceneChanged().
    void start();
    // Takes over the elements of `from` that keep across scenes: moved under
    // this root (at the end, where they were on the screen) with their calls,
    // routines, tweens, pending removals and single-instance registrations,
    // their times carried over onto this scene's clock. `from` is left
    // without them. Call before start().
    void adoptSurvivors(Scene& from);
    bool isStarted() const { return started_; }
    // One frame of dt_s seconds of scene time.
    void frame(double dt_s);
    // The application was paused or resumed: every created component hears it.
    void appPause(bool paused);
    // The language changed: bound labels read their terms again, then every
    // created component hears it (see component.h). Started scenes are told
    // by their localizer themselves.
    void languageChanged();
    // The number notation changed: every created component hears it (see
    // component.h).
    void numberNotationChanged();

    double time() const { return time_s_; }
    // Grows whenever an element's active flag or parent changes (elements
    // keep their activeInHierarchy() answer until then).
    std::uint64_t hierarchyVersion() const { return hierarchy_version_; }
    void hierarchyChanged() { ++hierarchy_version_; }
    // Grows whenever a change of the hierarchy may have added, removed or
    // reordered a hit area (a change in a subtree that holds one).
    std::uint64_t hitAreasVersion() const { return hit_areas_version_; }
    void hitAreasChanged() { ++hit_areas_version_; }
    // The length of the frame running now (or the last one), in seconds.
    double frameDelta() const { return frame_dt_s_; }
    std::uint64_t frameCount() const { return frame_count_; }
    Scheduler& scheduler() { return scheduler_; }
    TweenRunner& tweens() { return tweens_; }

    // Single-instance components: the first of a type to claim registers;
    // a later one gets false and should remove its own element. The entry is
    // dropped when the registered component is destroyed.
    bool claimInstance(std::type_index type, Component& component);
    template <class T>
    T* instanceOf() const {
        auto it = instances_.find(std::type_index(typeid(T)));
        return it == instances_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // The device's screen shape (9:16 until a front-end says otherwise).
    // Values out of range are corrected and logged; the revision counts the
    // changes, so layouts that follow the screen know when to move.
    void setScreen(const ScreenShape& shape);
    const ScreenShape& screen() const { return screen_; }
    std::uint64_t screenRevision() const { return screen_revision_; }

    // How the page's faces measure text, for labels that shrink to fit their
    // room (content/font_metrics.json); null: every label at its own size.
    void setTextMetrics(std::shared_ptr<const TextMetrics> metrics) { text_metrics_ = std::move(metrics); }
    const TextMetrics* textMetrics() const { return text_metrics_.get(); }

    // Reduced motion: the device's wish (the page's prefers-reduced-motion)
    // and the player's choice over it: -1 follows the device, 0 off, 1 on.
    // Effects tone themselves down while it is on; nothing that decides
    // play, or when, may read it.
    void setDeviceReducedMotion(bool on) { device_reduced_motion_ = on; }
    bool deviceReducedMotion() const { return device_reduced_motion_; }
    void setReducedMotionChoice(int choice) { reduced_motion_choice_ = choice < 0 ? -1 : (choice > 0 ? 1 : 0); }
    int reducedMotionChoice() const { return reduced_motion_choice_; }
    bool reducedMotion() const {
        return reduced_motion_choice_ < 0 ? device_reduced_motion_ : reduced_motion_choice_ == 1;
    }

    // Input routing is installed by the layer that knows hit areas.
    void setInputRouter(std::function<void(Scene&)> router) { input_router_ = std::move(router); }

    // --- used by SceneElement and Component ---
    void propagateShow(SceneElement& element);
    void propagateHide(SceneElement& element);
    void requestRemoval(SceneElement& element, double delay_s);
    TimedRoutine* startRoutine(Component& owner, TimedRoutine routine);
    void stopRoutines(const Component& owner);
    std::size_t runningRoutineCount() const;

private:
    void collectActive(SceneElement& element);
    void processRemovals();
    void destroyElement(SceneElement& element);
    void forgetComponent(Component& c);
    void adopt(Scene& from, std::unique_ptr<SceneElement> owned);
    // The components of the tree (not the templates) in tree order, skipping
    // elements being removed.
    std::vector<Component*> treeComponents();

    std::string name_;
    Services services_;
    std::unique_ptr<SceneElement> root_;
    std::unique_ptr<SceneElement> templates_;
    bool started_ = false;
    double time_s_ = 0.0;
    double frame_dt_s_ = 0.0;
    double physics_accumulator_s_ = 0.0;
    std::uint64_t frame_count_ = 0;
    std::uint64_t hierarchy_version_ = 1;
    std::uint64_t hit_areas_version_ = 1;
    // The active tree's components, in tree order, for each per-frame hook:
    // those yet to have their first frame, and those with a physics step or
    // a frame hook of their own.
    std::vector<Component*> first_frame_components_;
    std::vector<Component*> physics_components_;
    std::vector<Component*> frame_components_;
    std::uint64_t frame_components_version_ = 0;
    Scheduler scheduler_;
    TweenRunner tweens_;
    struct RunningRoutine {
        Component* owner;
        std::unique_ptr<TimedRoutine> routine;
    };
    std::vector<RunningRoutine> routines_;
    struct PendingRemoval {
        SceneElement* element;
        double at_s;
    };
    std::vector<PendingRemoval> removals_;
    // Buffers of the removal pass, kept so that it allocates nothing.
    std::vector<SceneElement*> removal_batch_;
    std::vector<SceneElement*> destroy_stack_;
    std::vector<SceneElement*> destroy_subtree_;
    std::function<void(Scene&)> input_router_;
    ScreenShape screen_;
    std::uint64_t screen_revision_ = 0;
    std::shared_ptr<const TextMetrics> text_metrics_;
    bool device_reduced_motion_ = false;
    int reduced_motion_choice_ = -1;
    std::unordered_map<std::type_index, Component*> instances_;
    // Adopted from the scene before, waiting for start() to announce them.
    std::vector<SceneElement*> arrivals_;
    int language_listener_ = 0;  // 0: not listening
};

}  // namespace clutch
