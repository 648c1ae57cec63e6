#pragma once
// The tournament engine: the table, the one assignment, its countdown (which
// also runs while the game is closed, caught up from "TimeAway"), the chance
// of winning and the draw.
//
// States: idle (none assigned), running (countdown above 0), waiting for
// results (the button offers "See the results"), drawn (back to idle at
// once). Only the assignment, the time left and the bonus are saved; the
// waiting state is rebuilt from the time left at every start.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "platform/component.h"
#include "platform/hook.h"
#include "platform/math.h"

namespace clutch {

class SpriteView;
class TextLabel;
class TouchButton;

// One tournament as content sets it (content/tournaments.json), filled by
// the content reader and copied whole.
struct TournamentTuning {
    std::string name;  // translation term of the tournament's name
    std::int32_t earn = 0;
    std::int32_t timeTillEarningsInSeconds = 0;
    std::int32_t strength = 0;
    std::int32_t amtOfTournamentsToWinToUnlockNextTournament = 1;
    // Who the team meets in the arena's live match: a translation term and
    // the side's colour. Looks only: the strength above is what plays.
    std::string opponent;
    Color opponentColour = Color::fromBytes(255, 107, 107);
};

// One row of the table: its tuning, its list entry and its state.
struct Tournament : TournamentTuning {
    Tournament() = default;
    explicit Tournament(const TournamentTuning& tuning) : TournamentTuning(tuning) {}

    SceneElement* tournamentObj = nullptr;  // its list entry
    std::int32_t coinValuePerTappedBattleArenaCoin = 5;
    bool b_EarningsReadyToBeCollected = false;
    float probabilityOfWinning = 0.0f;
    float bonusPercent = 0.0f;
    // Strength the strength bubbles added to the team for this tournament
    // while it is assigned; counted in its chance only.
    std::int32_t bubbleStrength = 0;
    std::int32_t wins = 0;
    std::int32_t loses = 0;
    // The entry's named parts, bound by the scene: "btn/btn-bg-tournaments"
    // (the button and its background), "btn/assign-team-text",
    // "tournament-name-text" (the status line: "Tournament", or the
    // countdown), "refresh/refresh-timer-text", "sword-level/sword-level-text"
    // and "earnings/earnings-text".
    TouchButton* button = nullptr;
    SpriteView* buttonBackground = nullptr;
    TextLabel* assignText = nullptr;
    TextLabel* statusText = nullptr;
    TextLabel* refreshText = nullptr;
    TextLabel* swordText = nullptr;
    TextLabel* earningsText = nullptr;
};

// Calls into screens built after this engine (the list's unlocker, the
// arena, the retry popup, the tutorial), filled by their builders, and what
// it asks of the team and the store beside it, filled by its own builder.
struct TournamentHooks : HookSet {
    explicit TournamentHooks(Component& owner) : HookSet(owner, "TournamentHooks") {}
    // The fielded players' strength range (low, high).
    Hook<std::array<std::int32_t, 2>()> TeamStrength{*this, "TeamStrength"};
    // The store's focus upgrade: strength that counts while the arena is shown.
    Hook<std::int32_t()> FocusStrength{*this, "FocusStrength"};
    Hook<void(std::int32_t tournamentIndex)> TurnOnNextTournament{*this, "TurnOnNextTournament"};
    Hook<void()> ResetTournamentResultsShown{*this, "ResetTournamentResultsShown"};
    Hook<void()> ResetRetriedUsingGems{*this, "ResetRetriedUsingGems"};
    Hook<void()> MoveFingerToResidualIncome{*this, "MoveFingerToResidualIncome"};
    // The arena's win-chance label: UpdateText(0).
    Hook<void()> UpdateArenaProbabilityText{*this, "UpdateArenaProbabilityText"};
};

class Tournaments : public ComponentBase<Tournaments> {
public:
    static constexpr float kPressedAlpha = 0.89f;
    static constexpr double kDelayedTextSeconds = 0.5;
    static constexpr float kGemBonusPercent = 10.0f;

    SceneElement* battleScreenObj = nullptr;
    std::vector<Tournament> arrayOfTournaments;
    std::int32_t assignedObjIndex = -1;
    std::int32_t timeLeft = 0;
    NumberText numberFormat;
    std::int32_t strengthCounter = 0;
    std::string assignTextLocalized;
    std::string seeTheResultsLocalized;
    std::string tournamentLocalized;
    SceneElement* residualIncomeLock = nullptr;
    float animationResidualLockClip = 1.0f;  // length of the lock's opening, seconds
    bool isDelayedWaitingResults = false;
    TournamentHooks hooks{*this};
    // Button backgrounds within their own sprite set.
    std::int32_t actionableButtonSprite = 5;
    std::int32_t inactiveButtonSprite = 9;

    void onCreated() override;
    void onHidden() override;
    void onAppPause(bool paused) override;
    // Every text of the list again, in the new language.
    void onLanguageChanged() override;
    // The prizes are written again.
    void onNumberNotationChanged() override;

    void FindCollectivePlayerStrength();
    void UpdateTournamentProbability(std::int32_t tournamentIndex);
    void FindIfWonOrLost(std::int32_t tournamentIndex);
    void SubtractFromTimeLeft(std::int32_t amountToSubtract);
    void UpdateBonusProbability(std::int32_t tournamentIndex, float bonusIncrease);
    // A strength bubble's strength for the tournament (from 0 up, kept
    // within 32 bits).
    void AddBubbleStrength(std::int32_t tournamentIndex, std::int32_t strength);
    void ResetBonusProbability(std::int32_t tournamentIndex);
    float GetBonusPercentageForActiveIndex() const;
    void SetBonusPercentChancePremiumGemPurchase(std::int32_t tmpVal);
    std::int32_t GetCoinValueBattleArena() const;
    std::int32_t GetLastUnlockedTournament() const;
    // That tournament's prize; 0 for an empty table.
    std::int32_t LastUnlockedTournamentPrize() const;

    void OnDownUIItem(TouchButton& button);
    void OnClickUIItem(TouchButton& button);
    void OnReleaseUIItem(TouchButton& button);

    void SaveAssignment(std::int32_t index);
    void SetupTournamentAssigned();
    void SetupTimeSinceAway(std::int32_t index);
    void EverySecond();
    void UpdatePlayerStrengthEverySecond();
    void UpdateTournamentTextActive();
    void FinishedTournament();
    void UpdateAllButtonText(bool selectedSeeResults);
    void ChangeButtonsBasedOnType(int type);
    void ResetTournamentVariables();

    bool arenaShown() const;
    // The chance the list shows for a tournament: "Assign Team (~50%)".
    std::string AssignText(std::int32_t tournamentIndex) const;

private:
    bool validIndex(std::int32_t index) const;
    // The entry's button art, for the entry whose button this is.
    SpriteView* backgroundOf(const TouchButton& button) const;
    std::string term(const std::string& name) const;
    void cacheTerms();
    void setEntryText(std::int32_t index, TextLabel* Tournament::*part, const std::string& text);
    void showDelayedTexts();

    bool wired_ = false;
    // The assignment was made this moment: no time has passed since it.
    bool just_assigned_ = false;
    bool lock_pending_ = false;
};

}  // namespace clutch
