#pragma once
// What the player sees after a draw: the won popup (the prize, doubled once
// for gems), the lost popup (the chance, one retry for gems or free), and the
// score labels of the assigned tournament.
#include <cstdint>
#include <string>

#include "core/number_text.h"
#include "platform/component.h"

namespace clutch {

class AffordableLook;
class SpriteView;
class TextLabel;
class TouchButton;
class Tournaments;

class TournamentsResultsSuccessPopup : public ComponentBase<TournamentsResultsSuccessPopup> {
public:
    SceneElement* btn = nullptr;  // the gems button
    SpriteView* btnArt = nullptr;
    TextLabel* earnedAmtText = nullptr;
    SpriteView* gemIcon = nullptr;
    SpriteView* gemLight = nullptr;
    TextLabel* gemBtnText = nullptr;
    float earnedAmt = 0.0f;
    std::int32_t gemsToDoubleEarnedAmt = 6;
    NumberText nt;
    TouchButton* uiItem = nullptr;

    void onCreated() override;

    void UpdateText(float amount);
    void OnDown();
    void OnRelease();
    void OnClick();
    void TurnOnAllColors();

private:
    bool wired_ = false;
};

class UpdateWinLoseText : public ComponentBase<UpdateWinLoseText> {
public:
    explicit UpdateWinLoseText(Tournaments& tournaments) : tournamentObj(tournaments) {}
    Tournaments& tournamentObj;
    TextLabel* ourTeamScore = nullptr;
    TextLabel* otherTeamScore = nullptr;
    void onShown() override;
};

class TournamentFailPopup : public ComponentBase<TournamentFailPopup> {
public:
    // A retry draws again for the tournament just lost.
    explicit TournamentFailPopup(Tournaments& tournaments) : tournamentsScript(tournaments) {}
    Tournaments& tournamentsScript;
    TextLabel* percentChangeOfWinningText = nullptr;
    std::string localizedTextPercentOfWinning1;
    std::string localizedTextPercentOfWinning2;
    std::string localizedTextRetryLost;
    std::int32_t tournamentIndex = 0;
    std::int32_t retriedUsingGems = 0;
    std::int32_t amtOfGemsForRetry = 6;
    TouchButton* uiItemGemBtn = nullptr;
    SpriteView* gemBtnArt = nullptr;
    SpriteView* adBtnArt = nullptr;  // the free retry's button
    TextLabel* adBtnText = nullptr;
    SpriteView* adBtnIcon = nullptr;  // the free retry's gift, dimmed with it
    TextLabel* gemBtnText = nullptr;
    SpriteView* gemIcon = nullptr;
    SpriteView* gemLight = nullptr;
    // Both offers drawn unavailable (grey, a lock, texts muted) once the
    // retry is used up, besides the alphas above.
    AffordableLook* gemBtnLook = nullptr;
    AffordableLook* adBtnLook = nullptr;

    void onCreated() override;
    void onFirstFrame() override;
    void onShown() override;
    void onLanguageChanged() override;

    void UpdateText(float probOfWinning, std::int32_t index);
    bool CanWatchAd() const { return retriedUsingGems <= 0; }
    void WatchedAdCompleted();
    void ResetCounter() { retriedUsingGems = 0; }
    void ResetColor();
    void OnDown();
    void OnRelease();
    void OnClick();

private:
    void cacheTerms();

    bool wired_ = false;
    float shown_chance_ = 0.0f;  // what UpdateText last showed
};

// "50", "33.33": two decimals at most, half to even, no trailing zeros.
std::string chanceText(float percent);

}  // namespace clutch
