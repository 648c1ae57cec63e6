#include "arena/arena_effects.h"

#include "platform/animation_controller.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/tween.h"

namespace clutch {

void ShowThenFade::onShown() {
    SceneElement& e = element();
    Scene& s = scene();
    const Vec3 rest = e.localScale();
    if (scale_from != scale_to) {
        e.setLocalScale(rest * scale_from);
        s.tweens().run(e, TweenSequence().scale(rest * scale_to, duration_s));
    }
    if (rise != 0.0f) {
        const Vec3 at = e.localPosition();
        s.tweens().run(e, TweenSequence().move({at.x, at.y + rise, at.z}, duration_s));
    }
    const double fade_s = duration_s > fade_delay_s ? duration_s - fade_delay_s : 0.01;
    // The sprite and the labels of the element and its first children fade together.
    auto fade = [&](SceneElement& target) {
        if (auto* sprite = target.getComponent<SpriteView>()) {
            Color to = sprite->color();
            to.a = 0.0f;
            s.tweens().run(target, TweenSequence()
                                       .interval(fade_delay_s)
                                       .color([sprite] { return sprite->color(); },
                                              [sprite](Color c) { sprite->setColor(c); }, to, fade_s));
        }
        if (auto* label = target.getComponent<TextLabel>()) {
            Color to = label->color();
            to.a = 0.0f;
            s.tweens().run(target, TweenSequence()
                                       .interval(fade_delay_s)
                                       .color([label] { return label->color(); },
                                              [label](Color c) { label->setColor(c); }, to, fade_s));
        }
    };
    fade(e);
    for (std::size_t i = 0; i < e.childCount(); ++i) fade(*e.child(i));
}

void SpinWhilePlaying::addClips(AnimationController& controller) {
    controller.addClip(kIdle, 0.0f, true);
    controller.addClip(kClip, kClipLength_s, false);
    controller.addTransition(AnimationController::kAnyState, kClip, kClip);
    controller.addTransition(kClip, kIdle, AnimationController::kWhenFinished);
}

void SpinWhilePlaying::onFrame(float) {
    const auto* controller = element().getComponent<AnimationController>();
    if (!controller) return;
    const bool spinning = controller->currentClip() == kClip && !controller->isFinished();
    element().setLocalRotationDeg(spinning ? -360.0f * controller->normalizedTime() : 0.0f);
}

}  // namespace clutch
