#pragma once
// The reward dispatcher: every free reward of the game is asked for here and
// granted at once.
#include <string>

#include "platform/component.h"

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

class AdManager : public ComponentBase<AdManager> {
public:
    static AdManager* AM;

    AdType adType = AdType::DoubleEarningsAFK;
    SceneElement* callObj = nullptr;

    ~AdManager() override;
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

    OnClickWatchAd() = default;
    OnClickWatchAd(const OnClickWatchAd& o) : ComponentBase(o), typeOfAd(o.typeOfAd) {}

    void onCreated() override;
    void onShown() override;
    void OnClick();
    void OnDown();
    void OnRelease();

private:
    void alpha(int a);
    bool wired_ = false;
};

}  // namespace clutch
