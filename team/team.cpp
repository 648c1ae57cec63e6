/*
 * Keeps the five team slots in step with the saved player statuses and the strength sums. At start
 * it loads each status, corrects what cannot stand and fills the slots from 0 upward. Later taps
 * go through the sub-in and sub-out calls, which change status, slot, sums, figure and label
 * together. Both starting and subbing in use fillSlot, so strength is added in one place and must
 * be taken off once when the player leaves. Roster indexes serve as player ids throughout, with -1
 * for an empty slot.
 */
#include "team/team.h"

#include <algorithm>

#include <fmt/format.h>

#include "audio/audio_manager.h"
#include "core/save_keys.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/timed_routine.h"
#include "ui/toast.h"

namespace clutch {
namespace {

// Roster texts are terms where the table has them, else shown as written
// (a name is no miss for the translators).
std::string translatedOr(const Localizer* localizer, const std::string& text) {
    // With a null localizer the && stops before hasTerm, and the text is returned as written.
    return localizer && localizer->hasTerm(text) ? term(localizer, text) : text;
}

}  // namespace

std::string Player::GetPlayerName(const Localizer* localizer) const { return translatedOr(localizer, name); }

std::string Player::GetPlayerInfo(const Localizer* localizer) const { return translatedOr(localizer, info); }

void Player::SaveStatus(PrefStore& prefs, std::int32_t statusNum) {
    // The key is built from playerId, so ids must be given out before the first save or load. The
    // saved and the in-memory status change together here.
    keys::playerStatus(playerId).set(prefs, statusNum);
    status = statusNum;
}

void Player::LoadStatus(const PrefStore& prefs) { status = keys::playerStatus(playerId).get(prefs); }

// Run for a copied card. Each pointer still names the template's part until it is remapped;
// without this a tap on the copy would mark the template.
void PlayerCard::remapReferences(const CloneMap& map) {
    remapRef(player, map);
    remapRef(WhenPlayerActive, map);
    remapRef(lock_icon, map);
    remapComponent(PlayerBorder, map);
    // The labels are listed by address, so the remapped pointer is written back into the member
    // and not into a loop copy.
    for (TextLabel** label : {&nameText, &strengthText, &costText}) remapComponent(*label, map);
}

// The order matters: ids first, since the save keys need them, then statuses, then slots. With
// saved statuses 2, 0, 2, players 0 and 2 take slots 0 and 1.
void Team::onCreated() {
    totalStrength = {0, 0};
    // An instance that does not get the claim stops here, before it can load or write any player
    // status.
    if (!claimInstance()) return;
    activePlayersArray.fill(-1);
    slotFigures_.fill(nullptr);
    for (std::size_t i = 0; i < player.size(); ++i) player[i].playerId = static_cast<std::int32_t>(i);

    PrefStore& prefs = *scene().services().prefs;
    if (keys::TeamDataSavedYet.get(prefs) != 0) {
        for (Player& p : player) p.LoadStatus(prefs);
    } else {
        // On the first run the roster's own starting statuses stand, and the loop below saves
        // them.
        keys::TeamDataSavedYet.set(prefs, 1);
    }

    std::int32_t slot = 0;
    for (Player& p : player) {
        if (p.status < kNotHired || p.status > kFielded) {
            // Not a status the game writes: a damaged save.
            Log::write(fmt::format("Player {}: unknown status {} read as not hired", p.playerId, p.status));
            p.status = kNotHired;
        }
        if (p.status == kFielded && slot >= kSlots) {
            // A sixth fielded player has no slot: bench it rather than write
            // past the team or count its strength without showing it.
            Log::write(fmt::format("Player {}: no free slot at start, moved to the bench", p.playerId));
            p.status = kOnBench;
        }
        // Saved even when unchanged: this stores the first run's statuses and any correction made
        // just above.
        p.SaveStatus(prefs, p.status);
        if (p.status != kFielded) continue;
        fillSlot(slot, p.playerId, p.playerAsset);
        ++slot;
    }
    // fillSlot refreshes the label too, but it does not run when nobody is fielded; this call then
    // shows the zero total.
    UpdateTotalStrengthText();
}

bool Team::validPlayer(std::int32_t id) const { return id >= 0 && static_cast<std::size_t>(id) < player.size(); }

SpriteView* Team::slotFrame(std::int32_t slot) const {
    return slot >= 0 && slot < kSlots ? slotFrames[static_cast<std::size_t>(slot)] : nullptr;
}

// Checks nothing itself: the caller passes a valid id and an empty slot. A second call for the
// same player would count his strength twice.
void Team::fillSlot(std::int32_t slot, std::int32_t id, const SceneElement* figure) {
    Player& p = player[static_cast<std::size_t>(id)];
    activePlayersArray[static_cast<std::size_t>(slot)] = id;
    RecordSlot(slot, id);
    if (figure) CreatePlayerOnTeamFrame(*figure, slot);
    totalStrength[0] += p.strength[0];
    totalStrength[1] += p.strength[1];
    UpdateTotalStrengthText();
}

// The refusals come before any status or slot changes, so a failed call leaves team and save as
// they were.
void Team::SubInPlayer(std::int32_t plrID, const PlayerCard* playerObjSelected) {
    if (!validPlayer(plrID)) {
        Log::write(fmt::format("SubInPlayer: no player {}", plrID));
        return;
    }
    Player& p = player[static_cast<std::size_t>(plrID)];
    // One slot per player, and only hired players play: either would break
    // the sums or let a player onto the team without being hired.
    if (std::find(activePlayersArray.begin(), activePlayersArray.end(), plrID) != activePlayersArray.end()) return;
    if (p.status == kNotHired) {
        Log::write(fmt::format("SubInPlayer: player {} is not hired", plrID));
        return;
    }
    // The lowest empty slot is taken: with {4, -1, 7, -1, 2} the player goes to slot 1.
    const auto free = std::find(activePlayersArray.begin(), activePlayersArray.end(), -1);
    if (free == activePlayersArray.end()) {
        Log::write("Player error sound");
        if (playerObjSelected && playerObjSelected->PlayerBorder)
            playerObjSelected->PlayerBorder->setColorBytes(255, 19, 19, 255);
        TooManyPlayersErrorAnimation(playerObjSelected);
        return;
    }
    const auto slot = static_cast<std::int32_t>(free - activePlayersArray.begin());
    AudioManager::AM(scene()).SubbedInPlayerSound();
    p.ChangeStatus(*scene().services().prefs, kFielded);
    // The roster's figure is the fallback; a card that has its own figure supplies that one
    // instead.
    const SceneElement* figure = p.playerAsset;
    if (const PlayerCard* card = playerObjSelected) {
        if (card->WhenPlayerActive) card->WhenPlayerActive->setActive(true);
        if (card->player) figure = card->player;
    }
    fillSlot(slot, plrID, figure);
}

void Team::SubOutPlayer(std::int32_t plrID, const PlayerCard* playerObjSelected) {
    if (!validPlayer(plrID)) {
        Log::write(fmt::format("SubOutPlayer: no player {}", plrID));
        return;
    }
    const auto at = std::find(activePlayersArray.begin(), activePlayersArray.end(), plrID);
    if (at == activePlayersArray.end()) {
        // Not in a slot: taking its strength off would leave the sums wrong.
        Log::write(fmt::format("SubOutPlayer: player {} is not fielded", plrID));
        return;
    }
    Player& p = player[static_cast<std::size_t>(plrID)];
    AudioManager::AM(scene()).SubbedOutPlayerSound();
    // These are the same two numbers fillSlot added, so subbing a player in and out again leaves
    // the sums unchanged.
    totalStrength[0] -= p.strength[0];
    totalStrength[1] -= p.strength[1];
    UpdateTotalStrengthText();
    if (playerObjSelected && playerObjSelected->WhenPlayerActive) playerObjSelected->WhenPlayerActive->setActive(false);
    p.ChangeStatus(*scene().services().prefs, kOnBench);

    const auto slot = static_cast<std::int32_t>(at - activePlayersArray.begin());
    *at = -1;
    RecordSlot(slot, -1);
    // A reference to the array entry, so clearing it below leaves no pointer to the removed
    // figure.
    if (SceneElement*& shown = slotFigures_[static_cast<std::size_t>(slot)]) {
        shown->remove();
        shown = nullptr;
    }
    if (SpriteView* frame = slotFrame(slot)) frame->setSprite(frame->spriteSet(), emptyFrameSprite);
}

void Team::SubOutPlayerUsingIndex(std::int32_t arrayIndexNum) {
    // Without the players tab there is no card to find, and the player stays fielded.
    if (arrayIndexNum < 0 || arrayIndexNum >= kSlots || !PlayersTabGroup) return;
    // Copied before the search, because SubOutPlayer sets the slot itself to -1.
    const std::int32_t id = activePlayersArray[static_cast<std::size_t>(arrayIndexNum)];
    if (id < 0) return;
    for (std::size_t i = 0; i < PlayersTabGroup->childCount(); ++i) {
        SceneElement* card = PlayersTabGroup->child(i);
        const auto* num = card->getComponent<PlayerNum>();
        if (!num || num->number != id) continue;
        SubOutPlayer(id, card->getComponent<PlayerCard>());
        AudioManager::AM(scene()).SubbedOutPlayerSound();
    }
}

void Team::UpdateLocks() {
    if (!HireTapGroup) return;
    // Also when the allowance reaches the whole roster: left as they were,
    // the last cards would stay locked until the next launch.
    const std::int32_t allowance = hooks.HireAllowance();
    std::int32_t hireable = 0;
    std::int32_t owned = 0;
    // The conditional picks which counter to raise; benched and fielded players both count as
    // owned.
    for (const Player& p : player) (p.status == kNotHired ? hireable : owned) += 1;
    for (std::int32_t k = 0; k < hireable && static_cast<std::size_t>(k) < HireTapGroup->childCount(); ++k) {
        // The allowance counts owned players: with A - O left to hire, cards
        // 0 .. A - O - 1 are open (A - O - k < 0 would open one too many).
        const auto* card = HireTapGroup->child(static_cast<std::size_t>(k))->getComponent<PlayerCard>();
        // Allowance 5 with 3 owned gives 2, 1, 0 for cards 0, 1, 2, so the third is the first
        // locked one. The 64-bit type keeps an extreme allowance from overflowing.
        if (card && card->lock_icon) card->lock_icon->setActive(static_cast<std::int64_t>(allowance) - owned - k <= 0);
    }
}

std::string Team::StrengthText(std::int32_t low, std::int32_t high) {
    const std::string icon = "<sprite=\"trophyIcon\" index=0>  ";
    // An equal pair shows one number: 30 and 30 give "30", while 30 and 45 give "30-45".
    if (low == high) return icon + std::to_string(low);
    return fmt::format("{}{}-{}", icon, low, high);
}

void Team::UpdateTotalStrengthText() {
    if (totalStrengthText) totalStrengthText->setText(StrengthText(totalStrength[0], totalStrength[1]));
}

void Team::CreatePlayerOnTeamFrame(const SceneElement& playerObj, std::int32_t activeIndexSpot) {
    SpriteView* art = slotFrame(activeIndexSpot);
    if (!art) return;
    SceneElement& frame = art->element();
    SceneElement& copy = playerObj.clone(&frame);
    copy.setName("playerDup");
    slotFigures_[static_cast<std::size_t>(activeIndexSpot)] = &copy;
    copy.setLayer(frame.layer());
    // The copy must show even when the figure it was cloned from is inactive.
    copy.setActive(true);
    art->setSprite(art->spriteSet(), occupiedFrameSprite);
    // Set in world space after parenting, so the figure stands a fixed height above the frame's
    // own position.
    copy.setWorldPosition(frame.worldPosition() + Vec3{0.0f, kFigureRaise, 0.0f});
    copy.setLocalScale({kFigureScale, kFigureScale, kFigureScale});
}

void Team::RecordSlot(std::int32_t indexNum, std::int32_t id) {
    keys::activeIndexPlayer(indexNum).set(*scene().services().prefs, id);
}

// Compares addresses and reads the card only after a match, so a null or already destroyed card
// gives false without being touched.
bool Team::isLiveCard(const SceneElement* card) const {
    for (const SceneElement* group : {PlayersTabGroup, HireTapGroup}) {
        if (!group) continue;
        for (std::size_t i = 0; i < group->childCount(); ++i)
            if (group->child(i) == card) return !card->isBeingRemoved();
    }
    return false;
}

void Team::TooManyPlayersErrorAnimation(const PlayerCard* card) {
    AudioManager::AM(scene()).MaxedOutTeamAmtError();
    Toast::In(scene()).Show("notice_team_full");
    // The card may be rebuilt during the wait: look it up again, never
    // through a pointer to something already gone.
    const SceneElement* element = card ? &card->element() : nullptr;
    // The routine keeps the element's address only for the lookup. A null card still gets the
    // sound and the notice, and nothing is recoloured.
    startRoutine(TimedRoutine().wait(0.05).then([this, element] {
        if (!isLiveCard(element)) return;
        const auto* parts = element->getComponent<PlayerCard>();
        if (parts && parts->PlayerBorder) parts->PlayerBorder->setColorBytes(255, 255, 255, 255);
    }));
}

int Team::fieldedCount() const {
    return static_cast<int>(std::count_if(activePlayersArray.begin(), activePlayersArray.end(),
                                          [](std::int32_t id) { return id >= 0; }));
}

}  // namespace clutch
