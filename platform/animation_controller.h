#pragma once
// Which animation clip an element plays, driven by named parameters and a
// table of transitions, like a small state machine. Clips are only names and
// lengths here; the renderer samples currentClip() at clipTime().
//
// Each frame: the clip advances by dt, then transitions are tried: those from
// kAnyState first, then those from the current clip, each in the order added.
// The first that holds plays its target from the start; one per frame.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/component.h"

namespace clutch {

class AnimationController : public CopyableComponent<AnimationController> {
public:
    // A transition from this state is tried whatever clip is playing.
    static constexpr const char* kAnyState = "Any";
    // As a condition: holds once the from-clip has finished (not looping).
    static constexpr const char* kWhenFinished = "";

    // The first clip added is the entry state and plays at once. Length < 0
    // or NaN is logged and read as 0; an empty name or kAnyState is refused.
    void addClip(const std::string& name, float length_s, bool looping);
    bool hasClip(const std::string& name) const { return clips_.count(name) != 0; }
    // Restarts the clip from time 0; an unknown name is logged and ignored.
    bool play(const std::string& clip);
    const std::string& currentClip() const { return current_; }
    float clipTime() const { return time_s_; }
    // clipTime over the length: 0..1 (a looping clip wraps, a zero-length one reads 1).
    float normalizedTime() const;
    // A clip that does not loop has reached its end.
    bool isFinished() const;

    // A parameter name is a bool or a trigger, fixed by its first use; using
    // it as the other kind is logged and ignored.
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    // A trigger stays set until a transition uses it or it is reset/consumed.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const;
    // True (and clears it) when it was set.
    bool consumeTrigger(const std::string& name);

    // condition: a bool name (holds while true), a trigger name (holds once,
    // using the trigger up) or kWhenFinished. Clips must be added first.
    // From kAnyState, a bool or finished condition never restarts the clip
    // already playing (it would restart every frame); a trigger may.
    void addTransition(const std::string& from, const std::string& to, const std::string& condition);

    void onFrame(float dt_s) override;

private:
    struct Clip {
        float length_s = 0.0f;
        bool looping = false;
    };
    struct Param {
        bool is_trigger = false;
        bool value = false;
    };
    struct Transition {
        std::string from, to, condition;
    };
    Param* param(const std::string& name, bool as_trigger);
    bool holds(const Transition& t);
    std::string where() const;

    std::unordered_map<std::string, Clip> clips_;
    std::unordered_map<std::string, Param> params_;
    std::vector<Transition> transitions_;
    std::string current_;
    float time_s_ = 0.0f;
};

}  // namespace clutch
