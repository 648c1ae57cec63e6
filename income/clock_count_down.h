#pragma once
// The 2x earnings multiplier on the header's "TimerBar" button: a 30-minute
// period whose end is saved as a universal time, so closing the game does
// not stop it.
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

}  // namespace clutch
