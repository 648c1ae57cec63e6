/*
 * Builds lists of timed steps and plays them on scene elements. The builder calls append steps to
 * a TweenSequence, and TweenRunner::run takes the finished sequence over. Each advance gives the
 * frame's time to the live tweens in running_ through step, which calls begin for a step's start
 * value and apply for the values after it. Killing only marks a tween dead, and advance drops the
 * marked ones after its loop.
 */
#include "platform/tween.h"

#include <algorithm>

#include "platform/scene_element.h"

namespace clutch {

float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InQuad: return t * t;
        // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1.0f, u = t - 1.0f;
            // The result passes 1 before it settles: at t = 0.5, u is -0.5 and the value is about
            // 1 - 0.338 + 0.425 = 1.09. Whatever is animated must bear values beyond its target.
            return t >= 1.0f ? 1.0f : 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// The reference points into steps_ and holds only until the next add, which may move the list. The
// builder methods fill the step in at once.
TweenSequence::Step& TweenSequence::add(Kind kind, double d, Ease e) {
    // Most sequences are one to three steps: one allocation holds them.
    if (steps_.empty()) steps_.reserve(4);
    Step& s = steps_.emplace_back();
    s.kind = kind;
    s.duration_s = d;
    s.ease = e;
    return s;
}

TweenSequence& TweenSequence::move(Vec3 to, double d) {
    add(Kind::Move, d, kDefaultEase).to = to;
    return *this;
}
TweenSequence& TweenSequence::moveWorld(Vec3 to, double d) {
    add(Kind::MoveWorld, d, kDefaultEase).to = to;
    return *this;
}
TweenSequence& TweenSequence::moveHeight(float to_y, double d) {
    add(Kind::MoveHeight, d, kDefaultEase).to.x = to_y;
    return *this;
}
TweenSequence& TweenSequence::rotate(float to_deg, double d) {
    add(Kind::Rotate, d, kDefaultEase).to.x = to_deg;
    return *this;
}
TweenSequence& TweenSequence::scale(Vec3 to, double d) {
    add(Kind::Scale, d, kDefaultEase).to = to;
    return *this;
}
TweenSequence& TweenSequence::scaleX(float to, double d) {
    add(Kind::ScaleX, d, kDefaultEase).to.x = to;
    return *this;
}
// Both functions must be set: begin calls get when the step starts, and apply calls set on each
// advance. What they capture has to live as long as the tween.
TweenSequence& TweenSequence::color(std::function<Color()> get, std::function<void(Color)> set, Color to, double d) {
    Step& s = add(Kind::Colour, d, kDefaultEase);
    s.to_color = to;
    s.get_color = std::move(get);
    s.set_color = std::move(set);
    return *this;
}
TweenSequence& TweenSequence::interval(double s) {
    add(Kind::Wait, s, Ease::Linear);
    return *this;
}
TweenSequence& TweenSequence::call(std::function<void()> fn) {
    add(Kind::Call, 0.0, Ease::Linear).callback = std::move(fn);
    return *this;
}
TweenSequence& TweenSequence::ease(Ease e) {
    // The last step may be a wait or a call, which has no value to ease: after move, interval,
    // ease, the move still has the default easing.
    if (!steps_.empty()) steps_.back().ease = e;
    return *this;
}
TweenSequence& TweenSequence::onComplete(std::function<void()> fn) {
    on_complete_ = std::move(fn);
    return *this;
}
double TweenSequence::totalDuration() const {
    double total = 0.0;
    for (const Step& s : steps_) total += s.duration_s;
    return total;
}

// The target is kept as a bare pointer, so killFor must run before the element is destroyed. Ids
// count from 1, so 0 matches no tween started here.
TweenId TweenRunner::run(SceneElement& target, TweenSequence sequence) {
    const TweenId id = next_id_++;
    // While the tweens advance, a new one waits beside them (it runs from
    // the next frame) so that those advancing stay where they are.
    Running& r = (advancing_ ? incoming_ : running_).emplace_back();
    r.id = id;
    r.target = &target;
    r.seq = std::move(sequence);
    return id;
}

// A killed tween stops where it is, and its onComplete does not run. An id that has finished or
// was never given matches nothing.
void TweenRunner::kill(TweenId id) {
    for (auto* list : {&running_, &incoming_})
        for (auto& r : *list)
            if (r.id == id) r.dead = true;
}

void TweenRunner::killFor(const SceneElement* target) {
    for (auto* list : {&running_, &incoming_})
        for (auto& r : *list)
            if (r.target == target) r.dead = true;
}

bool TweenRunner::isRunning(TweenId id) const {
    auto live = [id](const Running& r) { return r.id == id && !r.dead; };
    return std::any_of(running_.begin(), running_.end(), live) || std::any_of(incoming_.begin(), incoming_.end(), live);
}

std::size_t TweenRunner::runningCount() const {
    auto live = [](const Running& r) { return !r.dead; };
    return static_cast<std::size_t>(std::count_if(running_.begin(), running_.end(), live) +
                                    std::count_if(incoming_.begin(), incoming_.end(), live));
}

// Start values are read when a step begins, so a sequence continues from
// where the previous step (or anything else) left the element.
void TweenRunner::begin(Running& r, const TweenSequence::Step& s) {
    using Kind = TweenSequence::Kind;
    const SceneElement& e = *r.target;
    switch (s.kind) {
        case Kind::Move: r.from = e.localPosition(); break;
        case Kind::MoveWorld: r.from = e.worldPosition(); break;
        case Kind::MoveHeight: r.from.x = e.localPosition().y; break;
        case Kind::Rotate: r.from.x = e.localRotationDeg(); break;
        case Kind::Scale: r.from = e.localScale(); break;
        case Kind::ScaleX: r.from.x = e.localScale().x; break;
        case Kind::Colour: r.from_color = s.get_color(); break;
        case Kind::Wait:
        case Kind::Call: break;
    }
}

void TweenRunner::apply(const Running& r, const TweenSequence::Step& s, float t) {
    using Kind = TweenSequence::Kind;
    SceneElement& e = *r.target;
    switch (s.kind) {
        case Kind::Move: e.setLocalPosition(lerp(r.from, s.to, t)); break;
        case Kind::MoveWorld: e.setWorldPosition(lerp(r.from, s.to, t)); break;
        case Kind::MoveHeight: {
            // Read afresh each time, so x and z set by something else during the step are kept.
            Vec3 p = e.localPosition();
            p.y = lerp(r.from.x, s.to.x, t);
            e.setLocalPosition(p);
            break;
        }
        case Kind::Rotate: e.setLocalRotationDeg(lerp(r.from.x, s.to.x, t)); break;
        case Kind::Scale: e.setLocalScale(lerp(r.from, s.to, t)); break;
        case Kind::ScaleX: {
            // As with the height, the other axes keep whatever they have now.
            Vec3 sc = e.localScale();
            sc.x = lerp(r.from.x, s.to.x, t);
            e.setLocalScale(sc);
            break;
        }
        case Kind::Colour: s.set_color(lerp(r.from_color, s.to_color, t)); break;
        case Kind::Wait:
        case Kind::Call: break;
    }
}

bool TweenRunner::step(Running& r, double dt_s) {
    // Time a finished step does not use goes to the next. With steps of 0.2 s and 0.4 s, a frame
    // of 0.5 s ends the first and leaves 0.3 s, so the second stands at t = 0.75.
    double left = dt_s;
    while (r.step < r.seq.steps_.size()) {
        const auto& s = r.seq.steps_[r.step];
        if (!r.began) {
            r.began = true;
            r.elapsed_s = 0.0;
            begin(r, s);
            if (s.callback) s.callback();
            if (r.dead) return false;  // killed from its own callback
        }
        const double need = s.duration_s - r.elapsed_s;
        // The tolerance ends a step that rounding leaves a hair short, instead of holding it for
        // another frame. A step of no duration never gets inside, so the division below has a
        // positive divisor.
        if (left + 1e-9 < need) {
            r.elapsed_s += left;
            apply(r, s, applyEase(s.ease, static_cast<float>(r.elapsed_s / s.duration_s)));
            return true;
        }
        left -= std::max(0.0, need);
        // The end value is set even when one long frame covers the whole step.
        apply(r, s, 1.0f);
        r.began = false;
        ++r.step;
    }
    // The tween is not yet marked dead here, so isRunning still returns true for it inside this
    // callback. An empty sequence comes straight here on its first advance.
    if (r.seq.on_complete_) r.seq.on_complete_();
    return false;
}

void TweenRunner::scalingNow(std::vector<std::pair<const SceneElement*, Vec3>>& out) const {
    out.clear();
    for (const Running& r : running_) {
        if (r.dead || !r.began || r.step >= r.seq.steps_.size()) continue;
        const TweenSequence::Step& s = r.seq.steps_[r.step];
        // ScaleX steps are left out, and the scale given is the step's end, not the present one.
        if (s.kind == TweenSequence::Kind::Scale) out.emplace_back(r.target, s.to);
    }
}

// Call this between advances: it appends to the other runner's list, which must not move under a
// running loop, and it does not look at incoming_.
void TweenRunner::moveTo(TweenRunner& other, const std::function<bool(const SceneElement*)>& owned) {
    for (Running& r : running_) {
        if (r.dead || !owned(r.target)) continue;
        Running moved = std::move(r);
        // Both runners count ids from 1, so the old id could already belong to another tween
        // there. An id the caller kept no longer finds this one.
        moved.id = other.next_id_++;
        other.running_.push_back(std::move(moved));
        r.dead = true;
    }
}

void TweenRunner::advance(double dt_s) {
    // Callbacks may start tweens (they wait in incoming_ and run from the
    // next frame) or kill any, this one included: both leave running_ in place.
    advancing_ = true;
    for (Running& r : running_) {
        if (r.dead) continue;
        if (!step(r, dt_s)) r.dead = true;
    }
    advancing_ = false;
    running_.erase(std::remove_if(running_.begin(), running_.end(), [](const Running& r) { return r.dead; }),
                   running_.end());
    // Joined after the loop, in the order they were started, so their first step gets the next
    // frame's time and none of this one's.
    for (Running& r : incoming_) running_.push_back(std::move(r));
    incoming_.clear();
}

}  // namespace clutch
