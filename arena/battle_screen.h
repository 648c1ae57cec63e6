#pragma once
// The arena's main component: the time left and the end of the tournament
// while the arena is open, taps (up to four fingers a frame) and their ring,
// the energy bar of 30 segments and a white bar, the tap coach, the falling
// coins and their payout, and the effects skills and bubbles ask for.
//
// What the arena keeps (the bar, pending energy, the coin counter) lives in
// memory: it survives leaving and reopening, not a restart. Leaving ends the
// arena's routines; whatever a player was already shown as won is settled
// then rather than lost: a coin's "+N", a fired time reduction.
#include <array>
#include <cstdint>
#include <vector>

#include "core/number_text.h"
#include "platform/component.h"
#include "platform/math.h"

namespace clutch {

class LiveMatch;
class ParticleEffect;
class ProbabilityTextBattleArena;
class ShowThenFade;
class SkillsBattleArena;
class SpriteView;
class StoreSkills;
class StoreUpgrades;
class TextLabel;
class Tournaments;

// The arena's numbers that content or a test may change.
struct BattleScreenTuning {
    float incrementWhiteScaleBarBy = 0.05f;
    float whiteBarEmptyScale = 0.01f;
    std::int32_t energySegments = 30;
    float energySegmentStep = 0.59f;  // world units between segments
    float coinFrequencyLengthDefault = 15.0f;
    float coinFrequencyLengthSkillUnlocked = 3.0f;
    float coinsMoveToVortexLengthOfTime = 0.5f;
    float coinMinX = -11.0f;
    float coinMaxX = 13.0f;
    double coinLifetime_s = 10.0;
    double coinFlightToTotal_s = 0.5;
    double coinPayoutDelay_s = 0.4;
    double ringLifetime_s = 4.0;
    float goldCoinMainClip = 0.9f;  // the coin value label's animation, seconds
    std::int32_t hideFingerAfterTaps = 6;
    std::int32_t warningSeconds = 10;
};

class BattleScreen : public ComponentBase<BattleScreen> {
public:
    static constexpr const char* kCoinTag = "GoldCoinBattleArena";
    static constexpr const char* kCoinCopyName = "gold-money-coin-copy";

    // The screens built before the arena that it plays on.
    BattleScreen(StoreUpgrades& upgrades, StoreSkills& skills, Tournaments& tournaments)
        : storeUpgradesScript(upgrades), skillsUpgradesScript(skills), tournaments(tournaments) {}

    BattleScreenTuning tuning;

    StoreUpgrades& storeUpgradesScript;
    StoreSkills& skillsUpgradesScript;
    Tournaments& tournaments;
    // The arena's own columns and win-chance label, bound by its builder.
    SkillsBattleArena* sbaScript = nullptr;
    ProbabilityTextBattleArena* probabilityTextBattleArenaScript = nullptr;
    LiveMatch* liveMatch = nullptr;  // told of every tap and every outcome

    // The arena's own elements.
    TextLabel* timeText = nullptr;
    SceneElement* yellowBarEnergy = nullptr;
    SpriteView* whiteBarMaxEnergy = nullptr;  // its parent is the white bar's frame
    float whiteBarLeftX = 0.0f;                // its left edge in the frame, where it grows from
    SceneElement* touchedParticle = nullptr;
    SceneElement* ringTapsFolder = nullptr;
    SceneElement* battleScreenBoxColliderTouchZone = nullptr;
    SceneElement* goldCoinObj = nullptr;
    SceneElement* goldFolder = nullptr;  // "GoldCopies", beside the coin template
    SceneElement* goldCoinValueText = nullptr;
    SceneElement* goldCoinValueTextFolder = nullptr;
    SceneElement* coinEarnedMoveTo = nullptr;
    ParticleEffect* sparkParticleSystem = nullptr;
    SceneElement* vortexObjSkillParticle = nullptr;
    SceneElement* vortexSwirl = nullptr;  // shown while the vortex runs
    SceneElement* fingerBattleScreenTutorial = nullptr;
    TextLabel* moneyText = nullptr;  // the arena's own money and gem totals
    TextLabel* gemsText = nullptr;

