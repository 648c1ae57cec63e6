/*
 * Plays short effects on request, using templates and bursts that other code binds to the public
 * fields. Number texts are clones removed after a second, so several can run at once while the
 * template stays as it is. Bursts are single shared effects, played where they are or moved first.
 * An effect whose field is unset is skipped.
 */
#include "ui/play_animations.h"

#include <string>

#include "platform/particle_effect.h"
#include "platform/scene.h"
#include "platform/text_label.h"
#include "platform/timed_routine.h"

namespace clutch {
namespace {

void play(ParticleEffect* effect) {
    if (effect) effect->play();
}

void setText(SceneElement& e, const std::string& text) {
    if (auto* label = e.getComponent<TextLabel>()) label->setText(text);
}

}  // namespace

void PlayAnimations::onCreated() { claimInstance(); }

void PlayAnimations::TimeReduceMoveUpAndFadeOut(int textNum, bool isNegative) {
    if (!timeDecreaseAnimation || !timeDecreaseAnimation->parent()) return;
    // Beside the (hidden) template, where it stands on screen. Made inside
    // the template, the copy took the template's offset twice over.
    SceneElement& copy = timeDecreaseAnimation->clone(timeDecreaseAnimation->parent());
    // The sign comes from the flag, so textNum is a magnitude: 30 with true gives -30.
    setText(copy, (isNegative ? "-" : "") + std::to_string(textNum));
    copy.setActive(true);
    copy.removeAfter(1.0);
}

void PlayAnimations::TimeRemainingCountDownBattleArena(int time) {
    if (!timeRemainingTextAnimation || !timeRemainingTextAnimation->parent()) return;
    SceneElement& copy = timeRemainingTextAnimation->clone(timeRemainingTextAnimation->parent());
    copy.setLocalPosition(timeRemainingTextAnimation->localPosition());
    setText(copy, std::to_string(time));
    copy.setActive(true);
    copy.removeAfter(1.0);
}

void PlayAnimations::GemsEarned(SceneElement& gemObj, int /*amtOfGems*/, float durationTime) {
    if (gemTotalAmtHeader) scene().tweens().run(gemObj, TweenSequence().moveWorld(gemTotalAmtHeader->worldPosition(),
                                                                                  durationTime));
    // The burst waits out the flight on this component, so it still plays if the caller removes
    // the gem on arrival.
    startRoutine(TimedRoutine().wait(durationTime).then([this] { play(gemSparkExplosion); }));
}

void PlayAnimations::CoinsPurchased() { play(earnedCoinsExplosionParticle); }

void PlayAnimations::GemsSpentParticleEffect(SceneElement& pos, int amtOfGems) {
    if (!gemsSpentParticle) return;
    gemsSpentParticle->element().setWorldPosition(pos.worldPosition());
    // Set before play, so the limit matches the gems spent this time.
    gemsSpentParticle->max_particles = amtOfGems;
    gemsSpentParticle->play();
}

}  // namespace clutch
