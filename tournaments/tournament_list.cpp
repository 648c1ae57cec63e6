#include "tournaments/tournament_list.h"

#include <algorithm>

#include "core/save_keys.h"
#include "platform/localizer.h"
#include "platform/scene.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "tournaments/coming_up.h"
#include "tournaments/tournaments.h"
#include "ui/basic_animation.h"
#include "ui/celebrations.h"

namespace clutch {

std::int32_t unlockCountEarned(const std::vector<Tournament>& table, std::int32_t entries) {
    std::int64_t count = 1;
    for (const Tournament& t : table)
        if (t.wins >= t.amtOfTournamentsToWinToUnlockNextTournament) ++count;
    return static_cast<std::int32_t>(std::min<std::int64_t>(count, std::max(1, entries - 1)));
}

void ShowHideTournaments::onCreated() {
    amtOfTournaments = tournamentContent ? static_cast<std::int32_t>(tournamentContent->childCount()) : 0;
    PrefStore& prefs = *scene().services().prefs;
    // The count starts at 1 and stops at the last entry; a count past the
    // end (older content had more entries) shows them all, like the last.
    const std::int32_t saved = keys::unlockedTournamentId.getWithin(prefs, 1, std::max(1, amtOfTournaments - 1));
    tournamentsUnlockedId = std::max(saved, unlockCountEarned(tournaments.arrayOfTournaments, amtOfTournaments));
    if (tournamentsUnlockedId != saved) keys::unlockedTournamentId.set(prefs, tournamentsUnlockedId);
    for (std::int32_t i = tournamentsUnlockedId + 1; i < amtOfTournaments; ++i)
        tournamentContent->child(static_cast<std::size_t>(i))->setActive(false);
    UpdateLockPostition(tournamentsUnlockedId);
}

void ShowHideTournaments::UpdateLockPostition(std::int32_t k) {
    std::int32_t locked = -1;
    if (lock_icon && tournamentContent) {
        if (k >= 0 && k < amtOfTournaments - 1) {
            Vec3 p = lock_icon->localPosition();
            p.y = tournamentContent->child(static_cast<std::size_t>(k))->localPosition().y;
            lock_icon->setLocalPosition(p);
            lock_icon->setActive(true);
            locked = k;
        } else {
            // At the last entry (or past it: older content had more) there is
            // no next tournament to earn, so the last one is open to play.
            lock_icon->setActive(false);
        }
    }
    if (comingUp) comingUp->Refresh(locked, lock_icon ? lock_icon->localPosition().y : 0.0f);
    UpdateScrollableAreaContentLength();
}

void ShowHideTournaments::UpdateScrollableAreaContentLength() {
    if (scrollableArea) scrollableArea->setContentHeight(scrollableArea->measureContentHeight());
}

void ShowHideTournaments::TurnOnNextTournament(std::int32_t) {
    // At the last entry there is nothing more to show: the list and the count stay.
    if (tournamentsUnlockedId >= amtOfTournaments - 1) return;
    ++tournamentsUnlockedId;
    tournamentContent->child(static_cast<std::size_t>(tournamentsUnlockedId))->setActive(true);
    UpdateScrollableAreaContentLength();
    UpdateLockPostition(tournamentsUnlockedId);
    keys::unlockedTournamentId.set(*scene().services().prefs, tournamentsUnlockedId);
    // The entry that was under the lock is open to play now.
    const auto opened = static_cast<std::size_t>(tournamentsUnlockedId - 1);
    if (opened < tournaments.arrayOfTournaments.size()) {
        const Localizer* loc = scene().services().localizer;
        Celebrations::In(scene()).Celebrate({CelebrationKind::TournamentOpened, term(loc, "celebrate_tournament"),
                                             term(loc, tournaments.arrayOfTournaments[opened].name)});
    }
}

void ShowNotificationTournament::TurnOnNotification() {
    auto* ba = element().getComponent<BasicAnimation>();
    if (!ba) ba = &element().addComponent<BasicAnimation>();
    if (auto* s = element().getComponent<SpriteView>()) ba->FadeColor(*s, true, 2.0f);
}

void ShowNotificationTournament::TurnOffNotification() {
    auto* ba = element().getComponent<BasicAnimation>();
    if (!ba) ba = &element().addComponent<BasicAnimation>();
    if (auto* s = element().getComponent<SpriteView>()) ba->FadeColor(*s, false, 2.0f);
}

}  // namespace clutch
