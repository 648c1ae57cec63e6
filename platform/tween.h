#pragma once
// Tweens: moves, rotations, scales and colour fades over time, chained in
// sequences. A tween belongs to its target element: removing the element
// kills its tweens. Start values are taken when each step begins, so a
// sequence continues from where the previous step left the element.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math.h"

namespace clutch {

class SceneElement;

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutBack };
// The default easing of every tween.
constexpr Ease kDefaultEase = Ease::OutQuad;
float applyEase(Ease ease, float t);

class TweenSequence {
public:
    TweenSequence& move(Vec3 to_local, double duration_s);
    TweenSequence& moveWorld(Vec3 to_world, double duration_s);
    TweenSequence& moveHeight(float to_local_y, double duration_s);
    TweenSequence& rotate(float to_deg, double duration_s);
    TweenSequence& scale(Vec3 to, double duration_s);
    TweenSequence& scaleX(float to, double duration_s);
    TweenSequence& color(std::function<Color()> get, std::function<void(Color)> set, Color to, double duration_s);
    TweenSequence& interval(double seconds);
    TweenSequence& call(std::function<void()> fn);
    // Easing of the last added step.
    TweenSequence& ease(Ease e);
    TweenSequence& onComplete(std::function<void()> fn);

    double totalDuration() const;

private:
    friend class TweenRunner;
    struct Step {
        double duration_s = 0.0;
        Ease ease = kDefaultEase;
        // Captures the start value; returns the per-t apply function.
        std::function<std::function<void(float)>(SceneElement&)> begin;
        std::function<void()> callback;
    };
    template <class T, class Get, class Set>
    TweenSequence& lerpStep(T to, double duration_s, Get get, Set set);

    std::vector<Step> steps_;
    std::function<void()> on_complete_;
};

using TweenId = std::uint64_t;

class TweenRunner {
public:
    TweenId run(SceneElement& target, TweenSequence sequence);
    void kill(TweenId id);
    void killFor(const SceneElement* target);
    bool isRunning(TweenId id) const;
    std::size_t runningCount() const;
    void advance(double dt_s);
    // Hands the tweens of the targets `owned` picks over to `other`, where
    // they go on from where they are (a scene switch).
    void moveTo(TweenRunner& other, const std::function<bool(const SceneElement*)>& owned);

private:
    struct Running {
        TweenId id = 0;
        SceneElement* target = nullptr;
        TweenSequence seq;
        std::size_t step = 0;
        double elapsed_s = 0.0;
        std::function<void(float)> apply;
        bool began = false;
        bool dead = false;
    };
    // Advances one tween, taken out of running_[slot], by dt; false when it
    // has finished or was killed.
    bool step(Running& r, std::size_t slot, double dt_s);

    std::vector<Running> running_;
    TweenId next_id_ = 1;
};

}  // namespace clutch
