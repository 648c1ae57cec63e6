#pragma once
// Gathers what the income rows earned while the game was away, keeps it as a
// pending sum that survives a restart, and pays it at once after a short
// absence or offers it in the away popup (once, doubled free, or doubled for
// gems). It also stamps "TimeAway" every second and on pause: every
// time-away measure of the game starts from that stamp, or from the latest
// time seen when the clock was set back (core/time_away.h).
#include <cstdint>
#include <vector>

#include "core/number_text.h"
#include "income/away_details.h"
#include "platform/date_time.h"
#include "platform/single_instance.h"

namespace clutch {

class BasicAnimation;
class ResidualIncomeRow;
class TextLabel;
class TouchButton;

class TimerPopup : public SingleInstance<TimerPopup> {
public:
    static TimerPopup& TP(const Scene& scene) { return In(scene); }

    SceneElement* popup_afk = nullptr;
    SceneElement* main_popups_container_middle_content = nullptr;
    SceneElement* away_for_text = nullptr;
    SceneElement* residual_income_main_folder = nullptr;
    TouchButton* tk_continue_btn = nullptr;
    TextLabel* doubleEarningsAdText = nullptr;
    TextLabel* earnings__away_text = nullptr;
    std::int32_t gem_amount_to_activate = 6;
    SceneElement* coinBlastParticleSystem = nullptr;
    SceneElement* gdpr = nullptr;
    std::int32_t show_afk_popup_when_time_passed = 10;
    std::vector<ResidualIncomeRow*> residual_income_objs;
    float earnings_since_away = 0.0f;
    Duration time_since;
    BasicAnimation* ba = nullptr;
    bool b_calculateEarningsSinceAwayOnce = false;
    // The popup's details view; what the pending sum was made of.
    AwayDetails* away_details = nullptr;
    AwayReport away_report;

    void onCreated() override;
    void onShown() override;
    void onAppPause(bool paused) override;
    void onLanguageChanged() override;
    void onNumberNotationChanged() override;

    void EarningsSinceAway(bool adJustShown);
    void ShowAFKPopup();
    void OnClickContinueButton();
    // The free double: asks the reward dispatcher for DoubleEarningsAFK.
    void OnClickWatchAdToDoubleEarningsAfk();
    void GemsDoubleEarnings();
    void EarningsSinceAwayReset();
    // The grant of DoubleEarningsAFK: pays twice the pending sum and clears
    // it; returns what it paid (nothing when no sum waits).
    float EarningsSinceAwayResetAd();
    void UpdateTimeStored();
    void UpdateAdBtn();

    // The sentence the away popup shows for a time away (for tests too).
    std::string AwaySentence(const Duration& away) const;

private:
    std::string term(const char* name) const;
    void playCoinBlast();
};

// The away popup's free double button: asks the reward dispatcher for the
// doubled offline sum (DoubleEarningsAFK).
class DoubleEarnings : public ComponentBase<DoubleEarnings> {
public:
    void onCreated() override;

private:
    bool wired_ = false;
};

}  // namespace clutch
