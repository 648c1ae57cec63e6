#pragma once
// Tweens: moves, rotations, scales and colour fades over time, chained in
// sequences. A tween belongs to its target element: removing the element
// kills its tweens. Start values are taken when each step begins, so a
// sequence continues from where the previous step left the element.
#include <cstdint>
#include <functional>
#include <utility>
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
    enum class Kind : std::uint8_t { Wait, Call, Move, MoveWorld, MoveHeight, Rotate, Scale, ScaleX, Colour };
    // A step is plain data, read and written by the runner: starting a tween
    // allocates nothing beyond its list of steps.
    struct Step {
        Kind kind = Kind::Wait;
        Ease ease = kDefaultEase;
        double duration_s = 0.0;
        Vec3 to{};  // the one-number steps use x
        Color to_color{};
        std::function<Color()> get_color;
        std::function<void(Color)> set_color;
        std::function<void()> callback;
    };
    Step& add(Kind kind, double duration_s, Ease ease);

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
    // The elements a step is scaling now, each with the scale it goes to.
    void scalingNow(std::vector<std::pair<const SceneElement*, Vec3>>& out) const;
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
        // The value the running step started from (taken when it began).
        Vec3 from{};
        Color from_color{};
        bool began = false;
        bool dead = false;
    };
    // Advances one tween by dt; false when it has finished or was killed.
    bool step(Running& r, double dt_s);
    static void begin(Running& r, const TweenSequence::Step& s);
    static void apply(const Running& r, const TweenSequence::Step& s, float t);

    std::vector<Running> running_;
    std::vector<Running> incoming_;  // started while advancing
    bool advancing_ = false;
    TweenId next_id_ = 1;
};

}  // namespace clutch
