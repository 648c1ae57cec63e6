/*
 * Spawns bonus bubbles in a chain that renews itself and pays out the bonus of a bubble when it is
 * tapped. A wait routine clones the template, draws a kind for the copy and shows it. A tap then
 * runs from the copy's button through BubbleTouched::OnClick to
 * Consumables::SelectedRegularBubble, which pays the bonus and tells the live match. The gem is
 * paid after a delay, so gems_in_flight_ holds what is owed until its routine ends or the arena is
 * hidden.
 */
#include "arena/bubbles.h"

#include <algorithm>

#include "arena/arena_rules.h"
#include "arena/battle_screen.h"
#include "arena/live_match.h"
#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/statistics.h"
#include "platform/animation_controller.h"
#include "platform/physics_body.h"
#include "platform/pref_store.h"
#include "platform/random_source.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/timed_routine.h"
#include "platform/touch_button.h"
#include "platform/tween.h"
#include "store/store_upgrades.h"
#include "tournaments/tournaments.h"
#include "ui/play_animations.h"

namespace clutch {

std::int32_t Consumables::nextWait() {
    RandomSource* random = scene().services().random;
    // The upper bound is exclusive, so 5 and 25 give 5 to 24 whole seconds. Without a random
    // source the wait is the shortest one.
    return random ? random->range(tuning.spawnWaitMin_s, tuning.spawnWaitMaxExclusive_s) : tuning.spawnWaitMin_s;
}

void Consumables::onShown() { CreateBubble(nextWait()); }

void Consumables::onHidden() {
    // Leaving ends the gem's routine: the gem already flying is given now.
    if (gems_in_flight_ > 0) GameManager::GM(scene()).AddSubtractGems(gems_in_flight_);
    // Cleared so that a later hide does not pay the same gems again.
    gems_in_flight_ = 0;
}

void Consumables::CreateBubble(std::int32_t waitSeconds) {
    // The next wait is started even when spawn() returns early for want of a template, so the
    // chain goes on.
    startRoutine(TimedRoutine().wait(std::max(0, waitSeconds)).then([this] {
        spawn();
        CreateBubble(nextWait());
    }));
}

void Consumables::spawn() {
    if (!bubbleObj || !bubbleObj->parent()) return;
    SceneElement& copy = bubbleObj->clone(bubbleObj->parent());
    copy.setName("bubble_copy");
    if (auto* info = copy.getComponent<BubbleInfo>()) info->SetConsumable();
    copy.setActive(true);
    RandomSource* random = scene().services().random;
    const Vec3 t = bubbleObj->localPosition();
    const float x = random ? random->range(tuning.spawnMinX, tuning.spawnMaxX) : 0.0f;
    // Set after activation, because BubbleTouched::onShown puts the bubble back at posStart.
    copy.setLocalPosition({x, t.y, t.z});
    copy.removeAfter(tuning.bubbleLifetime_s);
}

bool Consumables::CanShowStrengthBubble() const {
    return arena::canShowStrengthBubble(tournamentsScript.GetBonusPercentageForActiveIndex());
}

void Consumables::SelectedRegularBubble(std::int32_t indexNum, SceneElement& bubbleTouched) {
    AudioManager& audio = AudioManager::AM(scene());
    // With what the bubble changes that is saved (a clock bubble's time).
    PrefStore& prefs = *scene().services().prefs;
    PrefBatch batch(prefs);
    statistics::CountBubblePopped(prefs);
    switch (indexNum) {
        case kEnergy:
            audio.EnergyBubbleSelected();
            BattleScreenObj.EnergyBubbleSelected();
            liveMatch->OnBubble(kEnergy, 0.0f);
            break;
        case kClock: {
            audio.ClockBubbleSelected();
            const std::int32_t n = arena::wholeSeconds(storeUpgrades.GetAmtForUpgrade(StoreUpgrades::kClockBubble));
            // The animation and the match line depend on the time really being reduced; the bubble
            // pops either way.
            if (BattleScreenObj.DecreaseTotalTimeBy(n)) {
                PlayAnimations::PA(scene()).TimeReduceMoveUpAndFadeOut(n, true);
                liveMatch->OnBubble(kClock, static_cast<float>(n));
            }
            break;
        }
        case kGem: {
            audio.BubbleTapped();
            if (bubbleTouched.childCount() > 0) {
                SceneElement& icon = *bubbleTouched.child(0);
                // The copy hangs under this element, not under the bubble, so the bubble's
                // swelling and removal leave its flight alone.
                SceneElement& copy = icon.clone(&element());
                // It leaves from where the bubble was.
                copy.setWorldPosition(icon.worldPosition());
                copy.setLocalScale({tuning.gemIconScale, tuning.gemIconScale, tuning.gemIconScale});
                copy.setDrawOrder(icon.drawOrder() + 1);
                copy.removeAfter(tuning.gemFlight_s);
                PlayAnimations::PA(scene()).GemsEarned(copy, 1, static_cast<float>(tuning.gemFlight_s));
            }
            liveMatch->OnBubble(kGem, 1.0f);
            // Counted before the routine starts, so a hide during the flight still pays the gem.
            ++gems_in_flight_;
            startRoutine(TimedRoutine().wait(tuning.gemFlight_s).then([this] {
                // Zero here means onHidden has already paid.
                if (gems_in_flight_ <= 0) return;
                --gems_in_flight_;
                GameManager::GM(scene()).AddSubtractGems(1);
                AudioManager::AM(scene()).GemBubbleSelected();
            }));
            break;
        }
        case kStrength:
            audio.BubbleTapped();
            // The strength-bubble upgrade's strength, then the bubble's own
            // fixed bonus, whose label refresh shows both.
            BattleScreenObj.IncreaseTeamStrength(storeUpgrades.WholeUpgradeValue(StoreUpgrades::kStrengthBubble));
            BattleScreenObj.IncreaseBonusProb(tuning.strengthBonus);
            liveMatch->OnBubble(kStrength, tuning.strengthBonus);
            break;
        default: break;
    }
}

void BubbleInfo::remapReferences(const CloneMap& map) { remapComponent(icon, map); }

// The kind is also the index of its icon. With no random source or no icons, consumableId keeps
// the value it was copied with, 0 (energy) by default.
void BubbleInfo::SetConsumable() {
    const auto kinds = static_cast<std::int32_t>(consumables.spriteRegularConsumables.size());
    RandomSource* random = scene().services().random;
    if (!random || kinds <= 0) return;
    consumableId = arena::drawBubbleKind(*random, kinds, consumables.CanShowStrengthBubble());
    if (icon)
        icon->setSprite(consumables.iconSet,
                        consumables.spriteRegularConsumables[static_cast<std::size_t>(consumableId)]);
}

void BubbleTouched::onCreated() {
    ani = element().getComponent<AnimationController>();
    posStart = element().localPosition();
}

void BubbleTouched::onFirstFrame() {
    uiItem = element().getComponent<TouchButton>();
    if (uiItem) uiItem->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
}

void BubbleTouched::onShown() {
    element().setLocalPosition(posStart);
    if (ani) {
        ani->setBool(kFloat, true);
        ani->setBool(kExplosion, false);
    }
}

// Without this a tap on a copy would read the template's kind and fade the template's sprites. ani
// and uiItem need no remapping, since onCreated and onFirstFrame look them up on the copy's own
// element.
void BubbleTouched::remapReferences(const CloneMap& map) {
    remapComponent(info, map);
    remapComponent(shell, map);
    remapComponent(icon, map);
}

void BubbleTouched::OnClick() {
    // A popped bubble stays for poppedLifetime_s, and taps in that time must not pay again.
    if (hasBeenTouchedOnce) return;
    if (ani) {
        ani->setBool(kFloat, false);
        ani->setBool(kExplosion, true);
    }
    hasBeenTouchedOnce = true;
    // Paid before the fade starts, since the flying gem is cloned from the icon while that still
    // has its full colour.
    if (info) consumables.SelectedRegularBubble(info->GetConsumableId(), element());
    // The pop: the shell swells and fades, the icon with it.
    Scene& s = scene();
    // Reduced motion: it fades where it is, over the same time.
    const float swell = s.reducedMotion() ? 1.0f : 1.6f;
    s.tweens().run(element(), TweenSequence().scale(element().localScale() * swell, 0.3));
    auto fade = [&s](SpriteView* sprite) {
        if (!sprite) return;
        Color to = sprite->color();
        to.a = 0.0f;
        s.tweens().run(sprite->element(), TweenSequence().color([sprite] { return sprite->color(); },
                                                                [sprite](Color c) { sprite->setColor(c); }, to, 0.3));
    };
    fade(shell);
    fade(icon);
    // 1 s outlasts the 0.3 s tweens, whose callbacks hold plain pointers to the sprites.
    element().removeAfter(consumables.tuning.poppedLifetime_s);
}

void BubbleMoveRandomly::onCreated() { rb = element().getComponent<PhysicsBody>(); }

void BubbleMoveRandomly::onFrame(float dt_s) {
    timeLeft -= dt_s;
    if (timeLeft > 0.0f) return;
    const Vec3 at = element().worldPosition();
    // The push follows from the bubble's place, not from a random draw: at (3, 5) it is (3, -195),
    // which onPhysicsStep turns into a force of (15, -975), outward and strongly down.
    movement = {at.x, at.y - 200.0f};
    // Added, not assigned, so an overshoot carries over: from -0.01 the next wait is 1.99 s.
    // timeLeft starts at 0, so the first frame already sets a push.
    timeLeft += accelerationTime;
}

void BubbleMoveRandomly::onPhysicsStep(float) {
    if (rb) rb->addForce({movement.x * maxSpeed, movement.y * maxSpeed});
}

}  // namespace clutch
