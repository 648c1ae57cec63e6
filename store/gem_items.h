#pragma once
// What gems buy: the store's three gem items (a bonus win chance for the next
// tournament, a 30-minute time skip, instant cash), the label of the gem
// total and the boost alert that slides in once a run.
//
// The items act on the tournaments, which stand beside the store: those
// calls go through GemItemHooks, filled by the tournament menu's builder.
#include <array>
#include <cstdint>
#include <string>

#include "core/number_text.h"
#include "platform/component.h"
#include "platform/hook.h"

namespace clutch {

class AffordableLook;
class BasicAnimation;
class SpriteView;
class TextLabel;
class TouchButton;

// One gem item. `name` is the name of its button's parent element (the
// item's card), read at the first frame; the purchase count is kept for
// the run only.
struct Gems {
    std::int32_t gemCost = 0;
    TouchButton* btn = nullptr;
    AffordableLook* look = nullptr;  // on the button
    std::string name;
    std::int32_t howManyTimesPurchased = 0;
};

// Calls into the tournaments, filled by the tournament menu's builder.
struct GemItemHooks : HookSet {
    explicit GemItemHooks(Component& owner) : HookSet(owner, "GemItemHooks") {}
    // Tournaments::SetBonusPercentChancePremiumGemPurchase(1).
    Hook<void()> SetBonusPercentChancePremiumGemPurchase{*this, "SetBonusPercentChancePremiumGemPurchase"};
    // The assigned tournament's index (-1: none) and its seconds left.
    Hook<std::int32_t()> AssignedTournament{*this, "AssignedTournament"};
    Hook<std::int32_t()> TournamentTimeLeft{*this, "TournamentTimeLeft"};
    Hook<void(std::int32_t seconds)> SubtractFromTimeLeft{*this, "SubtractFromTimeLeft"};
    // The prize of the last tournament unlocked.
    Hook<std::int32_t()> LastUnlockedTournamentPrize{*this, "LastUnlockedTournamentPrize"};
};

class CashGemUpgrades : public ComponentBase<CashGemUpgrades> {
public:
    static constexpr int kBonusWinChance = 0;
    static constexpr int kTimeSkip = 1;
    static constexpr int kInstantCash = 2;
    static constexpr std::int32_t kTimeSkipSeconds = 1800;
    static constexpr int kAvailableAlpha = 255;
    static constexpr int kRefusedAlpha = 170;

    std::array<Gems, 3> gemsItems{};
    GemItemHooks hooks{*this};
    TextLabel* instantCashText = nullptr;
    NumberText numberTextScript;

    void onCreated() override;
    void onFirstFrame() override;
    // Only a line already shown is redone; showing makes it anyway.
    void onLanguageChanged() override;

    void OnClickGemsBtnUiItem(TouchButton& uiItem);
    void UpdateGemBtnsColor();
    void UpdateInstantCashText();
    std::int64_t GetCashWithGemsCashAmount() const;
    void UpdateAllText();

    // Whether item `position` would be refused now for a reason other than
    // the gem count: the bonus is waiting for its tournament, or there is no
    // tournament time left to skip.
    bool Refused(int position) const;

private:
    bool wired_ = false;
};

// The gem total as a plain whole number, written each time the label is
// shown and whenever the total changes while it is.
class UpdateGemStoreTotal : public ComponentBase<UpdateGemStoreTotal> {
public:
    void onShown() override;
    void onFrame(float dt_s) override;
    void UpdateText();

private:
    std::int32_t shown_ = -1;
};

// A small banner that slides in the first time its element is shown, jumps
// every 15 s to catch the eye, and slides away when tapped.
class AlertBoost : public ComponentBase<AlertBoost> {
public:
    BasicAnimation* basic_animation = nullptr;
    bool b_alert_has_been_shown = false;

    void onFirstFrame() override;
    void ShowAlert();
    void HideAlert();
    void AlertJump();
    void OnClick();
};

}  // namespace clutch
