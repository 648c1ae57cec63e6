#pragma once
// The two player lists of the team menu (hired players, players for hire),
// the taps on their cards, the hire button of the player details popup and
// the taps on the team slot frames.
//
// The lists are rebuilt whole from one template card, never patched: after
// a hire and after a language change. A sub in or out only flips the card's
// "WhenPlayerActive" marker.
#include <cstdint>
#include <string>

#include "core/number_text.h"
#include "platform/component.h"

namespace clutch {

class AffordableLook;
class PlayerCard;
class PlayerNum;
class ScrollArea;
class Team;
class TextLabel;
class TouchButton;

// Builds both lists; lives on the same element as Team.
class PlayerCreate : public ComponentBase<PlayerCreate> {
public:
    static constexpr int kColumns = 3;
    static constexpr float kColumnStep = 7.5f;
    static constexpr float kPlayersLineStep = 11.0f;
    static constexpr float kHireLineStep = 12.0f;
    static constexpr float kFigureScale = 0.297524f;
    static constexpr float kFigureRaise = 0.4f;
    // The scroll length is the measured lists stretched by this, never
    // shorter than kMinContentLength.
    static constexpr float kContentFactor = 2.4f;
    static constexpr float kMinContentLength = 51.0f;

    SceneElement* duplicatePlayer = nullptr;   // the template card, hidden between builds
    SceneElement* parentPlayersTab = nullptr;  // "PlayersGroupTab", the template's sibling
    SceneElement* parentHireTab = nullptr;     // "HireGroupTab", the template's sibling
    ScrollArea* scrollArea = nullptr;
    NumberText format;

    void onFirstFrame() override;
    void onShown() override;
    // The cards are rebuilt whole, as after a hire.
    void onLanguageChanged() override;

    void CreatePlayers();
    void RespawnPlayers();
    void DeletePlayers();
    void DeleteHires();

    // "<trophy>  low", or "<trophy>  low - high" for a real range (a high
    // of 0 means no range).
    static std::string StrengthText(std::int32_t low, std::int32_t high);
    // The scroll length for a measured content height.
    static float ContentLength(float measured);

private:
    Team& team() const;
    void BuildLists();
    void RefreshLocks();
    bool removalPending() const;

    bool buildFinished_ = false;
    // A build whose lock refresh has not run yet (the routine ends when the
    // menu is hidden, so showing it again finishes the job).
    bool locksPending_ = false;
};

// On every player figure: the draw orders of its layered sprites.
class PlayerSortingOrder : public CopyableComponent<PlayerSortingOrder> {
public:
    std::int32_t playerBody = 0;
    std::int32_t ear = 0;
    std::int32_t hair = 0;
    std::int32_t appearances = 0;
    std::int32_t faces = 0;
    bool hasExtraLayer = false;  // the parts sit on the figure's first child
    // The figure's named parts ("PlayerEar", "Hair", "Appearances", "Faces"),
    // bound by the scene; a copied figure points at its own.
    SceneElement* PlayerEar = nullptr;
    SceneElement* Hair = nullptr;
    SceneElement* Appearances = nullptr;
    SceneElement* Faces = nullptr;

    static constexpr float kPopupScale = 1.5f;

    void remapReferences(const CloneMap& map) override;

    // For the details popup (true): orders doubled, drawn on the popup
    // layer, half as large again.
    void UpdateSortingOrder(bool isTeamPopup);
};

// On every list card: a tap opens the details (not hired), fields (benched)
// or benches (fielded) the card's player.
class SelectedPlayerTeam : public CopyableComponent<SelectedPlayerTeam> {
public:
    // The card's own parts, bound on the template; a copy points at its own.
    PlayerNum* num = nullptr;
    PlayerCard* parts = nullptr;

    void remapReferences(const CloneMap& map) override;
    void onFirstFrame() override;
    void OnClickUIItem(TouchButton& selectedPlayerItem);
    void PlaySubInOutSound();
};

// The details popup's hire button.
class TeamPopupButton : public ComponentBase<TeamPopupButton> {
public:
    static constexpr int kDimmedAlpha = 150;

    // A hire rebuilds the team menu's lists.
    explicit TeamPopupButton(PlayerCreate& lists) : playerLists(lists) {}

    PlayerCreate& playerLists;
    std::int32_t cost = 0;
    std::int32_t plrNum = 0;
    SceneElement* NewPlayerPurchasedNotification = nullptr;  // the players tab's badge
    AffordableLook* look = nullptr;                          // the button's own
    TouchButton* uiItem = nullptr;                           // found at the first frame

    void onFirstFrame() override;
    void onHidden() override;

    void StartTimer();
    void CheckCostforButton();
    void EverySecond();
    void OnClick();
};

// On each team slot frame: a tap benches the player in that slot.
class PlusIconSelected : public ComponentBase<PlusIconSelected> {
public:
    std::int32_t frameIndex = 0;
    TouchButton* uiItem = nullptr;  // found at the first frame

    PlusIconSelected() = default;
    explicit PlusIconSelected(std::int32_t index) : frameIndex(index) {}

    void onFirstFrame() override;
    void OnClick();
};

// The player details popup's contents: a copy of the player's figure, his
// name, description and strength, and the hire button's price. The popup
// controller opens the popup once this has filled it.
class PlayerDetailsPopup : public ComponentBase<PlayerDetailsPopup> {
public:
    SceneElement* frameTeamPopup = nullptr;  // where the figure's copy stands
    TextLabel* nameText = nullptr;
    TextLabel* descriptionText = nullptr;
    TextLabel* strengthText = nullptr;
    TeamPopupButton* hireButton = nullptr;
    TextLabel* hireText = nullptr;
    NumberText format;  // the hire price

    // False, with nothing changed, for a player the roster does not have.
    bool Fill(int plrNum, SceneElement* playerObj);
    void onLanguageChanged() override;

private:
    void fillTexts(int plrNum);
    int shown_player_ = -1;
};

// Two references the details popup's layout keeps; no behaviour.
class StatusPlayerPopup : public ComponentBase<StatusPlayerPopup> {
public:
    SceneElement* btn = nullptr;
    TextLabel* text_btn = nullptr;
};

}  // namespace clutch
