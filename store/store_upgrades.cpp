/*
 * Sells upgrades in steps along each one's table of values, and a prestige purchase that opens
 * income rows. onCreated loads the saved levels and prestige count, wires the buttons once and
 * fills the texts. A tap goes from OnClickUIItem to SelectedUpgrade, which checks the price
 * against the earnings, charges, raises the level, saves it and redraws. Prices and values are
 * worked out from the level on each call, so after a level change only the texts, bars and looks
 * need refreshing. Button looks follow the earnings through a one-second repeat that runs while
 * the popup is open.
 */
#include "store/store_upgrades.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "core/statistics.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/progress_bar.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "store/store_rules.h"
#include "ui/affordable_look.h"
#include "ui/celebrations.h"
#include "ui/coin_burst.h"
#include "ui/done_look.h"

namespace clutch {
namespace {

// The description of each position: a first term, the number, a last term.
struct DescriptionTerms {
    const char* first;
    const char* last;  // empty: nothing after the number
};
// Indexed by upgrade position, so the order must match the position constants in StoreUpgrades.
// The strings are localizer keys, not the shown text.
constexpr DescriptionTerms kDescriptions[] = {
    {"Unlocks", "more players that you can purchase"},
    {"Increases energy per tap to", "in the battle arena"},
    {"Players when focused are", "more powerful"},
    {"When touched receive", "energy immediately"},
    {"When touched reduce the active tournament time by", "seconds_text"},
    {"When touched increase total player strength by", ""},
};
constexpr int kDescribed = static_cast<int>(sizeof(kDescriptions) / sizeof(kDescriptions[0]));

}  // namespace

// Also true for an empty table, as 0 + 1 >= 0. The callers that read index + 1 rely on this check
// to stay inside the table. With three values, level 1 can still rise and level 2 cannot.
bool Upgrade::CheckIfMaxedOutOfIndex() const {
    return static_cast<std::size_t>(index) + 1 >= increasedAmountArray.size();
}

float Upgrade::GetUpgradeValue() const {
    if (increasedAmountArray.empty()) return 0.0f;
    return increasedAmountArray[static_cast<std::size_t>(index)];
}

// The gain of the next step: with values 3, 5, 8 at level 1 this gives 8 - 5 = 3, while
// GetNextUpgradeValueRealValue gives 8.
float Upgrade::GetNextUpgradeValue() const {
    if (CheckIfMaxedOutOfIndex()) return 0.0f;
    return increasedAmountArray[static_cast<std::size_t>(index) + 1] - GetUpgradeValue();
}

float Upgrade::GetNextUpgradeValueRealValue() const {
    if (CheckIfMaxedOutOfIndex()) return 0.0f;
    return increasedAmountArray[static_cast<std::size_t>(index) + 1];
}

void Upgrade::IncreaseIndex() {
    if (!CheckIfMaxedOutOfIndex()) ++index;
}

void StoreUpgrades::onCreated() {
    nt = NumberText();
    amtOfUpgrades = static_cast<std::int32_t>(upgradesArray.size());
    PrefStore& prefs = *scene().services().prefs;
    for (Upgrade& u : upgradesArray) {
        // A level beyond the table (a save from a longer table, or damage)
        // would read past its end: keep it inside.
        const auto top = static_cast<std::int32_t>(u.increasedAmountArray.empty() ? 0 : u.increasedAmountArray.size() - 1);
        // An empty table gives the range 0 to 0. The levels must be in place before the shop texts
        // below, which derive price, description and bar from them.
        u.index = keys::upgradeIndex(u.name).getWithin(prefs, 0, top);
    }
    UpdateGeneralShopText();
    // The subscriptions are added once only; a second set would make one tap buy twice.
    if (!wired_) {
        wired_ = true;
        for (Upgrade& u : upgradesArray)
            if (u.YellowBtn)
                u.YellowBtn->subscribe(ButtonEvent::Clicked, [this](TouchButton& touched) { OnClickUIItem(touched); });
        if (auto* b = PrestigeBtn ? PrestigeBtn->getComponent<TouchButton>() : nullptr)
            b->subscribe(ButtonEvent::Clicked, [this] { OnClickPrestigeBtn(); });
    }
    // Read before UpdatePresitgeText, since the prestige price depends on this count.
    amtOfTimesPrestigePurchased =
        keys::amtOfTimesPrestigedPurchased.getWithin(prefs, 0, std::numeric_limits<std::int32_t>::max());
    numbersTextScript = NumberText();
    UpdatePresitgeText();
}

// Logs each refusal, so the text builders below test the range themselves and return an empty
// string quietly.
bool StoreUpgrades::validUpgrade(int upgradeNum) const {
    if (upgradeNum >= 0 && static_cast<std::size_t>(upgradeNum) < upgradesArray.size()) return true;
    Log::write(fmt::format("No upgrade at position {}", upgradeNum));
    return false;
}

float StoreUpgrades::GetCostToBuy(int upgradeNum) const {
    if (!validUpgrade(upgradeNum)) return 0.0f;
    const Upgrade& u = upgradesArray[static_cast<std::size_t>(upgradeNum)];
    // The level is an input of the price, so the same call gives the next step's price as soon as
    // a purchase has raised the index.
    return upgradePrice(u.costToBuy, u.index, u.multiplierToIncreaseBy);
}

float StoreUpgrades::GetCostOfPrestigeUpgrade() const {
    return prestigePrice(prestigeCost, amtOfTimesPrestigePurchased, prestigeCostRate);
}

float StoreUpgrades::GetAmtForUpgrade(int upgradeNum) const {
    if (!validUpgrade(upgradeNum)) return 0.0f;
    return upgradesArray[static_cast<std::size_t>(upgradeNum)].GetUpgradeValue();
}

std::int32_t StoreUpgrades::GetAmtOfUnlockedPlayers() const { return WholeUpgradeValue(kPlayersUnlocked); }

std::int32_t StoreUpgrades::WholeUpgradeValue(int upgradeNum) const {
    // Content may hold any finite number; one beyond an int32 must not be
    // converted as it is.
    const double v = std::trunc(static_cast<double>(GetAmtForUpgrade(upgradeNum)));
    // Both int32 limits are exact as doubles, so the clamped value converts without overflow. A
    // value of 7.9 has become 7 by now, and 3e9 becomes 2147483647.
    return static_cast<std::int32_t>(std::clamp(v, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                                static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

void StoreUpgrades::SelectedUpgrade(int selectedIndex, TouchButton* uiItemSelected) {
    if (!validUpgrade(selectedIndex)) return;
    Upgrade& u = upgradesArray[static_cast<std::size_t>(selectedIndex)];
    GameManager& gm = GameManager::GM(scene());
    // Taken before IncreaseIndex, because afterwards GetCostToBuy would answer for the following
    // level.
    const float price = GetCostToBuy(selectedIndex);
    // The charge comes last in the condition: a maxed or unaffordable upgrade never reaches it,
    // and a charge that returns false leaves the level as it was.
    if (!u.CheckIfMaxedOutOfIndex() && gm.GetEarnings() >= price && gm.AddOrSubtractToEarnings(-price)) {
        u.IncreaseIndex();
        keys::upgradeIndex(u.name).set(*scene().services().prefs, u.index);
        if (uiItemSelected) CreateCoinsParticle(uiItemSelected->element());
        UpdateUpgradesBtnColors();
        // Runs after the index has risen, so locks that ask GetAmtOfUnlockedPlayers see the new
        // allowance.
        if (selectedIndex == kPlayersUnlocked) hooks.UpdateLocks();
    }
    UpdateGeneralShopText();
}

void StoreUpgrades::OnClickUIItem(TouchButton& uiTouched) {
    // The row is found by comparing button pointers; its place in the array is the upgrade
    // position that SelectedUpgrade expects.
    for (std::size_t i = 0; i < upgradesArray.size(); ++i)
        if (upgradesArray[i].YellowBtn == &uiTouched) SelectedUpgrade(static_cast<int>(i), &uiTouched);
}

void StoreUpgrades::OnClickPrestigeBtn() {
    GameManager& gm = GameManager::GM(scene());
    // Fixed before the count goes up, since the count is part of the price. The charge further
    // down uses this same amount.
    const float price = GetCostOfPrestigeUpgrade();
    if (gm.GetEarnings() < price) return;
    // With every row open, charging would buy nothing.
    if (!PrestigeOpensRows()) return;
    if (amtOfTimesPrestigePurchased < std::numeric_limits<std::int32_t>::max()) ++amtOfTimesPrestigePurchased;
    {
        PrefStore& prefs = *scene().services().prefs;
        // The count and the statistic are written under one batch, whose scope closes before the
        // texts and rows are updated.
        PrefBatch batch(prefs);
        keys::amtOfTimesPrestigedPurchased.set(prefs, amtOfTimesPrestigePurchased);
        statistics::CountPrestige(prefs);
    }
    UpdatePresitgeText();
    hooks.SetupNewRowsUnlocked();
    gm.AddOrSubtractToEarnings(-price);
    Celebrations::In(scene()).Celebrate(
        {CelebrationKind::Prestige, term("celebrate_prestige"), term("celebrate_prestige_detail")});
}

std::string StoreUpgrades::term(const std::string& name) const {
    return clutch::term(scene().services().localizer, name);
}

std::string StoreUpgrades::DescriptionText(int upgradeNum) const {
    if (upgradeNum < 0 || static_cast<std::size_t>(upgradeNum) >= upgradesArray.size()) return "";
    const Upgrade& u = upgradesArray[static_cast<std::size_t>(upgradeNum)];
    if (u.CheckIfMaxedOutOfIndex()) return term("fully_upgraded");
    // The first upgrade is worded as a gain ("Unlocks 2 more players" for a step from 3 to 5), so
    // it shows the difference. The others show the value that will be reached.
    const float number = upgradeNum == kPlayersUnlocked ? u.GetNextUpgradeValue() : u.GetNextUpgradeValueRealValue();
    // Content may list more upgrades than there are descriptions; those show the bare number
    // instead of reading past the table.
    if (upgradeNum >= kDescribed) return fmt::format("{}", number);
    const DescriptionTerms& d = kDescriptions[upgradeNum];
    std::string out = fmt::format("{} {}", term(d.first), number);
    if (*d.last) out += " " + term(d.last);
    return out;
}

std::string StoreUpgrades::LevelText(int upgradeNum) const {
    if (upgradeNum < 0 || static_cast<std::size_t>(upgradeNum) >= upgradesArray.size()) return "";
    const Upgrade& u = upgradesArray[static_cast<std::size_t>(upgradeNum)];
    // The level 0 value is not bought, so seven values make six purchases. An empty table reads
    // 0/0.
    const std::size_t steps = u.increasedAmountArray.empty() ? 0 : u.increasedAmountArray.size() - 1;
    return fmt::format("{} {}/{}", term("level_short"), u.index, steps);
}

void StoreUpgrades::UpdateGeneralShopText() {
    for (std::size_t i = 0; i < upgradesArray.size(); ++i) {
        const Upgrade& u = upgradesArray[i];
        if (u.descriptionText) u.descriptionText->setText(DescriptionText(static_cast<int>(i)));
        if (u.btnText) u.btnText->setText(GameManager::GM(scene()).MoneyText(GetCostToBuy(static_cast<int>(i))));
        if (u.levelText) u.levelText->setText(LevelText(static_cast<int>(i)));
        if (u.YellowBtnDone) u.YellowBtnDone->Show(u.CheckIfMaxedOutOfIndex());
        if (u.levelBar) {
            const std::size_t steps = u.increasedAmountArray.size() > 1 ? u.increasedAmountArray.size() - 1 : 0;
            // An upgrade with nothing to buy shows a full bar, which also avoids dividing by zero.
            // Otherwise level 2 of 6 steps gives about 0.33.
            u.levelBar->setValue(steps == 0 ? 1.0f : static_cast<float>(u.index) / static_cast<float>(steps));
        }
    }
}

void StoreUpgrades::UpdateUpgradesBtnColors() {
    const float earnings = GameManager::GM(scene()).GetEarnings();
    auto colour = [earnings](AffordableLook* look, float price) {
        if (look) look->Show(earnings >= price, earnings >= price ? kAffordableAlpha : kUnaffordableAlpha);
    };
    for (std::size_t i = 0; i < upgradesArray.size(); ++i)
        colour(upgradesArray[i].YellowBtnLook, GetCostToBuy(static_cast<int>(i)));
    colour(PrestigeBtnLook, GetCostOfPrestigeUpgrade());
}

void StoreUpgrades::UpdatePresitgeText() {
    if (prestigeBtnText) prestigeBtnText->setText(GameManager::GM(scene()).MoneyText(GetCostOfPrestigeUpgrade()));
}

void StoreUpgrades::EnabledStorePopupIsActive() {
    // Cancelling first keeps a single repeat when the popup is enabled twice in a row.
    cancelScheduled("EverySecond");
    schedule("EverySecond", 0.0, 1.0, [this] { EverySecond(); });
}

void StoreUpgrades::DisabledStorePopupIsNotActive() { cancelScheduled("EverySecond"); }

void StoreUpgrades::EverySecond() { UpdateUpgradesBtnColors(); }

void StoreUpgrades::CreateCoinsParticle(SceneElement& uiItemClicked) {
    throwCoinBurst(coin_burst_template, uiItemClicked, coin_burst::kOverPopup);
}

}  // namespace clutch
