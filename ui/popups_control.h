#pragma once
// Opens and closes every popup of the main screen, shows and hides the
// battle arena, and answers the back key. Every opening closes all popups
// first, so at most one is ever open. A popup is open when its element is
// active; besides that the controller keeps only where closing goes back to:
// a notice that replaced the store (or the 2x confirmation) goes back to it,
// and the store opened from the arena goes back to the arena.
#include <functional>
#include <string>
#include <vector>

#include "platform/hook.h"
#include "platform/single_instance.h"

namespace clutch {

class BasicAnimation;
class TextLabel;

// What a popup shows is its screen's own: these fill the popups of screens
// above this layer, filled by the builders of those popups.
struct PopupHooks : HookSet {
    explicit PopupHooks(Component& owner) : HookSet(owner, "PopupHooks") {}
    // The player details popup for roster player `plrNum` with a copy of his
    // figure `playerObj` (null: no figure); false for a player there is not.
    Hook<bool(int plrNum, SceneElement* playerObj)> FillTeamPopup{*this, "FillTeamPopup"};
    // The won popup's prize.
    Hook<void(float earnAmt)> ShowWonAmount{*this, "ShowWonAmount"};
    // The lost popup's chance and the tournament a retry draws again.
    Hook<void(float probOfWinning, int tournamentIndex)> ShowLostChance{*this, "ShowLostChance"};
    // The store screen's sections: upgrades with the button sound, skills
    // without it.
    Hook<void()> SelectUpgradesSection{*this, "SelectUpgradesSection"};
    Hook<void()> SelectSkillsSectionQuietly{*this, "SelectSkillsSectionQuietly"};
};

class PopupsControl : public SingleInstance<PopupsControl> {
public:
    static PopupsControl& PC(const Scene& scene) { return In(scene); }

    SceneElement* main_popups_container = nullptr;
    SceneElement* popups_parent = nullptr;
    SceneElement* success_popup = nullptr;
    SceneElement* error_popup = nullptr;
    SceneElement* success_multiplier_popup = nullptr;
    // What a "success" message says was gained ("+$400"); hidden when empty.
    TextLabel* success_gain_text = nullptr;
    SceneElement* team_popup = nullptr;
    SceneElement* confirmation_multiplier_popup = nullptr;
    SceneElement* not_enough_gems_popup = nullptr;
    SceneElement* generalStore = nullptr;
    SceneElement* settings_menu_popup = nullptr;
    SceneElement* tournamentResultsSuccess = nullptr;
    SceneElement* tournamentResultsFail = nullptr;
    SceneElement* gdprPopup = nullptr;
    SceneElement* teamCreate = nullptr;
    SceneElement* statistics_popup = nullptr;
    SceneElement* goals_popup = nullptr;
    SceneElement* battleArena = nullptr;
    SceneElement* battleArenaBotCamera = nullptr;
    SceneElement* blurCamera = nullptr;
    std::vector<SceneElement*> popupCameras;
    std::vector<SceneElement*> all_popups;
    PopupHooks hooks{*this};

    void onCreated() override;
    // A save without consent gets the consent popup before anything else.
    void onFirstFrame() override;
    void onFrame(float dt_s) override;

    void FindAllPopups();
    // Closes every popup; nothing is gone back to.
    void SetAllPopUpsToInactive();
    // What a close button and the back key do: closes the open popup and
    // goes back to what it replaced, if anything.
    void CloseOpenPopup();
    void TurnOnOffPopupCameras(bool on);
    void TurnOnOffBlurCamera(bool on);
    void TurnOnOffBattleArena(bool on);
    int GetAmtOfPopupsActive() const;

    void TurnOnGDPR();
    void TurnOnTeamCreate();
    void TurnOnMultiplierPopup();
    void TurnOnSettingsPopup();
    void TurnOnStatisticsPopup();
    void TurnOnGoalsPopup();
    // The store popup, as it was left, or on its upgrades or skills section
    // (chosen through the hooks before the popup shows).
    void TurnOnPopupGeneralStore();
    void TurnOnUpgradesSecetionInGeneralStore();
    void TurnOnSkillsTabInGeneralStore();
    // From the arena: the store's skills section takes the arena's place (its
    // taps and routines stop), and closing the store goes back to the arena
    // while `tournamentRuns` says its tournament still runs.
    void TurnOnSkillsTabInGeneralStoreFromArena(std::function<bool()> tournamentRuns);
    // "success", "failure", "successMultiplier", "2xConfirmation" or
    // "notEnoughGems"; anything else leaves the empty popup layer shown.
    // `gained` is what a "success" message names ("+$400").
    void TurnOnPopupAd(const std::string& type, bool closeOthers, const std::string& gained = {});
    void TurnOffGeneralStore();
    // The outcome of a finished tournament. A win opens its popup after
    // ShowResultsDelay (2 s inside the arena, the next frame from the menus);
    // a loss opens its popup at once.
    void TurnOnPopupTournamentResults(bool isSuccess, float probOfWinning, int earnAmt, int tournamentIndex,
                                      bool battleScreenIsActive);
    void ShowResultsDelay(float delayTime, float earnAmt);
    // The details of roster player `plrNum` with a copy of his figure
    // `playerObj` (null: no figure), the price and the hire button.
    void TurnOnPopupTeam(int plrNum, SceneElement* playerObj);

    BasicAnimation* ba = nullptr;

private:
    // Where closing goes back to: a popup, or (no popup) the arena while its
    // tournament runs. The last step is the open popup's.
    struct ReturnStep {
        SceneElement* popup = nullptr;
        std::function<bool()> tournamentRuns;
    };

    // Steps shared by every opening: close all, show the layer and cameras.
    void prepareLayer();
    void open(SceneElement* popup, float bounce_delay_s);
    void closeAll();
    SceneElement* openPopup() const;
    void dropArenaSteps();

    std::vector<ReturnStep> returns_;
};

}  // namespace clutch
