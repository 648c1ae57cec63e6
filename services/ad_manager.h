#pragma once
// The reward dispatcher: every free reward of the game is asked for here and
// granted at once.
#include <functional>
#include <string>

#include "platform/single_instance.h"

namespace clutch {

enum class AdType {
    DoubleEarningsAFK = 0,
    Multiplier = 1,
    Cash = 2,
    DoubleTournamentEarnings = 3,
    RetryTournament = 4,
    GeneralStoreIncreaseEnergy = 5,
};

const char* adTypeName(AdType type);

// The grants that belong to screens above the services, filled by scene/;
// each is skipped while empty.
struct RewardHooks {
    // The away popup pays double; returns what it paid.
    std::function<float()> DoubleEarningsAFK;
    std::function<void()> Multiplier;         // the 2x clock starts
    // The lost popup `callObj` draws again.
    std::function<void(SceneElement* callObj)> RetryTournament;
};

class AdManager : public SingleInstance<AdManager> {
public:
    static AdManager& AM(const Scene& scene) { return In(scene); }

    AdType adType = AdType::DoubleEarningsAFK;
    SceneElement* callObj = nullptr;
    RewardHooks hooks;

    void onCreated() override;

    void ShowRewardedVideoAd(AdType type, SceneElement* element);
    void HandleShowResult();
    bool IsAdAvailable() const { return true; }
    bool rewaredVideoIsReady() const { return true; }
};

// A reward button configured with the kind it asks for.
class OnClickWatchAd : public ComponentBase<OnClickWatchAd> {
public:
    std::string typeOfAd = "Multiplier";
    bool isTouchInProgress = false;
    std::string textFree;
    // For "RetryTournament": the lost popup the retry is for, and whether it
    // may still be retried (filled by scene/).
    SceneElement* rewardFor = nullptr;
    std::function<bool()> CanWatchAd;

    void onCreated() override;
    void onShown() override;
    void onLanguageChanged() override;
    void OnClick();
    void OnDown();
    void OnRelease();

private:
    void alpha(int a);
    void showFree();
    bool wired_ = false;
};

// Draw a reward button as available each time it is shown: every reward can
// always be granted. AdAvailable keeps its sprite's own colour at full
// opacity (a gift icon); CheckIfAdAvailableBtn draws it white at 255 (the
// button itself).
class AdAvailable : public ComponentBase<AdAvailable> {
public:
    void onShown() override;
};

class CheckIfAdAvailableBtn : public ComponentBase<CheckIfAdAvailableBtn> {
public:
    void onShown() override;
};

}  // namespace clutch
