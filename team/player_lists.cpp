/*
 * Builds the roster's cards into a players list and a hire list, handles taps on them, and runs
 * the popup that shows and hires a player. PlayerCreate clones a template card per roster entry
 * and stores the roster index on it; SelectedPlayerTeam reads that index back and acts on the
 * player's status. PlayerDetailsPopup::Fill copies the figure, sets the cost and index on
 * TeamPopupButton and starts its affordability watch. A hire changes the status, charges and calls
 * RespawnPlayers, which rebuilds both lists. Removed elements live until the frame ends, so lock
 * refreshes wait for them and outgoing figures are renamed.
 */
#include "team/player_lists.h"

#include <algorithm>

#include <fmt/format.h>

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/statistics.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/scene.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/timed_routine.h"
#include "platform/touch_button.h"
#include "team/team.h"
#include "ui/popups_control.h"
#include "ui/affordable_look.h"

namespace clutch {
namespace {

// Sets the text even when the label is being hidden, so an owned card's cost label ends up both
// inactive and empty.
void showText(TextLabel* label, const std::string& text, bool shown = true) {
    if (!label) return;
    label->element().setActive(shown);
    label->setText(text);
}

bool validIndex(const Team& team, std::int32_t id) {
    return id >= 0 && static_cast<std::size_t>(id) < team.player.size();
}

}  // namespace

// --- PlayerCreate ---

Team& PlayerCreate::team() const { return Team::TM(scene()); }

// A high of 0 means there is no range. Strengths 5 and 0, or 5 and 5, show "5" after the icon; 5
// and 9 show "5 - 9".
std::string PlayerCreate::StrengthText(std::int32_t low, std::int32_t high) {
    const std::string icon = "<sprite=\"trophyIcon\" index=0>  ";
    if (high == 0 || high == low) return icon + std::to_string(low);
    return fmt::format("{}{} - {}", icon, low, high);
}

float PlayerCreate::ContentLength(float measured) { return std::max(measured * kContentFactor, kMinContentLength); }

void PlayerCreate::onFirstFrame() {
    format = NumberText();
    CreatePlayers();
}

void PlayerCreate::onShown() {
    // Hidden between a build and its lock refresh: the routine ended, so the
    // new hire cards still show the template's (open) lock.
    if (locksPending_) RefreshLocks();
}

void PlayerCreate::CreatePlayers() {
    // Cleared before the routine starts, so its wait cannot pass on the result of an earlier
    // build.
    buildFinished_ = false;
    startRoutine(TimedRoutine()
                     .then([this] { BuildLists(); })
                     // The cards removed before the build go at the end of this
                     // frame; the locks must count only the new ones.
                     .waitFrame()
                     .waitUntil([this] { return buildFinished_ && !removalPending(); })
                     .then([this] { RefreshLocks(); }));
}

void PlayerCreate::onLanguageChanged() {
    // Before its first frame there is nothing built yet, and that frame
    // builds in the new language.
    if (hasRunFirstFrame()) RespawnPlayers();
}

// The old cards are only marked here and the new ones are built alongside them; CreatePlayers
// holds back the lock refresh until the marked ones are gone.
void PlayerCreate::RespawnPlayers() {
    DeletePlayers();
    DeleteHires();
    CreatePlayers();
}

void PlayerCreate::DeletePlayers() {
    if (!parentPlayersTab) return;
    // Removal takes effect at the frame's end, so the child count and positions stay valid while
    // the loop runs. DeleteHires relies on the same.
    for (std::size_t i = 0; i < parentPlayersTab->childCount(); ++i) parentPlayersTab->child(i)->remove();
}

void PlayerCreate::DeleteHires() {
    if (!parentHireTab) return;
    for (std::size_t i = 0; i < parentHireTab->childCount(); ++i) parentHireTab->child(i)->remove();
}

bool PlayerCreate::removalPending() const {
    // A rebuild asked for between frames loses its old cards only at the end
    // of the next one.
    for (const SceneElement* list : {parentPlayersTab, parentHireTab}) {
        if (!list) continue;
        for (std::size_t i = 0; i < list->childCount(); ++i)
            if (list->child(i)->isBeingRemoved()) return true;
    }
    return false;
}

void PlayerCreate::RefreshLocks() {
    // Cleared here for both callers, the build routine and onShown, so a later showing does not
    // refresh again without a new build.
    locksPending_ = false;
    team().UpdateLocks();
}

void PlayerCreate::BuildLists() {
    Team* t = &team();
    if (!duplicatePlayer || !parentPlayersTab || !parentHireTab) {
        Log::write(fmt::format("PlayerCreate on {}: no template card or list to build into", element().path()));
        // Set on failure too, otherwise the routine in CreatePlayers would wait forever.
        // locksPending_ stays as it was, because no cards were made.
        buildFinished_ = true;
        return;
    }
    const Localizer* localizer = scene().services().localizer;
    // The template is active only while it is being cloned, and is hidden again at the end.
    duplicatePlayer->setActive(true);
    const Vec3 origin = duplicatePlayer->worldPosition();
    // Column and line counters of the players list [0] and the hire list [1].
    int column[2] = {0, 0};
    // Each list counts for itself, so owned and unowned players can alternate in the roster
    // without leaving gaps in either list.
    int line[2] = {0, 0};
    // Every player gets a card: a roster that is not a multiple of three
    // ends each list with a shorter line.
    for (std::size_t i = 0; i < t->player.size(); ++i) {
        const Player& p = t->player[i];
        const bool owned = p.status != kNotHired;
        const int list = owned ? 0 : 1;
        const float step = owned ? kPlayersLineStep : kHireLineStep;
        if (column[list] >= kColumns) {
            ++line[list];
            column[list] = 0;
        }
        const Vec3 at = origin + Vec3{static_cast<float>(column[list]) * kColumnStep,
                                      -static_cast<float>(line[list]) * step, 0.0f};
        ++column[list];

        SceneElement& card = duplicatePlayer->clone(owned ? parentPlayersTab : parentHireTab);
        card.setName(fmt::format("Card{}", i));
        // This index is the card's only link to its player: taps look the player up by it, so the
        // roster order must not change while the cards stand.
        if (auto* num = card.getComponent<PlayerNum>()) num->number = static_cast<std::int32_t>(i);
        // Set in world space after cloning under the list, since the position is reckoned from the
        // template's place and not from the list's.
        card.setWorldPosition(at);
        auto* parts = card.getComponent<PlayerCard>();
        if (!parts) continue;
        if (SceneElement* placeholder = parts->player) {
            // Renamed as well: the removal waits for the frame's end, and
            // until then "player" must mean the real figure.
            placeholder->setName("player_placeholder");
            placeholder->remove();
            parts->player = nullptr;
        }
        // A player without an asset keeps a card with texts but no figure; parts->player is then
        // null and is passed on as such when the card is tapped.
        if (p.playerAsset) {
            SceneElement& figure = p.playerAsset->clone(&card);
            figure.setName("player");
            figure.setLayer(card.layer());
            figure.setActive(true);
            figure.setLocalScale({kFigureScale, kFigureScale, kFigureScale});
            if (parts->PlayerBorder)
                figure.setWorldPosition(parts->PlayerBorder->element().worldPosition() + Vec3{0.0f, kFigureRaise, 0.0f});
            // Replaces the template's reference, so a tap hands this figure to the details popup
            // for copying.
            parts->player = &figure;
        }
        if (parts->WhenPlayerActive) parts->WhenPlayerActive->setActive(p.status == kFielded);
        showText(parts->nameText, p.GetPlayerName(localizer));
        showText(parts->strengthText, StrengthText(p.strength[0], p.strength[1]));
        showText(parts->costText,
                 owned ? std::string() : GameManager::GM(scene()).MoneyText(static_cast<float>(p.cost_to_purchase)),
                 !owned);
    }
    buildFinished_ = true;
    // Stays set until RefreshLocks runs, which lets onShown catch up if hiding the lists ended the
    // routine first.
    locksPending_ = true;
    // Measured only now, when every card is in place. ContentLength scales the result and keeps it
    // from falling below the minimum.
    if (scrollArea) scrollArea->setContentHeight(ContentLength(scrollArea->measureContentHeight()));
    duplicatePlayer->setActive(false);
}

// --- PlayerSortingOrder ---

void PlayerSortingOrder::UpdateSortingOrder(bool isTeamPopup) {
    // One common factor raises the figure's draw orders in the popup and keeps its parts in the
    // same order among themselves: orders 2 and 5 become 4 and 10.
    const int m = isTeamPopup ? 2 : 1;
    SceneElement* base = &element();
    // Such a figure has its body art one level down, in the first child. Only the base changes;
    // the scaling at the end still applies to the whole element.
    if (hasExtraLayer) {
        if (base->childCount() == 0) {
            Log::write(fmt::format("PlayerSortingOrder on {}: no first child for the extra layer", base->path()));
            return;
        }
        base = base->child(0);
    }
    // "Layer 10" of the figure's art is our popup layer: the details popup
    // draws its copy there, over the panel. setLayer takes the subtree along,
    // so the parts without a sprite of their own follow too.
    base->setDrawOrder(m * playerBody);
    base->setLayer(DrawLayer::Popups);
    if (PlayerEar) {
        PlayerEar->setDrawOrder(m * ear);
        PlayerEar->setLayer(DrawLayer::Popups);
    }
    const struct {
        SceneElement* group;
        std::int32_t order;
    } groups[] = {{Hair, hair}, {Appearances, appearances}, {Faces, faces}};
    for (const auto& g : groups) {
        SceneElement* group = g.group;
        if (!group) continue;
        // As many sprites as the group has direct children, hidden ones too.
        const auto sprites = group->getComponentsInChildren<SpriteView>();
        // The search can return a different number of sprites than there are children, so the
        // smaller count bounds the loop: five sprites under three children change only the first
        // three.
        const std::size_t k = std::min(sprites.size(), group->childCount());
        for (std::size_t i = 0; i < k; ++i) {
            sprites[i]->element().setDrawOrder(m * g.order);
            sprites[i]->element().setLayer(DrawLayer::Popups);
        }
    }
    // Multiplies the current scale, so a second call for the popup on the same figure would scale
    // it again. Fill calls it once on each fresh copy.
    element().setLocalScale(element().localScale() * (isTeamPopup ? kPopupScale : 1.0f));
}

// After cloning, the part pointers must lead into the copy; left alone, reordering the popup's
// copy would change the figure on the card.
void PlayerSortingOrder::remapReferences(const CloneMap& map) {
    for (SceneElement** part : {&PlayerEar, &Hair, &Appearances, &Faces}) remapRef(*part, map);
}

// --- SelectedPlayerTeam ---

void SelectedPlayerTeam::onFirstFrame() {
    if (auto* b = element().getComponent<TouchButton>())
        b->subscribe(ButtonEvent::Clicked, [this](TouchButton& tapped) { OnClickUIItem(tapped); });
}

// Points each cloned card at its own number and parts; otherwise every card would answer for the
// template's player.
void SelectedPlayerTeam::remapReferences(const CloneMap& map) {
    remapComponent(num, map);
    remapComponent(parts, map);
}

void SelectedPlayerTeam::OnClickUIItem(TouchButton& selectedPlayerItem) {
    Team& team = Team::TM(scene());
    if (!num || !validIndex(team, num->number)) {
        Log::write(fmt::format("Player card {}: no roster player to show", selectedPlayerItem.element().path()));
        return;
    }
    const std::int32_t id = num->number;
    // The tap's meaning depends on the status at that moment: an unhired player opens the details
    // popup, a benched one is subbed in and a fielded one is subbed out.
    switch (team.player[static_cast<std::size_t>(id)].status) {
        case kNotHired: PopupsControl::PC(scene()).TurnOnPopupTeam(id, parts ? parts->player : nullptr); break;
        case kOnBench: team.SubInPlayer(id, parts); break;
        case kFielded: team.SubOutPlayer(id, parts); break;
        default: break;
    }
}

void SelectedPlayerTeam::PlaySubInOutSound() {
    AudioManager::AM(scene()).SubbedOutPlayerSound();
}

// --- TeamPopupButton ---

void TeamPopupButton::onFirstFrame() {
    uiItem = element().getComponent<TouchButton>();
    if (uiItem) uiItem->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
}

void TeamPopupButton::onHidden() {
    // Puts the sprite back to full white, so a dimmed look from one player is not carried into the
    // next opening.
    if (auto* sprite = element().getComponent<SpriteView>()) sprite->setColorBytes(255, 255, 255, 255);
    cancelScheduled("EverySecond");
}

void TeamPopupButton::StartTimer() {
    // Checks at once because the repeat below first fires after a second. The cost must already be
    // set, as Fill does.
    CheckCostforButton();
    // One watch at a time, whatever opened the popup before.
    cancelScheduled("EverySecond");
    schedule("EverySecond", 1.0, 1.0, [this] { EverySecond(); });
}

void TeamPopupButton::CheckCostforButton() {
    if (!look) return;
    const bool affordable = GameManager::GM(scene()).GetEarnings() >= static_cast<float>(cost);
    look->Show(affordable, affordable ? 255 : kDimmedAlpha);
}

void TeamPopupButton::EverySecond() { CheckCostforButton(); }

void TeamPopupButton::OnClick() {
    GameManager& gm = GameManager::GM(scene());
    Team& team = Team::TM(scene());
    // Money, index and status are all checked before anything changes, so a refused tap leaves the
    // roster, the saved data and the earnings untouched.
    if (gm.GetEarnings() < static_cast<float>(cost)) return;
    if (!validIndex(team, plrNum)) {
        Log::write(fmt::format("Hire button: no player {}", plrNum));
        return;
    }
    Player& p = team.player[static_cast<std::size_t>(plrNum)];
    // Hiring again would bench a fielded player behind Team's back.
    if (p.status != kNotHired) {
        Log::write(fmt::format("Hire button: player {} is already hired", plrNum));
        return;
    }
    {
        PrefStore& prefs = *scene().services().prefs;
        PrefBatch batch(prefs);
        p.ChangeStatus(prefs, kOnBench);
        statistics::CountHire(prefs);
    }
    gm.AddOrSubtractToEarnings(-static_cast<float>(cost));
    PopupsControl::PC(scene()).SetAllPopUpsToInactive();
    // The hired player's card belongs in the other list now, and a rebuild is what moves it there.
    playerLists.RespawnPlayers();
    if (NewPlayerPurchasedNotification) NewPlayerPurchasedNotification->setActive(true);
}

// --- PlayerDetailsPopup ---

bool PlayerDetailsPopup::Fill(int plrNum, SceneElement* playerObj) {
    const Team& team = Team::TM(scene());
    // A bad index returns before anything in the popup is touched, so the earlier figure and texts
    // stay.
    if (!validIndex(team, plrNum)) {
        Log::write(fmt::format("TurnOnPopupTeam: no roster player {}", plrNum));
        return false;
    }
    // Every earlier copy goes, also one whose removal still waits for the
    // frame's end, so the popup never shows two figures.
    SceneElement& popup = element();
    for (std::size_t i = 0; i < popup.childCount(); ++i) {
        SceneElement* old = popup.child(i);
        // Figures are recognised by their PlayerSortingOrder, which leaves the popup's other
        // children alone. Renaming them frees the name "player" for the new copy while they wait
        // to be removed.
        if (old->isBeingRemoved() || !old->getComponent<PlayerSortingOrder>()) continue;
        old->setName("player_removed");
        old->remove();
    }
    if (playerObj) {
        // The copy is what gets reordered, scaled and moved; the figure on the card keeps its
        // look. Without a figure the popup still gets its texts and hire button.
        SceneElement& copy = playerObj->clone(&popup);
        if (auto* sorting = copy.getComponent<PlayerSortingOrder>()) sorting->UpdateSortingOrder(true);
        copy.setName("player");
        if (frameTeamPopup) copy.setWorldPosition(frameTeamPopup->worldPosition());
    }
    const Player& p = team.player[static_cast<std::size_t>(plrNum)];
    if (hireButton) {
        // Cost and player go in before StartTimer, whose immediate check reads the cost.
        hireButton->cost = p.cost_to_purchase;
        hireButton->plrNum = plrNum;
        hireButton->StartTimer();
    }
    fillTexts(plrNum);
    return true;
}

void PlayerDetailsPopup::onLanguageChanged() {
    // A negative value means no player has been filled in yet, so there is nothing to translate.
    if (shown_player_ >= 0) fillTexts(shown_player_);
}

void PlayerDetailsPopup::fillTexts(int plrNum) {
    const Team& team = Team::TM(scene());
    if (plrNum < 0 || static_cast<std::size_t>(plrNum) >= team.player.size()) return;
    // Remembered so a language change can write the same player's texts again without copying the
    // figure or restarting the watch.
    shown_player_ = plrNum;
    const Player& p = team.player[static_cast<std::size_t>(plrNum)];
    const Localizer* localizer = scene().services().localizer;
    if (nameText) nameText->setText(p.GetPlayerName(localizer));
    if (descriptionText) descriptionText->setText(p.GetPlayerInfo(localizer));
    if (strengthText) strengthText->setText(PlayerCreate::StrengthText(p.strength[0], p.strength[1]));
    if (hireText)
        hireText->setText(term(localizer, "AddToTeam") + " (" +
                          GameManager::GM(scene()).MoneyText(static_cast<float>(p.cost_to_purchase)) + ")");
}

// --- PlusIconSelected ---

void PlusIconSelected::onFirstFrame() {
    uiItem = element().getComponent<TouchButton>();
    if (uiItem) uiItem->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
}

void PlusIconSelected::OnClick() {
    // The icon passes on its frame index, not a roster index; working out which player that
    // concerns is left to Team.
    Team::TM(scene()).SubOutPlayerUsingIndex(frameIndex);
}

// --- StatusPlayerPopup ---

}  // namespace clutch
