#pragma once
// One income business. Bought once to start it, it then pays a fixed amount
// at the end of every cycle; each further level raises payout and price
// linearly up to the maximum level. Every third icon tap skips a second.
// While the game is closed it keeps counting: on start and resume it works
// out the whole cycles that passed (at most ten hours) for the away popup.
//
// Every row's component sits on the one income folder element; its fields
// point at the elements of its own row.
#include <cstdint>
#include <string>

#include "core/number_text.h"
#include "income/income_rules.h"
#include "platform/component.h"
#include "platform/date_time.h"
#include "platform/math.h"

namespace clutch {

class AffordableLook;
class BasicAnimation;
class DoneLook;
class IncomeBuyAids;
class ProgressBar;
class SpriteView;
class TextLabel;
class TouchButton;

class ResidualIncomeRow : public ComponentBase<ResidualIncomeRow> {
public:
    static constexpr int kDimmedAlpha = 150;
    static constexpr int kUnaffordableAlpha = 155;
    static constexpr int kPressedAlpha = 200;

    // The effect templates of the scene the row copies (a bought level's
    // coins, an icon tap's "+1s").
    ResidualIncomeRow(const SceneElement& coin_burst, const SceneElement& time_skip)
        : coin_burst_template(coin_burst), time_skip_template(time_skip) {}

    SceneElement* buy_button = nullptr;
    AffordableLook* buy_button_look = nullptr;  // on the buy button
    // "Maxed" with a check in the buy button's place at the last level.
    DoneLook* buy_button_done = nullptr;
    SceneElement* icon = nullptr;
    TextLabel* buy_button_upgrade_cost_text = nullptr;
    SceneElement* timer_progress_bar = nullptr;
    SpriteView* timer_progress_bar_sprite = nullptr;  // the cycle bar's track
    TextLabel* timer_progress_bar_earnings_text = nullptr;
    TextLabel* timer_progress_bar_clock_text = nullptr;
    TextLabel* level_up_progress_bar_text = nullptr;
    IncomeRowTuning tuning;
    ProgressBar* progressbar_timer = nullptr;
    ProgressBar* progressbar_current_level = nullptr;
    std::int32_t timesPurchased = -1;
    bool finger_is_down = false;
    std::int32_t timesBuyButtonPressed = 0;
    BasicAnimation* basic_animation = nullptr;
    NumberText number_text_instance;
    float earnings_since_away = 0.0f;
    // The ten hours ran out before the last time away did.
    bool offline_capped = false;
    // The business's name (a term), for the away popup's details.
    std::string name_term;
    std::int32_t time_remaining = 0;
    float new_progress_bar_increment_by = 0.0f;
    std::string date_time_last_saved;
    Duration time_since;
    bool b_doubleSpeedUp = false;
    Vec3 iconScale{1.0f, 1.0f, 1.0f};

    // The row's effects, templates of the scene copied when they play.
    const SceneElement& coin_burst_template;
    const SceneElement& time_skip_template;

    // The buying aids of the menu (how many levels a tap buys, the wait for
    // a price, the best payback); null: one level a tap and no aids.
    IncomeBuyAids* buy_aids = nullptr;
    // The word over the price: "Buy", "Buy x10", or the wait while dimmed.
    TextLabel* buy_text = nullptr;
    // Shown while this row's next level pays back fastest of the open rows.
    SceneElement* best_mark = nullptr;

    void onCreated() override;
    void onFirstFrame() override;
    void onAppPause(bool paused) override;
    void onLanguageChanged() override {
        aid_version_ = 0;
        UpdateText();
    }
    void onNumberNotationChanged() override;

    std::int32_t GetTimesPurchased() const { return timesPurchased; }
    float GetUpgradeCost() const;
    float GetEarningsAfterTime() const;
    float GetEarningsSinceAway() const { return earnings_since_away; }
    std::int32_t getUniqueIndicator() const { return tuning.unique_indicator; }

    void OnClickBuyButton(TouchButton& button);
    void OnDownBuyButton();
    void OnReleaseBuyButton();
    void OnReleaseIcon(TouchButton& iconButton);

    void UpdateText();

    // What a tap on the buy button buys now: the levels (0 when not even the
    // next one is affordable), their price and the money they leave.
    LevelPurchase NextPurchase() const;
    // The buy button's words and price, and the best-payback mark.
    void UpdateBuyAid();

private:
    // One level charged, saved and shown, as one tap on x1 buys it.
    bool BuyOneLevel();
    void StartUp();
    void WorkOutOfflineProgress();
    void EverySecond();
    void EveryTenthSecond();
    void ShowAffordability();
    void SetBuyButtonAlpha(int alpha);
    void SetLevelBar();
    void SetCycleBarDimmed(bool dimmed);
    void SaveLevel();
    void StartTicking();
    float LivePayout() const;

    bool wired_ = false;
    // The aids' version the buy button was last written for (0: write it
    // again), and what was written: nothing moved, nothing to write.
    std::uint64_t aid_version_ = 0;
    std::int32_t aid_level_ = -1;
    std::string aid_words_;
    std::string aid_price_;
    SceneElement* shown_time_skip_ = nullptr;  // the last "+1s", maybe gone since
};

// Moves its element straight down at 10 world units a second (falling coins).
class MoveCoin : public CopyableComponent<MoveCoin> {
public:
    float speed = 10.0f;
    void onFrame(float dt_s) override;
};

}  // namespace clutch
