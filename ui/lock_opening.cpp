#include "ui/lock_opening.h"

#include <algorithm>
#include <cmath>

#include "platform/animation_controller.h"
#include "platform/scene.h"
#include "platform/scene_element.h"
#include "platform/sprite_view.h"

namespace clutch {
namespace {
// The shake takes the first part of the clip, the fade the rest.
constexpr float kShakeShare = 0.45f;
constexpr float kShakeDeg = 14.0f;
constexpr float kShakes = 3.0f;
constexpr float kGrowTo = 1.35f;
}  // namespace

void LockOpening::addClips(AnimationController& controller) {
    controller.addClip(kIdle, 0.0f, true);
    controller.addClip(kClip, kOpen_s, false);
    controller.addTransition(AnimationController::kAnyState, kClip, kParameter);
}

void LockOpening::onFrame(float) {
    if (controller_.currentClip() != kClip) return;
    const float t = std::clamp(controller_.normalizedTime(), 0.0f, 1.0f);
    float angle = 0.0f;
    float fade = 1.0f;
    float grow = 1.0f;
    // Reduced motion: no shake and no growth, the lock only fades, over the
    // same time (whoever opens it hides it after kOpen_s either way).
    if (scene().reducedMotion()) {
        fade = 1.0f - t;
    } else if (t < kShakeShare) {
        angle = kShakeDeg * std::sin(t / kShakeShare * kShakes * 6.2831853f) * (1.0f - t / kShakeShare);
    } else {
        const float u = (t - kShakeShare) / (1.0f - kShakeShare);
        fade = 1.0f - u;
        grow = 1.0f + (kGrowTo - 1.0f) * u;
    }
    SceneElement& padlock = padlock_.element();
    padlock.setLocalRotationDeg(angle);
    padlock.setLocalScale({grow, grow, 1.0f});
    padlock_.setAlpha(fade);
    veil_.setAlpha(std::min(veil_.color().a, fade * 0.784f));
}

}  // namespace clutch
