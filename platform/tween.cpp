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
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1.0f, u = t - 1.0f;
            return t >= 1.0f ? 1.0f : 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// The one builder of value steps: `get` reads the element's value when the
// step begins, `set` writes the value between that and `to`.
template <class T, class Get, class Set>
TweenSequence& TweenSequence::lerpStep(T to, double d, Get get, Set set) {
    steps_.push_back({d, kDefaultEase, [to, get, set](SceneElement& e) {
        const T from = get(e);
        return std::function<void(float)>([&e, from, to, set](float t) { set(e, lerp(from, to, t)); });
    }, {}});
    return *this;
}

TweenSequence& TweenSequence::move(Vec3 to, double d) {
    return lerpStep(to, d, [](SceneElement& e) { return e.localPosition(); },
                    [](SceneElement& e, Vec3 v) { e.setLocalPosition(v); });
}
TweenSequence& TweenSequence::moveWorld(Vec3 to, double d) {
    return lerpStep(to, d, [](SceneElement& e) { return e.worldPosition(); },
                    [](SceneElement& e, Vec3 v) { e.setWorldPosition(v); });
}
TweenSequence& TweenSequence::moveHeight(float to_y, double d) {
    return lerpStep(to_y, d, [](SceneElement& e) { return e.localPosition().y; },
                    [](SceneElement& e, float y) {
                        Vec3 p = e.localPosition();
                        p.y = y;
                        e.setLocalPosition(p);
                    });
}
TweenSequence& TweenSequence::rotate(float to_deg, double d) {
    return lerpStep(to_deg, d, [](SceneElement& e) { return e.localRotationDeg(); },
                    [](SceneElement& e, float deg) { e.setLocalRotationDeg(deg); });
}
TweenSequence& TweenSequence::scale(Vec3 to, double d) {
    return lerpStep(to, d, [](SceneElement& e) { return e.localScale(); },
                    [](SceneElement& e, Vec3 v) { e.setLocalScale(v); });
}
TweenSequence& TweenSequence::scaleX(float to, double d) {
    return lerpStep(to, d, [](SceneElement& e) { return e.localScale().x; },
                    [](SceneElement& e, float x) {
                        Vec3 s = e.localScale();
                        s.x = x;
                        e.setLocalScale(s);
                    });
}
TweenSequence& TweenSequence::color(std::function<Color()> get, std::function<void(Color)> set, Color to, double d) {
    return lerpStep(to, d, [get](SceneElement&) { return get(); }, [set](SceneElement&, Color c) { set(c); });
}
TweenSequence& TweenSequence::interval(double s) {
    steps_.push_back({s, Ease::Linear, {}, {}});
    return *this;
}
TweenSequence& TweenSequence::call(std::function<void()> fn) {
    steps_.push_back({0.0, Ease::Linear, {}, std::move(fn)});
    return *this;
}
TweenSequence& TweenSequence::ease(Ease e) {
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

TweenId TweenRunner::run(SceneElement& target, TweenSequence sequence) {
    const TweenId id = next_id_++;
    Running r;
    r.id = id;
    r.target = &target;
    r.seq = std::move(sequence);
    running_.push_back(std::move(r));
    return id;
}

void TweenRunner::kill(TweenId id) {
    for (auto& r : running_)
        if (r.id == id) r.dead = true;
}

void TweenRunner::killFor(const SceneElement* target) {
    for (auto& r : running_)
        if (r.target == target) r.dead = true;
}

bool TweenRunner::isRunning(TweenId id) const {
    return std::any_of(running_.begin(), running_.end(), [id](const Running& r) { return r.id == id && !r.dead; });
}

std::size_t TweenRunner::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(running_.begin(), running_.end(), [](const Running& r) { return !r.dead; }));
}

bool TweenRunner::step(Running& r, std::size_t slot, double dt_s) {
    double left = dt_s;
    while (r.step < r.seq.steps_.size()) {
        auto& s = r.seq.steps_[r.step];
        if (!r.began) {
            r.began = true;
            r.elapsed_s = 0.0;
            if (s.begin) r.apply = s.begin(*r.target);
            if (s.callback) s.callback();
            // Killed from its own callback (kill marks the slot, r is out of it).
            if (running_[slot].dead) return false;
        }
        const double need = s.duration_s - r.elapsed_s;
        if (left + 1e-9 < need) {
            r.elapsed_s += left;
            if (r.apply) r.apply(applyEase(s.ease, static_cast<float>(r.elapsed_s / s.duration_s)));
            return true;
        }
        left -= std::max(0.0, need);
        if (r.apply) r.apply(1.0f);
        r.apply = nullptr;
        r.began = false;
        ++r.step;
    }
    if (r.seq.on_complete_) r.seq.on_complete_();
    return false;
}

void TweenRunner::moveTo(TweenRunner& other, const std::function<bool(const SceneElement*)>& owned) {
    for (Running& r : running_) {
        if (r.dead || !owned(r.target)) continue;
        Running moved = std::move(r);
        moved.id = other.next_id_++;
        other.running_.push_back(std::move(moved));
        r.dead = true;
    }
}

void TweenRunner::advance(double dt_s) {
    // Index loop: callbacks may start new tweens, which run from next frame.
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (running_[i].dead) continue;
        Running r = std::move(running_[i]);
        const bool alive = step(r, i, dt_s);
        r.dead = r.dead || !alive || running_[i].dead;  // killed from its own callback
        running_[i] = std::move(r);
    }
    running_.erase(std::remove_if(running_.begin(), running_.end(), [](const Running& r) { return r.dead; }),
                   running_.end());
}

}  // namespace clutch
