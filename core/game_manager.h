#pragma once
// The one owner of the player's money and gems. Every payment and charge goes
// through it; each accepted change is saved at once and redrawn in the header.
// It also counts sessions, seeds a first-time player, holds the 2x flag and
// switches the three main menus.
#include <cstdint>
#include <string>

#include "core/number_text.h"
#include "platform/hook.h"
#include "platform/single_instance.h"

namespace clutch {

class ScrollArea;
class SpriteView;
class TextLabel;

// Calls from the core into the screens above it (sound, the arena, the
// tournament list, the tutorial), filled by their builders.
struct GameManagerHooks : HookSet {
    explicit GameManagerHooks(Component& owner) : HookSet(owner, "GameManagerHooks") {}
    Hook<void()> PurchasedSomethingWithGold{*this, "PurchasedSomethingWithGold"};  // every charge of money
    Hook<void()> ButtonPressedSound{*this, "ButtonPressedSound"};                  // every menu change
    Hook<void()> CloseBattleArena{*this, "CloseBattleArena"};                      // a menu change leaves the arena
    // The tournament list fits its scroll length (on showing menu 0).
    Hook<void()> UpdateTournamentListScrollLength{*this, "UpdateTournamentListScrollLength"};
    // Asked before every charge (a negative amount) the balance could pay:
    // false refuses it as an unaffordable one (the tutorial keeps the money
    // its next step needs).
    Hook<bool(float amount)> MayCharge{*this, "MayCharge"};
};

class GameManager : public SingleInstance<GameManager> {
public:
    static GameManager& GM(const Scene& scene) { return In(scene); }

    static constexpr int kTournamentMenu = 0;
    static constexpr int kTeamMenu = 1;
    static constexpr int kIncomeMenu = 2;

    bool isTesting = false;
    SceneElement* residual_income_menu = nullptr;
    SceneElement* team_menu = nullptr;
    SceneElement* tournament_menu = nullptr;
    // The bottom bar's icons, drawn or not apart from their active flag.
    SpriteView* tournamentIconUnactive = nullptr;
    SpriteView* tournamentIconActive = nullptr;
    SpriteView* teamIconUnactive = nullptr;
    SpriteView* teamIconActive = nullptr;
    SpriteView* incomeIconUnactive = nullptr;
    SpriteView* incomeIconActive = nullptr;
    SceneElement* botMenuIconGlow = nullptr;
    TextLabel* earnings_text = nullptr;
    TextLabel* earnings_per_second_text = nullptr;
    TextLabel* gems_text = nullptr;
    float earnings = 5000.0f;
    float earnings_per_second = 0.0f;
    std::int32_t gems = 10;
    // Writes money in the player's notation (loaded with the money).
    NumberText format;
    // The income menu's scroll area: showing that menu re-measures it.
    ScrollArea* residual_income_scroll = nullptr;
    GameManagerHooks hooks{*this};

    void onShown() override;
    void onFirstFrame() override;

    // False, with nothing changed, when the total would go below zero.
    bool AddOrSubtractToEarnings(float amount);
    // While one lives, the charges made play the purchase sound once: many
    // levels bought in one tap sound like one purchase, not a stack of them.
    class OneChargeSound {
    public:
        explicit OneChargeSound(GameManager& gm) : gm_(gm) { ++gm_.one_sound_depth_; }
        ~OneChargeSound() {
            if (--gm_.one_sound_depth_ == 0) gm_.one_sound_played_ = false;
        }
        OneChargeSound(const OneChargeSound&) = delete;
        OneChargeSound& operator=(const OneChargeSound&) = delete;

    private:
        GameManager& gm_;
    };
    bool AddOrSubtrackToEarningsPerSecond(float amount);
    // A result below zero is refused (and logged); callers check first.
    void AddSubtractGems(std::int32_t amount);
    float GetEarnings() const { return earnings; }
    float GetEarningsPerSecond() const { return earnings_per_second; }
    std::int32_t GetAmountOfGems() const { return gems; }
    bool is2xMultiplierActive() const { return multiplier_active_; }
    void set2xMultiplierActive(bool active) { multiplier_active_ = active; }

    void UpdateText();

    // Every money text of the game is written here, in the player's notation.
    std::string MoneyText(float amount) const { return format.FormatNumbertoText(amount); }
    const NumberText& MoneyFormat() const { return format; }
    NumberNotation GetNumberNotation() const { return format.notation(); }
    // Saves the choice under "NumberNotation" and has every screen write
    // its money again; choosing the current one changes nothing.
    void SetNumberNotation(NumberNotation notation);

    // 0 tournaments, 1 team, 2 income; remembered in "LastMenuSelected".
    void ChangeMenu(std::int32_t menu);
    // The menu ChangeMenu last showed, -1 before the first.
    std::int32_t currentMenu() const { return current_menu_; }

private:
    // This launch started the first session and saved its starting grant.
    bool first_session_ = false;
    // Money received in all ("StatsMoneyEarned"), summed in double so small
    // payouts still count once the total is large.
    double money_earned_ = 0.0;
    bool multiplier_active_ = false;
    int one_sound_depth_ = 0;
    bool one_sound_played_ = false;
    std::int32_t current_menu_ = -1;
};

}  // namespace clutch
