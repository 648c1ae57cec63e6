#pragma once
// The reward dispatcher: every free reward of the game is asked for here and
// granted at once.
#include <string>

#include "platform/hook.h"
#include "platform/single_instance.h"

namespace clutch {

class SpriteView;

enum class AdType {
    DoubleEarningsAFK = 0,
    Multiplier = 1,
    Cash = 2,
    DoubleTournamentEarnings = 3,
    RetryTournament = 4,
    GeneralStoreIncreaseEnergy = 5,
};

const char* adTypeName(AdType type);

// The grants that belong to screens above the services, filled by the
// builders of those screens, and the popups a grant shows, filled by the
// builder of the popup controller.
struct RewardHooks : HookSet {
    explicit RewardHooks(Component& owner) : HookSet(owner, "RewardHooks") {}
    // The "success" message with what was gained ("+$400").
    Hook<void(const std::string& gained)> ShowSuccess{*this, "ShowSuccess"};
    // A doubled prize is taken from the won popup: the arena and the popups close.
    Hook<void()> CloseArenaAndPopups{*this, "CloseArenaAndPopups"};
    // The away popup pays double; returns what it paid.
    Hook<float()> DoubleEarningsAFK{*this, "DoubleEarningsAFK"};
    Hook<void()> Multiplier{*this, "Multiplier"};  // the 2x clock starts
    // The lost popup draws again; its free retry may be used once a loss.
    Hook<void()> RetryTournament{*this, "RetryTournament"};
    Hook<bool()> CanRetryTournament{*this, "CanRetryTournament"};
};

class AdManager : public SingleInstance<AdManager> {
public:
    static AdManager& AM(const Scene& scene) { return In(scene); }

    AdType adType = AdType::DoubleEarningsAFK;
    RewardHooks hooks{*this};

    void onCreated() override;

    void ShowRewardedVideoAd(AdType type);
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
    SpriteView* sprite_ = nullptr;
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
