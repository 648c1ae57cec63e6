#pragma once
// The 2x earnings multiplier on the header's "TimerBar" button: a 30-minute
// period whose end is saved as a universal time, so closing the game does
// not stop it; and the 2x confirmation's gem button that starts one.
#include <cstdint>

#include "platform/component.h"
#include "platform/date_time.h"

namespace clutch {

class SpriteView;
class TextLabel;

class ClockCountDown : public ComponentBase<ClockCountDown> {
public:
    static constexpr std::int64_t kPeriodSeconds = 30 * 60;
    static constexpr int kOfferSprite = 20;
    static constexpr int kRunningSprite = 21;

    TextLabel* textCountDown = nullptr;
    bool isMultActive = false;
    SpriteView* multiplierBtn = nullptr;
    DateTime clockNow;
    DateTime clockEnd;
    Duration remainingTime;

    void onFirstFrame() override;
    void onAppPause(bool paused) override;

    void RewardedVideoWasCompleted();
    void MultiplerButtonClicked();
    bool IsMultiplierActive();
    void EverySecond();
    void UpdateText();
    void TurnOnButton();
    void TurnOffButton();
    void watchAdForMultiplierClicked();

private:
    void restore();
    bool subscribed_ = false;
};

// The gem button of the 2x multiplier: with enough gems it starts a
// 30-minute period and charges them. With too few it charges nothing and
// shows the not-enough-gems notice, without a sound.
class OnClickGemsBtn : public ComponentBase<OnClickGemsBtn> {
public:
    // The header's 2x clock.
    explicit OnClickGemsBtn(ClockCountDown& clock) : clockDownScript(clock) {}
    ClockCountDown& clockDownScript;
    std::int32_t gem_amount_to_activate = 4;
    SpriteView* sprite = nullptr;  // the button's own

    void onFirstFrame() override;
    void OnClick();
    void OnDown();
    void OnRelease();
};

}  // namespace clutch
