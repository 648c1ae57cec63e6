/*
 * Opens and closes the popups under one parent and remembers where closing should lead. A newly
 * opened popup goes through prepareLayer, which shuts what is open, forgets the way back and
 * raises the shared containers and cameras. returns_ is a stack of steps: a step with a popup
 * shows that popup again, one without brings the arena back. Since prepareLayer empties the stack,
 * code that wants a way back must push its step afterwards. The back button follows the same stack
 * before it closes screens or quits.
 */
#include "ui/popups_control.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "core/startup.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/text_label.h"
#include "platform/timed_routine.h"
#include "ui/basic_animation.h"

namespace clutch {
namespace {

void setActive(SceneElement* e, bool on) {
    if (e) e->setActive(on);
}

bool isActive(const SceneElement* e) { return e && e->activeSelf(); }

}  // namespace

void PopupsControl::onCreated() {
    // A duplicate that fails to register gets no BasicAnimation and no popup list, which is why
    // onFirstFrame checks the registration before opening anything.
    if (!claimInstance()) return;
    ba = &element().addComponent<BasicAnimation>();
    FindAllPopups();
}

void PopupsControl::onFirstFrame() {
    if (!isRegisteredInstance()) return;
    if (gdprPopup && !consentGiven(scene().services().prefs)) TurnOnGDPR();
}

void PopupsControl::FindAllPopups() {
    // This is a snapshot of the direct children: a popup added to the parent later is not closed
    // or counted until this runs again.
    all_popups.clear();
    if (!popups_parent) return;
    for (std::size_t i = 0; i < popups_parent->childCount(); ++i) all_popups.push_back(popups_parent->child(i));
}

void PopupsControl::SetAllPopUpsToInactive() {
    returns_.clear();
    closeAll();
}

// Leaves returns_ and the arena alone, so CloseOpenPopup can clear the screen and keep the steps
// that remain.
void PopupsControl::closeAll() {
    for (SceneElement* p : all_popups)
        if (isActive(p)) p->setActive(false);
    setActive(blurCamera, false);
    setActive(popups_parent, false);
    setActive(main_popups_container, false);
    for (SceneElement* c : popupCameras) setActive(c, false);
}

void PopupsControl::TurnOnOffPopupCameras(bool on) {
    for (SceneElement* c : popupCameras) setActive(c, on);
    Log::write("TURENED ON CAMERAS");
}

void PopupsControl::TurnOnOffBlurCamera(bool on) { setActive(blurCamera, on); }

SceneElement* PopupsControl::openPopup() const {
    for (SceneElement* p : all_popups)
        if (isActive(p)) return p;
    return nullptr;
}

// A step without a popup stands for the arena; steps back to popups stay, in their order.
void PopupsControl::dropArenaSteps() {
    returns_.erase(std::remove_if(returns_.begin(), returns_.end(), [](const ReturnStep& s) { return !s.popup; }),
                   returns_.end());
}

void PopupsControl::CloseOpenPopup() {
    const bool going_back = !returns_.empty() && openPopup();
    ReturnStep step = going_back ? returns_.back() : ReturnStep{};
    if (going_back) returns_.pop_back();
    closeAll();
    // With no popup open there is nothing to go back from, so leftover steps are stale and are
    // dropped.
    if (!going_back) {
        returns_.clear();
        return;
    }
    if (step.popup) {
        // Back as it was left (a store keeps its section), without a second
        // opening bounce or sound.
        setActive(popups_parent, true);
        setActive(main_popups_container, true);
        TurnOnOffPopupCameras(true);
        // Shown directly rather than through open, whose prepareLayer would wipe the steps still
        // waiting below this one.
        step.popup->setActive(true);
        return;
    }
    // The arena ends the way back, so older steps are dropped. A step with an empty tournamentRuns
    // brings the arena back unconditionally.
    returns_.clear();
    // The tournament ended meanwhile: its result waits on the list instead.
    if (step.tournamentRuns && !step.tournamentRuns()) return;
    setActive(battleArenaBotCamera, true);
    setActive(battleArena, true);
}

void PopupsControl::TurnOnOffBattleArena(bool on) {
    // Whoever shows or hides the arena now decides about it: nothing goes
    // back to it later.
    dropArenaSteps();
    if (on) AudioManager::AM(scene()).PopupOpened();
    setActive(battleArenaBotCamera, on);
    setActive(battleArena, on);
}

int PopupsControl::GetAmtOfPopupsActive() const {
    int n = 0;
    for (const SceneElement* p : all_popups)
        if (isActive(p)) ++n;
    return n;
}

void PopupsControl::prepareLayer() {
    // A new popup replaces whatever was open, and where it went back to.
    SetAllPopUpsToInactive();
    setActive(popups_parent, true);
    setActive(main_popups_container, true);
    TurnOnOffPopupCameras(true);
}

void PopupsControl::open(SceneElement* popup, float bounce_delay_s) {
    prepareLayer();
    if (!popup) return;
    popup->setActive(true);
    ba->SetPopupActiveBounce(*popup, bounce_delay_s);
}

void PopupsControl::TurnOnGDPR() { open(gdprPopup, 0.1f); }

void PopupsControl::TurnOnTeamCreate() {
    AudioManager::AM(scene()).PopupOpened();
    open(teamCreate, 0.1f);
}

void PopupsControl::TurnOnMultiplierPopup() {
    AudioManager::AM(scene()).PopupOpened();
    open(confirmation_multiplier_popup, 0.0f);
}

void PopupsControl::TurnOnSettingsPopup() {
    AudioManager::AM(scene()).PopupOpened();
    open(settings_menu_popup, 0.0f);
}

void PopupsControl::TurnOnStatisticsPopup() {
    AudioManager::AM(scene()).PopupOpened();
    open(statistics_popup, 0.0f);
}

void PopupsControl::TurnOnGoalsPopup() {
    AudioManager::AM(scene()).PopupOpened();
    open(goals_popup, 0.0f);
}

void PopupsControl::TurnOnPopupGeneralStore() {
    AudioManager::AM(scene()).PopupOpened();
    open(generalStore, 0.1f);
}

void PopupsControl::TurnOnUpgradesSecetionInGeneralStore() {
    AudioManager::AM(scene()).PopupOpened();
    hooks.SelectUpgradesSection();
    open(generalStore, 0.1f);
}

void PopupsControl::TurnOnSkillsTabInGeneralStore() {
    AudioManager::AM(scene()).PopupOpened();
    hooks.SelectSkillsSectionQuietly();
    open(generalStore, 0.1f);
}

void PopupsControl::TurnOnSkillsTabInGeneralStoreFromArena(std::function<bool()> tournamentRuns) {
    // A store over a running arena would block its taps while its clock and
    // coach ran on behind: the arena steps aside until the store closes.
    const bool from_arena = isActive(battleArena);
    // from_arena has to be read before this call, which hides the arena.
    TurnOnOffBattleArena(false);
    TurnOnSkillsTabInGeneralStore();
    // Pushed last: TurnOnOffBattleArena drops arena steps and opening the store clears the whole
    // stack, so an earlier push would be lost.
    if (from_arena) returns_.push_back({nullptr, std::move(tournamentRuns)});
}

void PopupsControl::TurnOnPopupAd(const std::string& type, bool /*closeOthers: always*/, const std::string& gained) {
    // The notice stands in for the popup it interrupts (the store, the 2x
    // confirmation), and closing it goes back there.
    SceneElement* interrupted = type == "notEnoughGems" ? openPopup() : nullptr;
    // The open popup and the steps are both noted before prepareLayer, which hides the one and
    // clears the other.
    std::vector<ReturnStep> kept = interrupted ? returns_ : std::vector<ReturnStep>{};
    prepareLayer();
    if (interrupted) {
        returns_ = std::move(kept);
        // For a store opened from the arena the stack grows from arena to arena, store, so closing
        // twice leads through the store to the arena. A notice raised over itself adds no step, or
        // closing it would show it again.
        if (interrupted != not_enough_gems_popup) returns_.push_back({interrupted, {}});
    }
    AudioManager& am = AudioManager::AM(scene());
    SceneElement* popup = nullptr;
    if (type == "success") {
        am.SuccessPopup();
        popup = success_popup;
        if (success_gain_text) {
            success_gain_text->setText(gained);
            success_gain_text->element().setActive(!gained.empty());
        }
    } else if (type == "failure") {
        popup = error_popup;
    } else if (type == "successMultiplier") {
        am.SuccessPopup();
        popup = success_multiplier_popup;
    } else if (type == "2xConfirmation") {
        am.PopupOpened();
        popup = confirmation_multiplier_popup;
    } else if (type == "notEnoughGems") {
        popup = not_enough_gems_popup;
    }
    if (!popup) return;
    popup->setActive(true);
    ba->SetPopupActiveBounce(*popup, 0.0f);
}

// Shuts the store without going back: the steps are dropped, so unlike CloseOpenPopup it brings
// back neither an interrupted popup nor the arena.
void PopupsControl::TurnOffGeneralStore() {
    returns_.clear();
    setActive(generalStore, false);
    setActive(popups_parent, false);
    setActive(main_popups_container, false);
    TurnOnOffPopupCameras(false);
}

// A win fades the music over 3 s and holds its popup for 2 s when the battle screen is up, or for
// 0 s when it is not; the sound differs too. A loss opens its popup at once and fades the music in
// half a second.
void PopupsControl::TurnOnPopupTournamentResults(bool isSuccess, float probOfWinning, int earnAmt,
                                                 int tournamentIndex, bool battleScreenIsActive) {
    AudioManager& am = AudioManager::AM(scene());
    if (isSuccess) {
        am.FadeOutBattleArenaMusic(3.0f);
        if (battleScreenIsActive) am.WonTournamentPopup();
        if (!battleScreenIsActive) am.WonTournamentQuickSeeResultsPopup();
        ShowResultsDelay(battleScreenIsActive ? 2.0f : 0.0f, static_cast<float>(earnAmt));
        return;
    }
    prepareLayer();
    am.LostTournamentPopup();
    am.FadeOutBattleArenaMusic(0.5f);
    if (!tournamentResultsFail) return;
    tournamentResultsFail->setActive(true);
    hooks.ShowLostChance(probOfWinning, tournamentIndex);
    ba->SetPopupActiveBounce(*tournamentResultsFail, 0.0f);
}

void PopupsControl::ShowResultsDelay(float delayTime, float earnAmt) {
    // On the controller's own element, so it completes even when the arena
    // or the popup layer is hidden meanwhile.
    startRoutine(TimedRoutine().wait(delayTime).then([this, earnAmt] {
        // Runs when the wait ends, so a popup opened meanwhile is replaced and its way back
        // cleared.
        open(tournamentResultsSuccess, 0.0f);
        if (tournamentResultsSuccess) hooks.ShowWonAmount(earnAmt);
    }));
}

// Filling comes first, so a refused player makes no sound and leaves an open popup and its steps
// untouched.
void PopupsControl::TurnOnPopupTeam(int plrNum, SceneElement* playerObj) {
    // The team screen fills the popup, and says no to a player it does not have.
    if (!hooks.FillTeamPopup(plrNum, playerObj)) return;
    AudioManager::AM(scene()).PopupOpened();
    if (!team_popup) return;
    prepareLayer();
    team_popup->setActive(true);  // no bounce for this one
}

void PopupsControl::onFrame(float) {
    const InputState* input = scene().services().input;
    if (!input || !input->back_pressed) return;
    App* app = scene().services().app;
    // The back button does not dismiss the consent popup: the press quits the app and leaves the
    // popup open.
    if (isActive(gdprPopup)) {
        if (app) app->quit();
        return;
    }
    // A popup that replaced another goes back to it, one step a press.
    if (!returns_.empty() && openPopup()) {
        CloseOpenPopup();
        return;
    }
    bool closed = false;
    for (SceneElement* p : all_popups) {
        if (!isActive(p)) continue;
        p->setActive(false);
        setActive(popups_parent, false);
        setActive(main_popups_container, false);
        closed = true;
    }
    if (isActive(battleArena)) {
        setActive(battleArenaBotCamera, false);
        setActive(battleArena, false);
        return;
    }
    // Reached with the arena hidden. A press that closed a popup stops there; one that found
    // nothing to close quits the app.
    if (!closed && app) app->quit();
}

}  // namespace clutch
