#pragma once
// The reward dispatcher: every free reward of the game is asked for here and
// granted at once.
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

}  // namespace clutch
