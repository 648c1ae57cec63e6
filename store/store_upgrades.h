#pragma once
// The upgrades section of the store: six upgrades bought with money in steps
// along a table of values, and the prestige purchase that opens two more
// income rows. Other code reads an upgrade's current value by its position
// (how many players may be hired, energy per tap, arena focus strength...).
#include <cstdint>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "platform/component.h"
#include "platform/hook.h"

namespace clutch {

class AffordableLook;
class DoneLook;
class ProgressBar;
class TextLabel;
class TouchButton;

// One upgrade as content sets it (content/upgrades.json), filled by the
// content reader and copied whole.
struct UpgradeTuning {
    std::string name;  // its saved key is name + "Index"
    std::vector<float> increasedAmountArray;  // the value at each level, level 0 first
    float costToBuy = 0.0f;
    float multiplierToIncreaseBy = 0.1f;  // the price's exponent
};

// One upgrade. `index` is the level, an index into increasedAmountArray.
struct Upgrade : UpgradeTuning {
    Upgrade() = default;
    explicit Upgrade(const UpgradeTuning& tuning) : UpgradeTuning(tuning) {}

    std::int32_t index = 0;
    SceneElement* upgradeObj = nullptr;
    // The row's named parts, bound by the scene: "YellowBtn" (the buy
    // button), its "btn-text" (the price) and "description-text".
    TouchButton* YellowBtn = nullptr;
    AffordableLook* YellowBtnLook = nullptr;
    // "Maxed" with a check in the button's place once fully upgraded.
    DoneLook* YellowBtnDone = nullptr;
    TextLabel* btnText = nullptr;
    TextLabel* descriptionText = nullptr;
    // The level as "Lv 2/6" and as a bar (purchases made of those there are).
    TextLabel* levelText = nullptr;
    ProgressBar* levelBar = nullptr;

    bool CheckIfMaxedOutOfIndex() const;
    float GetUpgradeValue() const;
    // Next value minus the current one; 0 once maxed.
    float GetNextUpgradeValue() const;
    // The next value itself; 0 once maxed.
    float GetNextUpgradeValueRealValue() const;
    void IncreaseIndex();
};

// Calls from the store into screens built after it, filled by their
// builders.
struct StoreHooks : HookSet {
    explicit StoreHooks(Component& owner) : HookSet(owner, "StoreHooks") {}
    // The hire list's locks follow the players allowance.
    Hook<void()> UpdateLocks{*this, "UpdateLocks"};
    // The income rows prestige opens: whether any is left, and opening the
    // next ones (UnlockResidualIncomeContent).
    Hook<bool()> RowsAvailableToUnlock{*this, "RowsAvailableToUnlock"};
    Hook<void()> SetupNewRowsUnlocked{*this, "SetupNewRowsUnlocked"};
};

class StoreUpgrades : public ComponentBase<StoreUpgrades> {
public:
    // Positions other code relies on.
    static constexpr int kPlayersUnlocked = 0;
    static constexpr int kEnergyPerTap = 1;
    static constexpr int kFocusStrength = 2;
    static constexpr int kEnergyBubble = 3;
    static constexpr int kClockBubble = 4;
    static constexpr int kStrengthBubble = 5;
    static constexpr int kAffordableAlpha = 255;
    static constexpr int kUnaffordableAlpha = 180;

    explicit StoreUpgrades(const SceneElement& coin_burst) : coin_burst_template(coin_burst) {}

    std::vector<Upgrade> upgradesArray;
    SceneElement* PrestigeBtn = nullptr;
    AffordableLook* PrestigeBtnLook = nullptr;
    float prestigeCost = 300000.0f;
    float prestigeCostRate = 1.2f;
    NumberText nt;
    std::int32_t amtOfUpgrades = 0;
    TextLabel* prestigeBtnText = nullptr;  // the prestige button's price
    std::int32_t amtOfTimesPrestigePurchased = 0;
    NumberText numbersTextScript;
    const SceneElement& coin_burst_template;  // copied at a bought row's button
    StoreHooks hooks{*this};

    void onCreated() override;
    void onLanguageChanged() override { UpdateGeneralShopText(); }
    void onNumberNotationChanged() override {
        UpdateGeneralShopText();
        UpdatePresitgeText();
    }

    float GetCostToBuy(int upgradeNum) const;
    float GetCostOfPrestigeUpgrade() const;
    // 0 for a position that does not exist (logged).
    float GetAmtForUpgrade(int upgradeNum) const;
    std::int32_t GetAmtOfUnlockedPlayers() const;
    // An upgrade's value cut to a whole int32 (content's numbers may be larger).
    std::int32_t WholeUpgradeValue(int upgradeNum) const;

    // `uiItemSelected` may be null (a purchase made without its button).
    void SelectedUpgrade(int selectedIndex, TouchButton* uiItemSelected);
    void OnClickUIItem(TouchButton& uiTouched);
    void OnClickPrestigeBtn();
    // Whether a prestige still has income rows to open.
    bool PrestigeOpensRows() const { return hooks.RowsAvailableToUnlock(); }

    void UpdateGeneralShopText();
    void UpdateUpgradesBtnColors();
    void UpdatePresitgeText();
    void EnabledStorePopupIsActive();
    void DisabledStorePopupIsNotActive();
    void EverySecond();
    void CreateCoinsParticle(SceneElement& uiItemClicked);

    // The description of one upgrade as the store shows it.
    std::string DescriptionText(int upgradeNum) const;
    // Its level: "Lv 2/6", purchases made of the purchases there are.
    std::string LevelText(int upgradeNum) const;

private:
    std::string term(const std::string& name) const;
    bool validUpgrade(int upgradeNum) const;

    bool wired_ = false;
};

}  // namespace clutch
