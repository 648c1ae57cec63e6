/*
 * Times the 2x earnings period by comparing a saved end time with the clock, not by counting
 * seconds down. IsMultiplierActive refreshes clockNow, remainingTime and isMultActive, so it has
 * to run before UpdateText or the click handler reads them. While a period runs, a one-second tick
 * repeats that check and, once the end is reached, takes the 2x off GameManager and stops itself.
 * The clock's own button and the gem button both start a period through RewardedVideoWasCompleted.
 */
#include "income/clock_count_down.h"

#include <fmt/format.h>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "platform/clock.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "services/ad_manager.h"
#include "ui/popups_control.h"

namespace clutch {

void ClockCountDown::onFirstFrame() {
    // Keeps the handler subscribed once; a second subscription would run it twice for one tap.
    if (!subscribed_) {
        subscribed_ = true;
        if (auto* b = element().getComponent<TouchButton>())
            b->subscribe(ButtonEvent::Clicked, [this] { MultiplerButtonClicked(); });
    }
    restore();
}

void ClockCountDown::onAppPause(bool paused) {
    // Before the first frame a resume has nothing to do here: onFirstFrame restores the period
    // itself.
    if (!paused && hasRunFirstFrame()) restore();
}

void ClockCountDown::restore() {
    clockEnd = keys::ClockEndMultiplier.readTime(*scene().services().prefs, *scene().services().clock);
    if (IsMultiplierActive()) {
        GameManager::GM(scene()).set2xMultiplierActive(true);
        TurnOffButton();
        schedule("EverySecond", 0.0, 1.0, [this] { EverySecond(); });
    } else {
        UpdateText();
    }
}

bool ClockCountDown::IsMultiplierActive() {
    clockNow = scene().services().clock->utcNow();
    remainingTime = Duration{secondsBetween(clockNow, clockEnd)};
    // A clock set back could leave more than a whole period: never more.
    if (remainingTime.total_seconds > kPeriodSeconds) {
        // With 7200 seconds left the end moves to 1800 from now, and is saved so that the next
        // launch reads the shortened end.
        clockEnd = clockNow.plusSeconds(kPeriodSeconds);
        remainingTime = Duration{kPeriodSeconds};
        keys::ClockEndMultiplier.writeTime(*scene().services().prefs, clockEnd);
    }
    // Strictly ahead: a missing key reads as now, a period that has just ended.
    isMultActive = clockEnd > clockNow;
    return isMultActive;
}

void ClockCountDown::UpdateText() {
    if (!textCountDown) return;
    if (remainingTime.total_seconds < 0) {
        textCountDown->setText("00:00:00");
        return;
    }
    textCountDown->setText(fmt::format("{:02}:{:02}:{:02}", remainingTime.hours(), remainingTime.minutes(),
                                       remainingTime.seconds()));
}

void ClockCountDown::EverySecond() {
    if (IsMultiplierActive()) {
        TurnOffButton();
        UpdateText();
        return;
    }
    GameManager::GM(scene()).set2xMultiplierActive(false);
    TurnOnButton();
    cancelScheduled("EverySecond");
}

void ClockCountDown::TurnOnButton() {
    if (multiplierBtn) multiplierBtn->setSprite(multiplierBtn->spriteSet(), kOfferSprite);
}

void ClockCountDown::TurnOffButton() {
    if (multiplierBtn) multiplierBtn->setSprite(multiplierBtn->spriteSet(), kRunningSprite);
}

void ClockCountDown::MultiplerButtonClicked() {
    // isMultActive holds the last check's answer, so a tap during a running period does not
    // restart it.
    if (!isMultActive) RewardedVideoWasCompleted();
}

void ClockCountDown::RewardedVideoWasCompleted() {
    PopupsControl::PC(scene()).TurnOnPopupAd("successMultiplier", true);
    clockNow = scene().services().clock->utcNow();
    // Counted from now, not from the old end: starting again with 600 seconds left gives 1800, not
    // 2400.
    clockEnd = clockNow.plusSeconds(kPeriodSeconds);
    keys::ClockEndMultiplier.writeTime(*scene().services().prefs, clockEnd);
    GameManager::GM(scene()).set2xMultiplierActive(true);
    // A restart replaces the running tick rather than adding a second one.
    cancelScheduled("EverySecond");
    // The first tick comes without delay and sets isMultActive and the running sprite, which this
    // method leaves alone.
    schedule("EverySecond", 0.0, 1.0, [this] { EverySecond(); });
}

void ClockCountDown::watchAdForMultiplierClicked() { AdManager::AM(scene()).ShowRewardedVideoAd(AdType::Multiplier); }

void OnClickGemsBtn::onFirstFrame() {
    if (!sprite) sprite = element().getComponent<SpriteView>();
    if (auto* b = element().getComponent<TouchButton>()) {
        b->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
        b->subscribe(ButtonEvent::Pressed, [this] { OnDown(); });
        b->subscribe(ButtonEvent::Released, [this] { OnRelease(); });
    }
}

void OnClickGemsBtn::OnDown() {
    if (sprite) sprite->setColorBytes(255, 255, 255, 200);
}

void OnClickGemsBtn::OnRelease() {
    if (sprite) sprite->setColorBytes(255, 255, 255, 255);
}

void OnClickGemsBtn::OnClick() {
    GameManager& gm = GameManager::GM(scene());
    // Checked before anything starts: at the default price of 4, a player with 3 gems keeps them
    // and the clock is untouched.
    if (gm.GetAmountOfGems() < gem_amount_to_activate) {
        PopupsControl::PC(scene()).TurnOnPopupAd("notEnoughGems", true);
        return;
    }
    clockDownScript.RewardedVideoWasCompleted();
    gm.AddSubtractGems(-gem_amount_to_activate);
}

}  // namespace clutch