    // State.
    std::int32_t timeLeft = 0;
    NumberText numberFormat;
    bool openWinLosePopupOnce = false;
    std::vector<SceneElement*> energyBars;
    Vec3 lastCreatedEnergyBarPosition{};
    float amtEnergyBar = 0.0f;
    std::int32_t energyTapCount = 0;
    bool reachedEnergyMax = false;
    std::int32_t goldEarnedPerCoin = 5;
    std::int32_t tapCounterParticleSystemGoldFalling = 0;
    float coinFrequencyLengthHolder = 15.0f;
    bool isVortexSkillActive = false;
    // Energy per tap: upgrade 1's value, taken at every opening (the coach
    // reads the upgrade as it is).
    float upgradeTmp = 0.0f;

    void onCreated() override;
    void onNumberNotationChanged() override { refreshTotals(); }
    void onShown() override;
    void onHidden() override;
    void onFrame(float dt_s) override;

    void EverySecond();
    void TapCoachEverySeconds();
    // True for a touch on the tap zone; a touch on a coin collects it.
    bool ClickedCheckIfColliderHit(Vec2 screen);
    bool ClickedCheckIfColliderHit(SceneElement* hit);
    void OnClick(Vec3 worldPosition);
    void CollectCoin(SceneElement& coin);
    // Half the height of a caught coin's value (its 60 px line).
    static constexpr float kCoinValueHalfHeight = 0.9f;
    void CreateFallingGoldCoin();

    void AddToEnergyBar(float amt);
    void ResetEnergyBar();
    void FullResetEnergyBar();
    void ResetTournamentResultsShown();

    void EnergyBubbleSelected();
    // False (and nothing changes) when no tournament is assigned.
    bool DecreaseTotalTimeBy(std::int32_t amtToDecrease);
    void IncreaseBonusProb(float amtToIncreaseBy);
    // A strength bubble's strength for the assigned tournament (dropped with
    // none assigned); the bonus's label refresh shows it.
    void IncreaseTeamStrength(std::int32_t amtToIncreaseBy);
    void SeletedPlayerStrengthIncrease(float amtToIncreaseBy);
    void SelectedIncreaseCoinFrequencySkill(float timeToBeActivedFor);
    void SelectedVortexSkill(float timeVortexIsActiveFor);
    void SelectedReduceTime(float whenToActivate, float amtOfTimeToSubtract);

    float whiteBarScale() const;
    std::int32_t coinsOnScreen() const;
    std::int32_t coinsOwed() const { return coins_owed_; }

private:
    bool tournamentAssigned() const;
    void placeEnergyUnit();
    void emptyBar();
    void setWhiteScale(float x);
    void flyCoinTo(SceneElement& coin, Vec3 world_target, double seconds, double payout_after_s);
    // Where a caught coin's value starts: at the coin, but low enough that
    // its rise ends inside the tap zone.
    Vec3 valueTextStart(Vec3 coin_at, const SceneElement& label) const;
    void payCoins(std::int32_t coins);
    void applyTimeReduction(float amtOfTimeToSubtract, bool animate);
    void refreshTotals();
    void showRing(Vec3 world);
    void putAwayRings();

    // Payouts the player has been shown and not yet been given.
    std::int32_t coins_owed_ = 0;
    struct PendingReduction {
        std::uint64_t id;
        float seconds;
    };
    std::vector<PendingReduction> reductions_;
    std::uint64_t next_reduction_id_ = 1;
    float shown_money_ = -1.0f;
    std::int32_t shown_gems_ = -1;
    float swirl_deg_ = 0.0f;
    // The taps' ring copies: each is shown for the ring's lifetime, then
    // kept hidden for a later tap instead of being destroyed.
    struct Ring {
        SceneElement* element = nullptr;
        ShowThenFade* fade = nullptr;
        double until_s = 0.0;
    };
    struct RingPool {
        std::vector<Ring> live;  // oldest first
        std::vector<Ring> spare;
        double next_expiry_s = 0.0;
    };
    RingPool rings_;
};

}  // namespace clutch
