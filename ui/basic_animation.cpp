#include "ui/basic_animation.h"

#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/timed_routine.h"

namespace clutch {

void BasicAnimation::SetPopupActiveBounce(SceneElement& tempObj, float delayFloat) {
    const Vec3 recorded = tempObj.localScale();
    tempObj.setLocalScale({0.0f, 0.0f, 0.0f});
    SceneElement* target = &tempObj;
    startRoutine(TimedRoutine().wait(delayFloat).then([this, target, recorded] {
        scene().tweens().run(*target, TweenSequence().scale(recorded, 0.4));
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
    scene().tweens().run(alert, TweenSequence().scale({1.1f, 1.1f, 1.1f}, 0.4).scale({1.0f, 1.0f, 1.0f}, 0.5));
}

TweenId BasicAnimation::IconPlayAnimation(SceneElement& icon, Vec3 iconScale) {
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
