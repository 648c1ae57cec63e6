#pragma once
// A component: one screen behaviour bound to one SceneElement.
//
// Hook order (what the game relies on):
//  1. When the scene starts, elements are visited parent first, children in
//     order. For each element that is active in the hierarchy, each of its
//     components gets onCreated() and then onShown(), component by component.
//     A component on an element that is inactive at start gets nothing until
//     the element is first shown; then onCreated() comes right before its
//     first onShown().
//  2. onFirstFrame() runs once, at the start of the first frame in which the
//     component's element is active, before any onFrame() of that frame.
//  3. Each frame: onFirstFrame() of newcomers, input (button events),
//     onPhysicsStep() for every fixed 1/50 s step that fell in the frame,
//     onFrame(dt), then named calls, routines, tweens, and removals last.
//  4. Showing an element (setActive(true) with an active parent) visits the
//     subtree parent first; hiding it calls onHidden() parent first too.
//  5. Hiding ends the component's routines but keeps its named calls
//     (schedule()): a hidden income row keeps paying.
//  6. Removal (SceneElement::remove) takes effect at the end of the frame:
//     onHidden() if it was shown, then onRemoved(); its calls, routines and
//     tweens are cancelled and it is destroyed. Until then an element marked
//     for removal gets no hooks.
//  7. onAppPause(true/false) goes to every created component, in tree order,
//     whether shown or not.
//  8. An element kept across a scene switch (SceneElement::setKeepAcrossScenes)
//     is moved into the next scene before it starts; its components, already
//     created and shown, get onSceneChanged() once that scene has started.
//  9. When the language changes, every label bound to a term (in the tree
//     and the templates, created or not) reads its term again; then
//     onLanguageChanged() goes to every created component, in tree order,
//     whether shown or not, to rebuild the texts it makes in code. A
//     component created later makes them in the new language anyway.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace clutch {

class HookSet;
class Scene;
class SceneElement;
class TimedRoutine;

// Old element -> its copy, handed to components of a copied subtree so their
// references into the subtree can follow the copy.
using CloneMap = std::unordered_map<const SceneElement*, SceneElement*>;

class Component {
public:
    Component() = default;
    // A copy belongs to no element and has run no hooks yet.
    Component(const Component&) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    SceneElement& element() const { return *element_; }
    bool hasElement() const { return element_ != nullptr; }
    Scene& scene() const;
    // Its hooks into other screens (platform/hook.h), for the wiring checks.
    const std::vector<const HookSet*>& hookSets() const { return hook_sets_; }

    virtual void onCreated() {}
    virtual void onShown() {}
    virtual void onFirstFrame() {}
    // The scene calls these two every frame (every physics step) only for
    // components that override them: a call reaching the base version tells
    // it this one has nothing to do there. An override never calls them.
    virtual void onFrame(float dt_s);
    virtual void onHidden() {}
    virtual void onAppPause(bool paused) {}
    virtual void onLanguageChanged() {}
    virtual void onPhysicsStep(float step_s);
    virtual void onRemoved() {}
    virtual void onSceneChanged() {}
    // The way numbers are written changed (the player's notation): goes to
    // every created component, in tree order, whether shown or not, to write
    // the numbers it shows again. A component created later writes them in
    // the new way anyway. By default it rebuilds the texts it makes in code
    // as for a change of language; a component that needs less, or makes
    // money texts but none for a language, says so itself.
    virtual void onNumberNotationChanged() { onLanguageChanged(); }

    // What the engine looks for while walking the tree (hit areas, cameras),
    // so a walk can pass an element by without casting its components.
    enum Role : unsigned {
        kNoRole = 0u,
        kHitArea = 1u,  // any of the three below
        kCameraRole = 2u,
        kHitBoxRole = 4u,
        kButtonRole = 8u,
        kBlockerRole = 16u,
        kScrollAreaRole = 32u,  // clips what it holds, for drawing and touch
    };
    virtual unsigned roles() const { return kNoRole; }

    // Its copy for a copy of its element; null for a component that is
    // never copied (ComponentBase), whose element cannot be copied.
    virtual std::unique_ptr<Component> cloneComponent() const = 0;
    virtual bool isCopyable() const = 0;
    // After a copy: point references at elements inside the copied subtree at
    // their copies. References outside the subtree stay as they were.
    virtual void remapReferences(const CloneMap& map) {}

    // Named repeating call: first after first_delay_s, then every period_s
    // (period_s <= 0: once). Scheduling a name that already runs adds another
    // instance; cancelling a name cancels all of them.
    void schedule(const std::string& name, double first_delay_s, double period_s, std::function<void()> fn);
    void cancelScheduled(const std::string& name);
    bool isScheduled(const std::string& name) const;

    // A routine owned by this component; it ends when the element is hidden
    // or removed. Runs synchronously up to its first wait.
    TimedRoutine* startRoutine(TimedRoutine routine);
    void stopAllRoutines();

    bool isCreated() const { return created_; }
    bool hasRunFirstFrame() const { return first_frame_done_; }
    bool isShownNow() const { return shown_; }

private:
    friend class SceneElement;
    friend class Scene;
    friend class HookSet;
    SceneElement* element_ = nullptr;
    std::vector<const HookSet*> hook_sets_;
    bool created_ = false;
    bool shown_ = false;
    bool first_frame_done_ = false;
    bool no_frame_hook_ = false;
    bool no_physics_hook_ = false;
    bool registered_instance_ = false;  // claimed its type's single instance
};

// The base of a component that is never copied: managers, screens, popups.
// It has no copy constructor, and copying an element that holds one throws
// NotCopyable (scene_element.h) before anything is made.
template <class Derived>
class ComponentBase : public Component {
public:
    ComponentBase() = default;
    ComponentBase(const ComponentBase&) = delete;
    std::unique_ptr<Component> cloneComponent() const final { return nullptr; }
    bool isCopyable() const final { return false; }
};

// The base of a component whose element is copied at run time (the engine's
// widgets, the list cards, the player figures, the effects' copies): its
// copy constructor copies what a copy needs, and remapReferences points the
// copy at its own parts.
template <class Derived>
class CopyableComponent : public Component {
public:
    std::unique_ptr<Component> cloneComponent() const final {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    bool isCopyable() const final { return true; }
};

// Remaps one element reference after a copy (helper for remapReferences).
inline void remapRef(SceneElement*& ref, const CloneMap& map) {
    if (!ref) return;
    auto it = map.find(ref);
    if (it != map.end()) ref = it->second;
}

}  // namespace clutch
