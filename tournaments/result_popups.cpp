/*
 * Turns a drawn tournament into what the player can do next: a won prize can be doubled for gems,
 * a lost draw can be repeated once. The numbers arrive through UpdateText, which keeps them for
 * the later tap, so it has to run before OnClick. A retry closes the popups and calls
 * Tournaments::FindIfWonOrLost again with the kept index. The retry counter ties the losing side
 * together: it picks the text, the look of both offers and whether a tap on the gems button does
 * anything.
 */
#include "tournaments/result_popups.h"

#include <cmath>

#include <fmt/format.h>

#include "core/game_manager.h"
#include "platform/localizer.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "tournaments/tournaments.h"
#include "ui/affordable_look.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

void alpha(SpriteView* s, int a) {
    if (s) s->setColorBytes(255, 255, 255, a);
}
void alpha(TextLabel* t, int a) {
    if (t) t->setColor(Color::fromBytes(255, 255, 255, a));
}

std::string term(const Scene& scene, const char* name) { return clutch::term(scene.services().localizer, name); }

}  // namespace

// Rounds on the hundredths, then strips what the fixed two decimals added: 33.333 becomes 3333 and
// prints as 33.33, while 50 prints as 50.00 and ends as 50. The point stops the stripping, so
// 100.00 keeps the zeros of its whole part.
std::string chanceText(float percent) {
    const double v = static_cast<double>(percent) * 100.0;
    // Half to even on the hundredths, as a double.
    double r = std::nearbyint(v);
    // Infinity and NaN would print as words, so they read as 0.
    if (!std::isfinite(r)) r = 0.0;
    std::string s = fmt::format("{:.2f}", r / 100.0);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.001 rounds to minus zero, which prints with its sign.
    if (s == "-0") s = "0";
    return s;
}

// --- won ---

void TournamentsResultsSuccessPopup::onCreated() {
    nt = NumberText();
    // wired_ keeps a repeated onCreated from subscribing again, which would make one tap spend and
    // pay twice.
    if (!wired_ && btn) {
        wired_ = true;
        uiItem = btn->getComponent<TouchButton>();
        if (uiItem) {
            uiItem->subscribe(ButtonEvent::Pressed, [this] { OnDown(); });
            uiItem->subscribe(ButtonEvent::Released, [this] { OnRelease(); });
            uiItem->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
        }
    }
    TurnOnAllColors();
}

void TournamentsResultsSuccessPopup::UpdateText(float amount) {
    earnedAmt = amount;
    if (earnedAmtText) earnedAmtText->setText(GameManager::GM(scene()).MoneyText(amount));
}

void TournamentsResultsSuccessPopup::TurnOnAllColors() {
    alpha(btnArt, 255);
    alpha(gemIcon, 255);
    alpha(gemLight, 255);
    alpha(gemBtnText, 255);
}

void TournamentsResultsSuccessPopup::OnDown() {
    alpha(btnArt, 195);
    alpha(gemIcon, 180);
    alpha(gemLight, 90);
    alpha(gemBtnText, 150);
}

void TournamentsResultsSuccessPopup::OnRelease() { TurnOnAllColors(); }

void TournamentsResultsSuccessPopup::OnClick() {
    GameManager& gm = GameManager::GM(scene());
    // With too few gems the popup stays open and nothing is spent.
    if (gm.GetAmountOfGems() < gemsToDoubleEarnedAmt) return;
    gm.AddSubtractGems(-gemsToDoubleEarnedAmt);
    // The draw has already paid the prize once, so paying it again doubles it: a prize of 1000
    // ends as 2000.
    gm.AddOrSubtractToEarnings(earnedAmt);
    PopupsControl& pc = PopupsControl::PC(scene());
    pc.SetAllPopUpsToInactive();
    pc.TurnOnOffBattleArena(false);
    pc.TurnOnPopupAd("success", true, "+" + GameManager::GM(scene()).MoneyText(earnedAmt));
}

void UpdateWinLoseText::onShown() {
    // With no tournament assigned the index is -1, and the labels keep what they last showed.
    const std::int32_t i = tournamentObj.assignedObjIndex;
    if (i < 0 || static_cast<std::size_t>(i) >= tournamentObj.arrayOfTournaments.size()) return;
    const Tournament& t = tournamentObj.arrayOfTournaments[static_cast<std::size_t>(i)];
    if (ourTeamScore) ourTeamScore->setText(std::to_string(t.wins));
    if (otherTeamScore) otherTeamScore->setText(std::to_string(t.loses));
}

