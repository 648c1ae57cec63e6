/*
 * Small scene effects that run by themselves, each independent of the others. The two random ones
 * keep themselves going: PlayAnimationRandomly by a routine whose last step starts the next round,
 * ScreenPlayParticleRandomly by a named schedule that it cancels and sets again after each run.
 * The others act when created, first run or shown, on a press or release, or on each frame.
 */
#include "ui/effects.h"

#include "core/save_keys.h"
#include "platform/animation_controller.h"
#include "platform/particle_effect.h"
#include "platform/random_source.h"
#include "platform/scene.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/timed_routine.h"
#include "platform/touch_button.h"

namespace clutch {
namespace {

// Without a RandomSource this gives low: waits take their minimum and a pick takes index 0.
int randomRange(Component& c, int low, int high_exclusive) {
    RandomSource* random = c.scene().services().random;
    return random ? random->range(low, high_exclusive) : low;
}

}  // namespace

void PlayAnimationRandomly::onFirstFrame() {
    ani = element().getComponent<AnimationController>();
    cycle();
}

void PlayAnimationRandomly::cycle() {
    // The pause is 0 to 11 whole seconds, so with the five seconds the flag stays on, a round
    // lasts 5 to 16 seconds.
    const int pause_s = randomRange(*this, 0, 12);
    startRoutine(TimedRoutine()
                     .wait(pause_s)
                     .then([this] {
                         if (ani) ani->setBool("playAnimation", true);
                     })
                     .wait(5.0)
                     .then([this] {
                         if (ani) ani->setBool("playAnimation", false);
                         cycle();
                     }));
}

void ButtonFadeOnOff::onFirstFrame() {
    uiItem = element().getComponent<TouchButton>();
    spriteItem = element().getComponent<SpriteView>();
    if (!uiItem) return;
    uiItem->subscribe(ButtonEvent::Pressed, [this] {
        // isActive is read at each press, not when subscribing, so it can be switched at any time.
        if (isActive && spriteItem) spriteItem->setColor(selectedColor);
    });
    uiItem->subscribe(ButtonEvent::Released, [this] {
        if (isActive && spriteItem) spriteItem->setColor(notSelectedColor);
    });
}

void FadeInSprite::onShown() {
    auto* sprite = element().getComponent<SpriteView>();
    if (!sprite) return;
    // Cleared on every showing, so the fade to 0.8 opacity starts from nothing each time.
    sprite->setColor(Color::white(0));
    scene().tweens().run(element(), TweenSequence().color([sprite] { return sprite->color(); },
                                                          [sprite](Color c) { sprite->setColor(c); },
                                                          Color{1.0f, 1.0f, 1.0f, 0.8f}, 1.2));
}

void FadedImg::onCreated() {
    auto* sprite = element().getComponent<SpriteView>();
    if (!sprite) return;
    const PrefStore* prefs = scene().services().prefs;
    // Only a tab escapes the dimming, and only once RemoveLock is 1; with no prefs to ask, it is
    // dimmed too.
    if (isTab && prefs && keys::RemoveLock.get(*prefs) == 1) return;
    sprite->setColor(Color{1.0f, 1.0f, 1.0f, 0.4f});
}

void Rotate::onFirstFrame() { angle = element().localEulerDeg(); }

void Rotate::onFrame(float dt_s) {
    // At 100 degrees a second a full turn takes 3.6 s, whatever the frame rate.
    angle.y += 100.0f * dt_s;
    element().setLocalEulerDeg(angle);
}

void ScreenPlayParticleRandomly::onFirstFrame() {
    numOfParticles = static_cast<int>(particleObj.size());
    if (!screen) return;
    for (SceneElement* t : particleObj) {
        // Null entries are skipped, so there can be fewer copies than numOfParticles; picks go by
        // the size of the copies' own list.
        if (!t) continue;
        SceneElement& copy = t->clone(screen);
        copy.setWorldPosition(screen->worldPosition());
        playersParticleObj.push_back(&copy);
    }
}

void ScreenPlayParticleRandomly::scheduleRandomly() {
    const int first = randomRange(*this, secondsToWaitMin, secondsToWaitMax);
    const int period = randomRange(*this, secondsToWaitMin, secondsToWaitMax);
    schedule("PlayParticleRandomly", first, period, [this] { PlayParticleRandomly(); });
}

void ScreenPlayParticleRandomly::onShown() { scheduleRandomly(); }

void ScreenPlayParticleRandomly::onHidden() { cancelScheduled("PlayParticleRandomly"); }

void ScreenPlayParticleRandomly::PlayParticleRandomly() {
    const auto* head = playersBackOfHead ? playersBackOfHead->getComponent<SpriteView>() : nullptr;
    if (head && head->isVisible() && !head->spriteSet().empty() && !playersParticleObj.empty()) {
        const int pick = randomRange(*this, 0, static_cast<int>(playersParticleObj.size()));
        if (auto* p = playersParticleObj[static_cast<std::size_t>(pick)]->getComponent<ParticleEffect>()) p->play();
    }
    // Left alone, the schedule would repeat at a fixed period; setting it anew gives each gap a
    // fresh random length.
    cancelScheduled("PlayParticleRandomly");
    scheduleRandomly();
}

void ParticlePlayOnce::onFirstFrame() {
    ps = element().getComponent<ParticleEffect>();
    // A duration of 1 s with a multiplier of 0.5 removes the element after 1.5 s. An element
    // without a ParticleEffect is left in place.
    if (ps) element().removeAfter(static_cast<double>(ps->duration_s) + ps->start_lifetime_multiplier);
}

void OnEnableMeasureContent::onShown() {
    // Measured on each showing, so content changed while hidden is counted.
    if (scrollableArea) scrollableArea->setContentHeight(scrollableArea->measureContentHeight());
}

}  // namespace clutch
