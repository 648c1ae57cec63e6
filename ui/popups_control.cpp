#include "ui/popups_control.h"

#include <fmt/format.h>

#include "audio/audio_manager.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/localizer.h"
#include "platform/scene.h"
#include "platform/single_instance.h"
#include "platform/text_label.h"
#include "platform/timed_routine.h"
#include "team/player_lists.h"
#include "team/team.h"
#include "tournaments/result_popups.h"
#include "ui/basic_animation.h"

namespace clutch {
namespace {

void setActive(SceneElement* e, bool on) {
    if (e) e->setActive(on);
}

bool isActive(const SceneElement* e) { return e && e->activeSelf(); }

}  // namespace

PopupsControl* PopupsControl::PC = nullptr;

PopupsControl::~PopupsControl() {
    if (PC == this) PC = nullptr;
}

void PopupsControl::onCreated() {
    if (!claimSingleInstance(*this)) return;
    PC = this;
    ba = &element().addComponent<BasicAnimation>();
    FindAllPopups();
}

void PopupsControl::remapReferences(const CloneMap& map) {
    for (SceneElement** ref :
         {&main_popups_container, &popups_parent, &success_popup, &error_popup, &success_multiplier_popup,
          &team_popup, &confirmation_multiplier_popup, &not_enough_gems_popup, &generalStore, &settings_menu_popup,
          &tournamentResultsSuccess, &tournamentResultsFail, &gdprPopup, &teamCreate, &battleArena,
          &battleArenaBotCamera, &blurCamera})
        remapRef(*ref, map);
    for (SceneElement*& e : popupCameras) remapRef(e, map);
    for (SceneElement*& e : all_popups) remapRef(e, map);
}

void PopupsControl::FindAllPopups() {
    all_popups.clear();
    if (!popups_parent) return;
    for (std::size_t i = 0; i < popups_parent->childCount(); ++i) all_popups.push_back(popups_parent->child(i));
}

void PopupsControl::SetAllPopUpsToInactive() {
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

void PopupsControl::TurnOnOffBattleArena(bool on) {
    if (on && AudioManager::AM) AudioManager::AM->PopupOpened();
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
    if (AudioManager::AM) AudioManager::AM->PopupOpened();
    open(teamCreate, 0.1f);
}

void PopupsControl::TurnOnMultiplierPopup() {
    if (AudioManager::AM) AudioManager::AM->PopupOpened();
    open(confirmation_multiplier_popup, 0.0f);
}

void PopupsControl::TurnOnSettingsPopup() {
    if (AudioManager::AM) AudioManager::AM->PopupOpened();
    open(settings_menu_popup, 0.0f);
}

void PopupsControl::TurnOnPopupGeneralStore() {
    if (AudioManager::AM) AudioManager::AM->PopupOpened();
    open(generalStore, 0.1f);
}

void PopupsControl::TurnOnUpgradesSecetionInGeneralStore() { TurnOnPopupGeneralStore(); }

void PopupsControl::TurnOnSkillsTabInGeneralStore() { TurnOnPopupGeneralStore(); }

void PopupsControl::TurnOnPopupAd(const std::string& type, bool /*closeOthers: always*/) {
    prepareLayer();
    AudioManager* am = AudioManager::AM;
    SceneElement* popup = nullptr;
    if (type == "success") {
        if (am) am->SuccessPopup();
        popup = success_popup;
    } else if (type == "failure") {
        popup = error_popup;
    } else if (type == "successMultiplier") {
        if (am) am->SuccessPopup();
        popup = success_multiplier_popup;
    } else if (type == "2xConfirmation") {
        if (am) am->PopupOpened();
        popup = confirmation_multiplier_popup;
    } else if (type == "notEnoughGems") {
        popup = not_enough_gems_popup;
    }
    if (!popup) return;
    popup->setActive(true);
    ba->SetPopupActiveBounce(*popup, 0.0f);
}

void PopupsControl::TurnOffGeneralStore() {
    setActive(generalStore, false);
    setActive(popups_parent, false);
    setActive(main_popups_container, false);
    TurnOnOffPopupCameras(false);
}

void PopupsControl::TurnOnPopupTournamentResults(bool isSuccess, float probOfWinning, int earnAmt,
                                                 int tournamentIndex, bool battleScreenIsActive) {
    AudioManager* am = AudioManager::AM;
    if (isSuccess) {
        if (am) am->FadeOutBattleArenaMusic(3.0f);
        if (am && battleScreenIsActive) am->WonTournamentPopup();
        if (am && !battleScreenIsActive) am->WonTournamentQuickSeeResultsPopup();
        ShowResultsDelay(battleScreenIsActive ? 2.0f : 0.0f, static_cast<float>(earnAmt));
        return;
    }
    prepareLayer();
    if (am) {
        am->LostTournamentPopup();
        am->FadeOutBattleArenaMusic(0.5f);
    }
    if (!tournamentResultsFail) return;
    tournamentResultsFail->setActive(true);
    if (auto* fail = tournamentResultsFail->getComponent<TournamentFailPopup>())
        fail->UpdateText(probOfWinning, tournamentIndex);
    ba->SetPopupActiveBounce(*tournamentResultsFail, 0.0f);
}

void PopupsControl::ShowResultsDelay(float delayTime, float earnAmt) {
    // On the controller's own element, so it completes even when the arena
    // or the popup layer is hidden meanwhile.
    startRoutine(TimedRoutine().wait(delayTime).then([this, earnAmt] {
        open(tournamentResultsSuccess, 0.0f);
        if (!tournamentResultsSuccess) return;
        if (auto* won = tournamentResultsSuccess->getComponent<TournamentsResultsSuccessPopup>()) won->UpdateText(earnAmt);
    }));
}

void PopupsControl::TurnOnPopupTeam(int plrNum, SceneElement* playerObj) {
    Team* team = Team::TM;
    if (!team || plrNum < 0 || static_cast<std::size_t>(plrNum) >= team->player.size()) {
        Log::write(fmt::format("TurnOnPopupTeam: no roster player {}", plrNum));
        return;
    }
    if (AudioManager::AM) AudioManager::AM->PopupOpened();
    if (!team_popup) return;
    // Every earlier copy goes, also one whose removal still waits for the
    // frame's end, so the popup never shows two figures.
    for (std::size_t i = 0; i < team_popup->childCount(); ++i) {
        SceneElement* old = team_popup->child(i);
        if (old->name() != "player") continue;
        old->setName("player_removed");
        old->remove();
    }
    if (playerObj) {
        SceneElement& copy = playerObj->clone(team_popup);
        if (auto* sorting = copy.getComponent<PlayerSortingOrder>()) sorting->UpdateSortingOrder(true);
        copy.setName("player");
        if (SceneElement* frame = team_popup->findChild("frameTeamPopup")) copy.setWorldPosition(frame->worldPosition());
    }
    const Player& p = team->player[static_cast<std::size_t>(plrNum)];
    SceneElement* add = team_popup->findChild("AddToTeam");
    if (auto* hire = add ? add->getComponent<TeamPopupButton>() : nullptr) {
        hire->cost = p.cost_to_purchase;
        hire->plrNum = plrNum;
        hire->StartTimer();
    }
    prepareLayer();
    team_popup->setActive(true);  // no bounce for this one

    const Localizer* localizer = scene().services().localizer;
    auto setText = [](SceneElement* parent, const char* name, const std::string& text) {
        SceneElement* e = parent ? parent->findChild(name) : nullptr;
        if (auto* label = e ? e->getComponent<TextLabel>() : nullptr) label->setText(text);
    };
    setText(team_popup, "text-name", p.GetPlayerName(localizer));
    setText(team_popup, "text-plr-description", p.GetPlayerInfo(localizer));
    setText(team_popup, "text-strength", PlayerCreate::StrengthText(p.strength[0], p.strength[1]));
    setText(add, "text-btn",
            term(localizer, "AddToTeam") + " (" + format.FormatNumbertoText(static_cast<float>(p.cost_to_purchase)) + ")");
}

void PopupsControl::onFrame(float) {
    const InputState* input = scene().services().input;
    if (!input || !input->back_pressed) return;
    App* app = scene().services().app;
    if (isActive(gdprPopup)) {
        if (app) app->quit();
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
    if (!closed && app) app->quit();
}

}  // namespace clutch