// --- lost ---

void TournamentFailPopup::onCreated() { cacheTerms(); }

void TournamentFailPopup::onLanguageChanged() {
    // The terms come first, because UpdateText builds its sentence from them.
    cacheTerms();
    UpdateText(shown_chance_, tournamentIndex);
}

void TournamentFailPopup::cacheTerms() {
    localizedTextPercentOfWinning1 = term(scene(), "useGemsToRetryTheResults");
    localizedTextPercentOfWinning2 = term(scene(), "chanceOfWinning");
    localizedTextRetryLost = term(scene(), "unforuantelyYouLostAgainAfterRetry");
}

void TournamentFailPopup::onFirstFrame() {
    if (wired_ || !uiItemGemBtn) return;
    wired_ = true;
    uiItemGemBtn->subscribe(ButtonEvent::Pressed, [this] { OnDown(); });
    uiItemGemBtn->subscribe(ButtonEvent::Released, [this] { OnRelease(); });
    uiItemGemBtn->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
}

void TournamentFailPopup::UpdateText(float probOfWinning, std::int32_t index) {
    // Kept even when the label is missing: a retry needs the index and a language change needs the
    // chance.
    tournamentIndex = index;
    shown_chance_ = probOfWinning;
    if (!percentChangeOfWinningText) return;
    if (retriedUsingGems < 1) {
        percentChangeOfWinningText->setText(localizedTextPercentOfWinning1 + chanceText(probOfWinning) +
                                            localizedTextPercentOfWinning2);
    } else {
        percentChangeOfWinningText->setText(localizedTextRetryLost);
    }
}

void TournamentFailPopup::onShown() {
    if (retriedUsingGems > 0) {
        if (gemBtnLook) gemBtnLook->Show(false, 195);
        if (adBtnLook) adBtnLook->Show(false, 50);
        alpha(gemBtnArt, 195);
        alpha(adBtnArt, 50);
        alpha(adBtnText, 50);
        alpha(adBtnIcon, 50);
        alpha(gemIcon, 180);
        alpha(gemLight, 90);
        alpha(gemBtnText, 150);
    } else {
        ResetColor();
    }
}

void TournamentFailPopup::ResetColor() {
    if (gemBtnLook) gemBtnLook->Show(true, 255);
    if (adBtnLook) adBtnLook->Show(true, 255);
    alpha(gemBtnArt, 255);
    alpha(adBtnArt, 255);
    alpha(gemIcon, 255);
    alpha(gemLight, 255);
    alpha(adBtnText, 255);
    alpha(adBtnIcon, 255);
    alpha(gemBtnText, 255);
}

void TournamentFailPopup::OnDown() {
    // Once the retry is used, the offers stay in the dimmed look from onShown, so neither press
    // nor release may touch them.
    if (retriedUsingGems > 0) return;
    alpha(gemBtnArt, 195);
    alpha(adBtnArt, 195);
    alpha(gemIcon, 180);
    alpha(gemLight, 90);
    alpha(gemBtnText, 150);
}

void TournamentFailPopup::OnRelease() {
    if (retriedUsingGems <= 0) ResetColor();
}

void TournamentFailPopup::OnClick() {
    if (retriedUsingGems > 0) return;
    GameManager& gm = GameManager::GM(scene());
    if (gm.GetAmountOfGems() >= amtOfGemsForRetry) {
        // Counted before the draw, because UpdateText and onShown read the counter when another
        // loss is shown.
        ++retriedUsingGems;
        gm.AddSubtractGems(-amtOfGemsForRetry);
        PopupsControl::PC(scene()).SetAllPopUpsToInactive();
        tournamentsScript.FindIfWonOrLost(tournamentIndex);
    }
    // Undoes the press dimming when the gems fell short, or when the counter was set back during
    // the draw.
    if (retriedUsingGems <= 0) ResetColor();
}

// The same retry without the gems. It does not look at the counter first, so the caller has to ask
// CanWatchAd.
void TournamentFailPopup::WatchedAdCompleted() {
    ++retriedUsingGems;
    PopupsControl::PC(scene()).SetAllPopUpsToInactive();
    tournamentsScript.FindIfWonOrLost(tournamentIndex);
    if (retriedUsingGems <= 0) ResetColor();
}

}  // namespace clutch
