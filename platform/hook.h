#pragma once
// Hooks: the calls a component makes into a screen built after it, into a
// layer above its own (the core playing a sound, the store refreshing the
// hire list), or into a folder beside its own (the tournaments asking the
// team's strength). A component groups them in a hook set, one per
// component, registered with it; the builder of the screen a hook calls
// into fills it when the scene is built (or the caller's own builder, when
// what it calls was built first).
//
// A hook called while empty is a fault of the scene's builder, never a
// quiet "nothing there": it logs and throws MissingHook naming the hook and
// the element of its component. A check can walk every hook of a scene
// (emptyHooks) to find the ones nothing filled before anything calls them.
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace clutch {

class Component;
class HookSet;
class SceneElement;

// A hook called while empty; its message names the hook and the element.
class MissingHook : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class HookBase {
public:
    HookBase(const HookBase&) = delete;
    HookBase& operator=(const HookBase&) = delete;

    const char* name() const { return name_; }
    // "GameManagerHooks.MayCharge": its set's name, then its own.
    std::string fullName() const;
    virtual bool isFilled() const = 0;

protected:
    HookBase(HookSet& set, const char* name);
    ~HookBase() = default;
    [[noreturn]] void throwMissing() const;

private:
    const HookSet& set_;
    const char* name_;
};

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> final : public HookBase {
public:
    Hook(HookSet& set, const char* name) : HookBase(set, name) {}

    template <class F, class = std::enable_if_t<!std::is_base_of_v<HookBase, std::decay_t<F>>>>
    Hook& operator=(F&& fn) {
        fn_ = std::forward<F>(fn);
        return *this;
    }

    R operator()(Args... args) const {
        if (!fn_) throwMissing();
        return fn_(std::forward<Args>(args)...);
    }
    bool isFilled() const override { return static_cast<bool>(fn_); }

private:
    std::function<R(Args...)> fn_;
};

// The hooks of one component. Declare it as a member of the component,
// constructed with it (`GameManagerHooks hooks{*this};`), and its hooks as
// members of the set (`Hook<void()> ButtonPressedSound{*this, "ButtonPressedSound"};`).
class HookSet {
public:
    HookSet(Component& owner, const char* name);
    HookSet(const HookSet&) = delete;
    HookSet& operator=(const HookSet&) = delete;

    const Component& owner() const { return owner_; }
    const char* name() const { return name_; }
    const std::vector<const HookBase*>& hooks() const { return hooks_; }

private:
    friend class HookBase;
    const Component& owner_;
    const char* name_;
    std::vector<const HookBase*> hooks_;
};

// Every hook of the components under `root` (itself included) that is still
// empty, as "GameManagerHooks.MayCharge on Managers/GameManager". Copies
// carry none: a hook set cannot be copied, so no copied component has one.
std::vector<std::string> emptyHooks(const SceneElement& root);

}  // namespace clutch
