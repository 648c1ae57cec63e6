/*
 * Grants a reward as soon as a button asks for it. A tap turns the button's configured text into a
 * kind, the manager stores that kind and runs the matching hook or pays out the saved prize, and
 * the money kinds end with a success message. Work that belongs to a screen goes through the
 * hooks, so the manager needs to know none of the screens. The small components keep a button's
 * opacity and its translated label in step with what it can do now.
 */
#include "services/ad_manager.h"

#include <string>

#include "core/game_manager.h"
#include "core/number_text.h"
#include "core/save_keys.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"

namespace clutch {

// The name is written to the log. The switch has no default, so a value outside the enum falls
// through to "Unknown".
const char* adTypeName(AdType type) {
    switch (type) {
        case AdType::DoubleEarningsAFK: return "DoubleEarningsAFK";
        case AdType::Multiplier: return "Multiplier";
        case AdType::Cash: return "Cash";
        case AdType::DoubleTournamentEarnings: return "DoubleTournamentEarnings";
        case AdType::RetryTournament: return "RetryTournament";
        case AdType::GeneralStoreIncreaseEnergy: return "GeneralStoreIncreaseEnergy";
    }
    return "Unknown";
}

void AdManager::onCreated() { claimInstance(); }

void AdManager::ShowRewardedVideoAd(AdType type) {
    adType = type;
    HandleShowResult();
}

void AdManager::HandleShowResult() {
    Log::write(std::string("AD FINISHED ") + adTypeName(adType));
    // What the "success" message says was gained.
    std::string gained;
    const auto paid = [this, &gained](float amount) { gained = "+" + GameManager::GM(scene()).MoneyText(amount); };
    switch (adType) {
        // This hook pays by itself and only reports the amount, so adding it to the earnings here
        // as well would pay twice.
        case AdType::DoubleEarningsAFK: paid(hooks.DoubleEarningsAFK()); break;
        case AdType::DoubleTournamentEarnings: {
            // The prize comes from the save, held between 0 and the largest float, so a damaged
            // value cannot take money away.
            const float prize = keys::tournamentSuccessEarnings.getWithin(*scene().services().prefs, 0.0f,
                                                                          std::numeric_limits<float>::max());
            GameManager::GM(scene()).AddOrSubtractToEarnings(prize);
            paid(prize);
            // Closing has to come before the success message below, or that message would be
            // closed along with the other popups.
            hooks.CloseArenaAndPopups();
            break;
        }
        case AdType::Multiplier: hooks.Multiplier(); break;
        case AdType::RetryTournament: hooks.RetryTournament(); break;
        case AdType::Cash:
        case AdType::GeneralStoreIncreaseEnergy:
            break;
    }
    if (adType == AdType::DoubleEarningsAFK || adType == AdType::Cash || adType == AdType::DoubleTournamentEarnings)
        hooks.ShowSuccess(gained);
}

void AdAvailable::onShown() {
    if (auto* s = element().getComponent<SpriteView>()) {
        Color c = s->color();
        c.a = 1.0f;
        s->setColor(c);
    }
}

void CheckIfAdAvailableBtn::onShown() {
    if (auto* s = element().getComponent<SpriteView>()) s->setColorBytes(255, 255, 255, 255);
}

void OnClickWatchAd::onCreated() {
    // Its own art, dimmed while pressed: found once, not at every look.
    sprite_ = element().getComponent<SpriteView>();
    // Guards against a second creation call: handlers subscribed twice would ask for the reward
    // twice on one tap.
    if (!wired_) {
        wired_ = true;
        if (auto* b = element().getComponent<TouchButton>()) {
            b->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
            b->subscribe(ButtonEvent::Pressed, [this] { OnDown(); });
            b->subscribe(ButtonEvent::Released, [this] { OnRelease(); });
        }
    }
    textFree = term(scene().services().localizer, "Free");
}

void OnClickWatchAd::showFree() {
    if (element().childCount() > 0) {
        if (auto* label = element().child(0)->getComponent<TextLabel>()) label->setText(textFree);
    }
}

void OnClickWatchAd::onLanguageChanged() {
    textFree = term(scene().services().localizer, "Free");
    showFree();
}

void OnClickWatchAd::onShown() {
    showFree();
    Log::write("textFree: " + textFree);
    // Looks at once and then every half second, so a retry button left dimmed brightens again when
    // a retry is allowed.
    schedule("CheckEveryHalfSecond", 0.0, 0.5, [this] {
        if (isTouchInProgress) return;
        // A retry already used stays dimmed: the lost popup says so.
        if (typeOfAd == "RetryTournament" && !AdManager::AM(scene()).hooks.CanRetryTournament()) return;
        alpha(255);
    });
}

void OnClickWatchAd::alpha(int a) {
    if (sprite_) sprite_->setColorBytes(255, 255, 255, a);
}

// The flag keeps the half-second check from undoing the dimming while the button is held.
void OnClickWatchAd::OnDown() {
    isTouchInProgress = true;
    alpha(100);
}

void OnClickWatchAd::OnRelease() {
    isTouchInProgress = false;
    alpha(255);
}

void OnClickWatchAd::OnClick() {
    isTouchInProgress = false;
    alpha(255);
    AdManager& ads = AdManager::AM(scene());
    if (typeOfAd == "Multiplier") {
        ads.ShowRewardedVideoAd(AdType::Multiplier);
    } else if (typeOfAd == "DoubleTournamentEarnings") {
        ads.ShowRewardedVideoAd(AdType::DoubleTournamentEarnings);
    } else if (typeOfAd == "RetryTournament") {
        // Dimming only changes the sprite's opacity and does not block the tap, so the permission
        // is asked for again here.
        if (ads.hooks.CanRetryTournament()) ads.ShowRewardedVideoAd(AdType::RetryTournament);
    }
}

}  // namespace clutch
