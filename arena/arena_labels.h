#pragma once
// Three small parts of the arena: the win-chance label with its green bonus,
// the back button, and the fielded players seen from behind. All three are
// rebuilt each time the arena is shown.
#include <array>
#include <cstdint>

#include "platform/component.h"
#include "team/team.h"

namespace clutch {

class SpriteView;
class TextLabel;
class TouchButton;
class Tournaments;

class ProbabilityTextBattleArena : public ComponentBase<ProbabilityTextBattleArena> {
public:
    explicit ProbabilityTextBattleArena(Tournaments& tournaments) : tournamentsScript(tournaments) {}
    Tournaments& tournamentsScript;
    TextLabel* label = nullptr;  // on its own element

    void onShown() override;
    // Refreshes the label after `waitForTime` seconds (0: the next frame).
    // Several refreshes may wait at once; each writes when its wait ends.
    void UpdateText(float waitForTime);
    void Refresh();
};

class BackBtnBattleScreen : public ComponentBase<BackBtnBattleScreen> {
public:
    TouchButton* uiItem = nullptr;

    void onFirstFrame() override;
    void OnClick();
};

class SetupBackOfHeadsBattleArena : public ComponentBase<SetupBackOfHeadsBattleArena> {
public:
    // One picture per team slot, in slot order.
    std::array<SpriteView*, Team::kSlots> backOfPlayersHead{};
    std::array<std::int32_t, Team::kSlots> activePlayers = Team::kEmptySlots;
    const char* spriteSet = "player_parts";

    void onShown() override;
};

}  // namespace clutch
