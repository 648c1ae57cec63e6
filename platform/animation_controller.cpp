/*
 * Runs a small state machine over named clips: current_ is the state and time_s_ the position in
 * it. Setters change parameters only; onFrame advances the time, then looks for a transition whose
 * condition holds and enters its target through play. Clips have to be added before the
 * transitions that name them, while parameters may first appear later.
 */
#include "platform/animation_controller.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/scene_element.h"

namespace clutch {

// The element's path is asked for only once the component is created, so earlier messages carry
// just the class name.
std::string AnimationController::where() const {
    return isCreated() ? "AnimationController on " + element().path() : std::string("AnimationController");
}

void AnimationController::addClip(const std::string& name, float length_s, bool looping) {
    if (name.empty() || name == kAnyState) {
        Log::write(fmt::format("{}: a clip may not be called \"{}\"", where(), name));
        return;
    }
    // The negated comparison also catches NaN, which fails every ordering test; isfinite catches
    // infinity.
    if (!(length_s >= 0.0f) || !std::isfinite(length_s)) {
        Log::write(fmt::format("{}: clip \"{}\" length {} is not a time, using 0", where(), name, length_s));
        length_s = 0.0f;
    }
    // Adding a known name again replaces its length and looping but does not rewind time_s_.
    clips_[name] = {length_s, looping};
    if (current_.empty()) current_ = name;  // the first clip is the entry state
}

bool AnimationController::play(const std::string& clip) {
    if (!hasClip(clip)) {
        Log::write(fmt::format("{}: no clip \"{}\" to play", where(), clip));
        return false;
    }
    current_ = clip;
    time_s_ = 0.0f;
    return true;
}

float AnimationController::normalizedTime() const {
    auto it = clips_.find(current_);
    if (it == clips_.end()) return 0.0f;
    // A zero length would divide by zero, so such a clip reads as being at its end.
    if (it->second.length_s <= 0.0f) return 1.0f;
    return time_s_ / it->second.length_s;
}

bool AnimationController::isFinished() const {
    auto it = clips_.find(current_);
    // onFrame holds time_s_ at exactly the length, so >= is needed; a zero-length clip that does
    // not loop is finished at once.
    return it != clips_.end() && !it->second.looping && time_s_ >= it->second.length_s;
}

AnimationController::Param* AnimationController::param(const std::string& name, bool as_trigger) {
    // try_emplace leaves an existing parameter untouched, so the first setter fixes the kind. The
    // getters use find instead, and asking about an unknown name does not create it.
    auto [it, added] = params_.try_emplace(name, Param{as_trigger, false});
    if (!added && it->second.is_trigger != as_trigger) {
        Log::write(fmt::format("{}: \"{}\" is a {}, not a {}", where(), name, it->second.is_trigger ? "trigger" : "bool",
                               as_trigger ? "trigger" : "bool"));
        return nullptr;
    }
    return &it->second;
}

void AnimationController::setBool(const std::string& name, bool value) {
    if (Param* p = param(name, false)) p->value = value;
}

bool AnimationController::getBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && !it->second.is_trigger && it->second.value;
}

void AnimationController::setTrigger(const std::string& name) {
    if (Param* p = param(name, true)) p->value = true;
}

void AnimationController::resetTrigger(const std::string& name) {
    auto it = params_.find(name);
    if (it != params_.end() && it->second.is_trigger) it->second.value = false;
}

bool AnimationController::isTriggerSet(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.is_trigger && it->second.value;
}

bool AnimationController::consumeTrigger(const std::string& name) {
    if (!isTriggerSet(name)) return false;
    params_[name].value = false;
    return true;
}

void AnimationController::addTransition(const std::string& from, const std::string& to, const std::string& condition) {
    // Only the clip names are checked. The condition may name a parameter that no setter has
    // created yet; holds reads it as false until then.
    if ((from != kAnyState && !hasClip(from)) || !hasClip(to)) {
        Log::write(fmt::format("{}: transition \"{}\" -> \"{}\" names a clip not added yet; ignored", where(), from, to));
        return;
    }
    transitions_.push_back({from, to, condition});
}

// Not a pure test: a set trigger is cleared by asking. Call it only for a transition that applies
// and will be taken if this returns true.
bool AnimationController::holds(const Transition& t) {
    const bool self = t.to == current_;
    if (t.condition == kWhenFinished) return !(self && t.from == kAnyState) && isFinished();
    auto it = params_.find(t.condition);
    if (it == params_.end()) return false;  // not set yet: simply false
    if (it->second.is_trigger) return consumeTrigger(t.condition);
    return !(self && t.from == kAnyState) && it->second.value;
}

// A looping 0.5 s clip at 0.4 with dt 0.2 wraps to 0.1; one that does not loop stops at 0.5. A dt
// of zero or less moves no time, but transitions are still tried.
void AnimationController::onFrame(float dt_s) {
    auto clip = clips_.find(current_);
    if (clip != clips_.end() && dt_s > 0.0f) {
        time_s_ += dt_s;
        const Clip& c = clip->second;
        if (c.looping && c.length_s > 0.0f)
            time_s_ = std::fmod(time_s_, c.length_s);
        else if (time_s_ > c.length_s)
            time_s_ = c.length_s;  // holds its last pose
    }
    // Two passes over one table: "Any" rules interrupt whatever plays.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Transition& t : transitions_) {
            const bool applies = pass == 0 ? t.from == kAnyState : t.from == current_;
            // applies must come first, or a rule for another clip would use up the trigger.
            if (applies && holds(t)) {
                play(t.to);
                // Going on would compare later rules with the new current_ and could use up a
                // second trigger in the same frame.
                return;
            }
        }
    }
}

}  // namespace clutch
