/*
 * Plays short showing effects on scene elements, can undo them, and turns an element while its
 * animation controller runs a clip. On being shown, an element notes its scale, position and
 * colours, then starts tweens that grow, lift and fade it; rewinding kills those tweens and puts
 * the noted values back. Each showing takes the current values as the resting ones, so an element
 * shown again needs rewinding first. The spin keeps no angle of its own: it follows the
 * controller's progress each frame.
 */
#include "arena/arena_effects.h"

#include "platform/animation_controller.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/tween.h"

namespace clutch {

namespace {
template <class Look>
Look lookOf(const SceneElement& e) {
    return {e.getComponent<SpriteView>(), e.getComponent<TextLabel>()};
}
}  // namespace

ShowThenFade::Look ShowThenFade::ownLook() {
    const SceneElement& e = element();
    // The component count is the cache key: a changed count means a sprite or label may have
    // joined since the last lookup.
    if (!own_known_ || own_components_ != e.components().size()) {
        own_ = lookOf<Look>(e);
        own_components_ = e.components().size();
        own_known_ = true;
    }
    return own_;
}

void ShowThenFade::onShown() {
    SceneElement& e = element();
    Scene& s = scene();
    TweenRunner& tweens = s.tweens();
    tweens_.clear();
    faded_.clear();
    played_ = true;
    // Taken before scaling or tweens touch the element. With a resting scale of 2, scale_from 0.5
    // and scale_to 1.5 the element goes from 1 to 3, and rewind() returns it to 2.
    const Vec3 rest = e.localScale();
    rest_scale_ = rest;
    rest_position_ = e.localPosition();
    if (scale_from != scale_to) {
        e.setLocalScale(rest * scale_from);
        tweens_.push_back(tweens.run(e, TweenSequence().scale(rest * scale_to, duration_s)));
    }
    if (rise != 0.0f) {
        const Vec3 at = e.localPosition();
        tweens_.push_back(tweens.run(e, TweenSequence().move({at.x, at.y + rise, at.z}, duration_s)));
    }
    // The fade ends with the other tweens: 0.6 s with a delay of 0.2 leaves 0.4 for fading. A
    // delay as long as the duration, or longer, is followed by a near-instant fade of 0.01 s.
    const double fade_s = duration_s > fade_delay_s ? duration_s - fade_delay_s : 0.01;
    // The sprite and the labels of the element and its first children fade together.
    auto fade = [&](SceneElement& target, const Look& look) {
        if (SpriteView* sprite = look.sprite) {
            Color to = sprite->color();
            // Stored before the alpha is cleared, so the resting colour keeps its own alpha.
            faded_.push_back({sprite, nullptr, to});
            to.a = 0.0f;
            tweens_.push_back(tweens.run(target, TweenSequence()
                                                     .interval(fade_delay_s)
                                                     .color([sprite] { return sprite->color(); },
                                                            [sprite](Color c) { sprite->setColor(c); }, to, fade_s)));
        }
        if (TextLabel* label = look.label) {
            Color to = label->color();
            faded_.push_back({nullptr, label, to});
            to.a = 0.0f;
            tweens_.push_back(tweens.run(target, TweenSequence()
                                                     .interval(fade_delay_s)
                                                     .color([label] { return label->color(); },
                                                            [label](Color c) { label->setColor(c); }, to, fade_s)));
        }
    };
    fade(e, ownLook());
    for (std::size_t i = 0; i < e.childCount(); ++i) fade(*e.child(i), lookOf<Look>(*e.child(i)));
}

void ShowThenFade::rewind() {
    if (!played_) return;
    played_ = false;
    SceneElement& e = element();
    // Killed before the values are put back, or a tween still running would go on writing over
    // them.
    for (TweenId id : tweens_) scene().tweens().kill(id);
    tweens_.clear();
    if (scale_from != scale_to) e.setLocalScale(rest_scale_);
    if (rise != 0.0f) e.setLocalPosition(rest_position_);
    // Only what still stands is touched: a child may have gone since, so
    // its components are found again and matched by address.
    auto restore = [&](const Look& look) {
        for (const Faded& f : faded_) {
            if (look.sprite && f.sprite == look.sprite) look.sprite->setColor(f.rest);
            if (look.label && f.label == look.label) look.label->setColor(f.rest);
        }
    };
    restore(ownLook());
    for (std::size_t i = 0; i < e.childCount(); ++i) restore(lookOf<Look>(*e.child(i)));
    faded_.clear();
}

void SpinWhilePlaying::addClips(AnimationController& controller) {
    controller.addClip(kIdle, 0.0f, true);
    controller.addClip(kClip, kClipLength_s, false);
    // The clip's name serves as its trigger too.
    controller.addTransition(AnimationController::kAnyState, kClip, kClip);
    controller.addTransition(kClip, kIdle, AnimationController::kWhenFinished);
}

void SpinWhilePlaying::onFrame(float) {
    if (!controller_) controller_ = element().getComponent<AnimationController>();
    const AnimationController* controller = controller_;
    if (!controller) return;
    // Reduced motion: the column changes without the turn.
    const bool spinning =
        controller->currentClip() == kClip && !controller->isFinished() && !scene().reducedMotion();
    // Halfway through the clip the angle is -180. Outside the spin 0 is written, so a clip that
    // ends or is cut short leaves no tilt.
    element().setLocalRotationDeg(spinning ? -360.0f * controller->normalizedTime() : 0.0f);
}

}  // namespace clutch
