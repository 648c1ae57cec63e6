#include "ui/basic_animation.h"

#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/timed_routine.h"

namespace clutch {

void BasicAnimation::SetPopupActiveBounce(SceneElement& tempObj, float delayFloat) {
    SceneElement* target = &tempObj;
    Vec3 resting = tempObj.localScale();
    // Reopened during its bounce, the popup's scale is somewhere on the way
    // up: recording that would leave it shrunk for good.
    if (auto it = bounces_.find(target); it != bounces_.end()) {
        const Bounce& earlier = it->second;
        if (earlier.tween == 0 || scene().tweens().isRunning(earlier.tween)) resting = earlier.resting;
        scene().tweens().kill(earlier.tween);
    }
    const std::uint64_t id = ++next_bounce_;
    bounces_[target] = Bounce{resting, id, 0};
    tempObj.setLocalScale({0.0f, 0.0f, 0.0f});
    startRoutine(TimedRoutine().wait(delayFloat).then([this, target, resting, id] {
        auto it = bounces_.find(target);
        if (it == bounces_.end() || it->second.id != id) return;  // a later bounce took over
        if (scene().reducedMotion()) {
            // Reduced motion: the popup stands at its size at once.
            target->setLocalScale(resting);
            bounces_.erase(it);
            return;
        }
        it->second.tween = scene().tweens().run(*target, TweenSequence().scale(resting, 0.4).onComplete([this, target, id] {
            auto done = bounces_.find(target);
            if (done != bounces_.end() && done->second.id == id) bounces_.erase(done);
        }));
    }));
}

void BasicAnimation::ShowAlertAnimation(SceneElement& alert) {
    const Vec3 p = alert.worldPosition();
    scene().tweens().run(alert, TweenSequence()
                                    .moveWorld({p.x, -7.06f, p.z}, alertMoveYTime1)
                                    .moveWorld({p.x, -7.15f, p.z}, alertMoveYTime2));
}

void BasicAnimation::HideAlertAnimation(SceneElement& alert) {
    const Vec3 p = alert.worldPosition();
    scene().tweens().run(alert,
                         TweenSequence().moveWorld({p.x, -7.06f, p.z}, 0.2).moveWorld({p.x, -10.16f, p.z}, 0.2));
}

void BasicAnimation::AlertJumpAnimation(SceneElement& alert) {
    // Reduced motion: the alert is there to read; it does not hop.
    if (scene().reducedMotion()) return;
    scene().tweens().run(alert, TweenSequence().scale({1.1f, 1.1f, 1.1f}, 0.4).scale({1.0f, 1.0f, 1.0f}, 0.5));
}

TweenId BasicAnimation::IconPlayAnimation(SceneElement& icon, Vec3 iconScale) {
    // Reduced motion: no pulse, but a tween as long, for callers that wait.
    if (scene().reducedMotion()) return scene().tweens().run(icon, TweenSequence().scale(iconScale, 0.2));
    return scene().tweens().run(icon, TweenSequence().scale(iconScale * 1.15f, 0.1).scale(iconScale, 0.1));
}

TweenId BasicAnimation::FadeColor(SpriteView& spriteRenderTemp, bool fadeIn, float durationOfFade) {
    SpriteView* sprite = &spriteRenderTemp;
    Color to = sprite->color();
    to.a = fadeIn ? 1.0f : 0.0f;
    return scene().tweens().run(sprite->element(),
                                TweenSequence().color([sprite] { return sprite->color(); },
                                                      [sprite](Color c) { sprite->setColor(c); }, to, durationOfFade));
}

}  // namespace clutch
