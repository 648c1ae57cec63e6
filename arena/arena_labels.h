#pragma once
// Three small parts of the arena: the win-chance label with its green bonus,
// the back button, and the fielded players seen from behind. All three are
// rebuilt each time the arena is shown.
#include <array>
#include <cstdint>

#include "platform/component.h"

namespace clutch {

class PopupsControl;
class SpriteView;
class Team;
class TextLabel;
class TouchButton;
class Tournaments;

class ProbabilityTextBattleArena : public ComponentBase<ProbabilityTextBattleArena> {
public:
    Tournaments* tournamentsScript = nullptr;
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
    PopupsControl* popups = nullptr;

    void onFirstFrame() override;
    void OnClick();
};

class SetupBackOfHeadsBattleArena : public ComponentBase<SetupBackOfHeadsBattleArena> {
public:
    Team* team = nullptr;
    // One picture per team slot, in slot order.
    std::array<SpriteView*, 5> backOfPlayersHead{};
    std::array<std::int32_t, 5> activePlayers{-1, -1, -1, -1, -1};
    const char* spriteSet = "player_parts";

    void onShown() override;
};

}  // namespace clutch
