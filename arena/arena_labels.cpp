/*
 * Refills small parts of the arena from the current game data. Showing the label queues a refresh,
 * which has the tournament recompute its chance before the text is built. Showing the heads copies
 * the team's slots and redraws every picture from them, while the back button subscribes once and
 * asks the popups to close the arena.
 */
#include "arena/arena_labels.h"

#include "arena/arena_rules.h"
#include "core/save_keys.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/timed_routine.h"
#include "platform/touch_button.h"
#include "team/team.h"
#include "tournaments/tournaments.h"
#include "ui/popups_control.h"

namespace clutch {

void ProbabilityTextBattleArena::onShown() { UpdateText(0.0f); }

void ProbabilityTextBattleArena::UpdateText(float waitForTime) {
    const double wait = waitForTime > 0.0f ? static_cast<double>(waitForTime) : 0.0;
    startRoutine(TimedRoutine().wait(wait).then([this] { Refresh(); }));
}

void ProbabilityTextBattleArena::Refresh() {
    if (!label) return;
    const std::int32_t index = tournamentsScript.assignedObjIndex;
    // No assignment is -1, so the sign is tested before the cast, which would turn it into a huge
    // index.
    if (index < 0 || static_cast<std::size_t>(index) >= tournamentsScript.arrayOfTournaments.size()) return;
    tournamentsScript.UpdateTournamentProbability(index);
    const Tournament& t = tournamentsScript.arrayOfTournaments[static_cast<std::size_t>(index)];
    // A local copy: the purchase's extra percent goes into the text only, so repeated refreshes
    // never pile it onto the tournament's stored bonus.
    float bonus = t.bonusPercent;
    if (keys::isBonusPercentChanceToWinPremiumPurchaseActive.get(*scene().services().prefs) == 1)
        bonus += Tournaments::kGemBonusPercent;
    label->setText(arena::winChanceText(t.probabilityOfWinning, bonus));
}

void BackBtnBattleScreen::onFirstFrame() {
    uiItem = element().getComponent<TouchButton>();
    if (uiItem) uiItem->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
}

void BackBtnBattleScreen::OnClick() { PopupsControl::PC(scene()).TurnOnOffBattleArena(false); }

void SetupBackOfHeadsBattleArena::onShown() {
    const Team& team = Team::TM(scene());
    activePlayers = team.activePlayersArray;
    for (std::size_t i = 0; i < backOfPlayersHead.size(); ++i) {
        SpriteView* picture = backOfPlayersHead[i];
        if (!picture) continue;
        const std::int32_t p = activePlayers[i];
        // An empty or out-of-range slot hides its picture, which may still show an earlier player.
        const bool filled = p >= 0 && static_cast<std::size_t>(p) < team.player.size();
        picture->setVisible(filled);
        if (filled) picture->setSprite(spriteSet, team.player[static_cast<std::size_t>(p)].playerBackOfHead);
    }
}

}  // namespace clutch
