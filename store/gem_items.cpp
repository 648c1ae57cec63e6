/*
 * Sells the store's gem items and runs two small displays, the gem total and an alert that jumps
 * for attention. A tap is matched to its item by the name of the button's parent element, then
 * passes the price check and the refusal check before the effect is applied and the gems are
 * taken. Those names are read on the first frame, before the buttons are wired, since a tap finds
 * no item without them. Effects on tournaments go through hooks, while money and gems go through
 * the game manager.
 */
#include "store/gem_items.h"

#include <limits>

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/save_keys.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "store/store_rules.h"
#include "ui/basic_animation.h"
#include "ui/play_animations.h"
#include "ui/popups_control.h"
#include "ui/toast.h"
#include "ui/affordable_look.h"

namespace clutch {
namespace {

void alpha(const Gems& item, int a) {
    // The refused opacity doubles as the marker: Show gets false for exactly that value and true
    // for any other.
    if (item.look) item.look->Show(a != CashGemUpgrades::kRefusedAlpha, a);
}

}  // namespace

// --- CashGemUpgrades ---

void CashGemUpgrades::onCreated() { numberTextScript = NumberText(); }

void CashGemUpgrades::onFirstFrame() {
    UpdateAllText();
    if (wired_) return;
    wired_ = true;
    for (Gems& g : gemsItems)
        if (g.btn) g.btn->subscribe(ButtonEvent::Clicked, [this](TouchButton& b) { OnClickGemsBtnUiItem(b); });
}

void CashGemUpgrades::UpdateAllText() {
    const PrefStore& prefs = *scene().services().prefs;
    for (Gems& g : gemsItems) {
        // The parent's name is both the key of the saved count and what a tap is matched by, so
        // renaming that element loses its count. An item without a button or parent gets an empty
        // name and a count of 0.
        const SceneElement* parent = g.btn ? g.btn->element().parent() : nullptr;
        g.name = parent ? parent->name() : std::string();
        g.howManyTimesPurchased =
            g.name.empty() ? 0 : keys::gemItemPurchases(g.name).getWithin(prefs, 0, std::numeric_limits<std::int32_t>::max());
    }
}

bool CashGemUpgrades::Refused(int position) const {
    switch (position) {
        case kBonusWinChance:
            return keys::isBonusPercentChanceToWinPremiumPurchaseActive.get(*scene().services().prefs) != 0;
        case kTimeSkip: {
            // Nothing to skip: no tournament, or one whose time has run out
            // and waits for its results.
            return hooks.AssignedTournament() == -1 || hooks.TournamentTimeLeft() <= 0;
        }
        default:
            return false;
    }
}

std::int64_t CashGemUpgrades::GetCashWithGemsCashAmount() const {
    return instantCashAmount(hooks.LastUnlockedTournamentPrize());
}

void CashGemUpgrades::onLanguageChanged() {
    // An empty label has not been filled yet, so it is left for the next colour update, which
    // writes it in the current language.
    if (instantCashText && !instantCashText->text().empty()) UpdateInstantCashText();
}

void CashGemUpgrades::UpdateInstantCashText() {
    if (!instantCashText) return;
    // Looked up at each use, so a change of language reaches it.
    const std::string gain = term(scene().services().localizer, "gainCoins");
    instantCashText->setText(gain +
                             GameManager::GM(scene()).MoneyText(static_cast<float>(GetCashWithGemsCashAmount())));
}

void CashGemUpgrades::UpdateGemBtnsColor() {
    UpdateInstantCashText();
    alpha(gemsItems[kBonusWinChance], Refused(kBonusWinChance) ? kRefusedAlpha : kAvailableAlpha);
    alpha(gemsItems[kTimeSkip], Refused(kTimeSkip) ? kRefusedAlpha : kAvailableAlpha);
}

void CashGemUpgrades::OnClickGemsBtnUiItem(TouchButton& uiItem) {
    const SceneElement* parent = uiItem.element().parent();
    if (!parent) return;
    int position = -1;
    for (std::size_t i = 0; i < gemsItems.size(); ++i) {
        if (gemsItems[i].name == parent->name()) {
            position = static_cast<int>(i);
            break;
        }
    }
    if (position < 0) return;
    Gems& item = gemsItems[static_cast<std::size_t>(position)];
    GameManager& gm = GameManager::GM(scene());
    AudioManager& am = AudioManager::AM(scene());
    PopupsControl& pc = PopupsControl::PC(scene());
    // Price comes first, so a player short of gems sees the popup even for an item that would be
    // refused. Holding exactly the cost is enough: 10 gems buy an item of 10, 9 do not.
    if (gm.GetAmountOfGems() < item.gemCost) {
        am.MaxedOutTeamAmtError();
        pc.TurnOnPopupAd("notEnoughGems", true);
        return;
    }
    // Asked again at the tap, since the tournament's time may have run out after the buttons were
    // last coloured.
    if (Refused(position)) {
        am.MaxedOutTeamAmtError();
        return;
    }
    switch (position) {
        case kBonusWinChance:
            hooks.SetBonusPercentChancePremiumGemPurchase();
            Log::write("CALLED TO BUY AGAIN");
            // Refreshed after the hook, so the button shows the state the purchase left behind.
            UpdateGemBtnsColor();
            PlayAnimations::PA(scene()).GemsSpentParticleEffect(uiItem.element(), item.gemCost);
            break;
        case kTimeSkip:
            hooks.SubtractFromTimeLeft(kTimeSkipSeconds);
            // The match's clock is on another screen: say what was bought.
            Toast::In(scene()).Show("notice_time_skip");
            UpdateGemBtnsColor();
            PlayAnimations::PA(scene()).GemsSpentParticleEffect(uiItem.element(), item.gemCost);
            break;
        case kInstantCash:
            // The money can hold any amount a prize gives: the manager caps
            // the total at the largest float.
            gm.AddOrSubtractToEarnings(static_cast<float>(GetCashWithGemsCashAmount()));
            pc.SetAllPopUpsToInactive();
            PlayAnimations::PA(scene()).CoinsPurchased();
            break;
        default:
            break;
    }
    // Stops at the largest value because going past it would overflow a signed integer.
    if (item.howManyTimesPurchased < std::numeric_limits<std::int32_t>::max()) ++item.howManyTimesPurchased;
    // Reached only after both checks have passed, so a refused tap costs nothing. With 12 gems and
    // a cost of 5, 7 remain.
    gm.AddSubtractGems(-item.gemCost);
    am.PurchasedSomethingWithGems();
    am.SuccessPopup();
}

// --- UpdateGemStoreTotal ---

void UpdateGemStoreTotal::onShown() { UpdateText(); }

void UpdateGemStoreTotal::onFrame(float) {
    // Comparing at each frame catches gems gained or spent on any screen, while the text is
    // rebuilt only when the total differs.
    if (GameManager::GM(scene()).GetAmountOfGems() != shown_) UpdateText();
}

void UpdateGemStoreTotal::UpdateText() {
    shown_ = GameManager::GM(scene()).GetAmountOfGems();
    if (auto* label = element().getComponent<TextLabel>()) label->setText(std::to_string(shown_));
}

// --- AlertBoost ---

void AlertBoost::onFirstFrame() {
    // Has to exist before ShowAlert below, which uses the pointer without a check.
    basic_animation = &element().addComponent<BasicAnimation>();
    if (auto* b = element().getComponent<TouchButton>()) b->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
    ShowAlert();
}

void AlertBoost::ShowAlert() {
    b_alert_has_been_shown = true;
    basic_animation->ShowAlertAnimation(element());
    cancelScheduled("AlertJump");
    // The first jump comes 10 seconds after the show animation ends, then one every 15. With a
    // show time of 1 second, they fall at 11, 26 and 41. Cancelling first restarts this rhythm
    // when the alert is shown again.
    schedule("AlertJump", basic_animation->total_alert_show_time + 10.0, 15.0, [this] { AlertJump(); });
}

void AlertBoost::AlertJump() { basic_animation->AlertJumpAnimation(element()); }

void AlertBoost::HideAlert() {
    b_alert_has_been_shown = false;
    basic_animation->HideAlertAnimation(element());
    cancelScheduled("AlertJump");
}

void AlertBoost::OnClick() {
    // The flag limits hiding to an alert that is showing, so further taps do not replay the hide
    // animation.
    if (b_alert_has_been_shown) HideAlert();
}

}  // namespace clutch
