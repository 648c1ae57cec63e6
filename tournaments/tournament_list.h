#pragma once
// The tournament menu's list: entries up to the unlock count are shown and
// the last of them sits under the lock, so the player always sees the next
// tournament to earn. Once the count reaches the table's last entry the lock
// goes: that tournament is played like the others.
#include <cstdint>
#include <vector>

#include "platform/component.h"

namespace clutch {

class ComingUpTournaments;
class ScrollArea;
struct Tournament;
class Tournaments;

// The unlock count a save's wins have earned: one entry more than the first
// for each tournament whose wins reached its count to open the next (each
// opens one, on that win), at most `entries` - 1. A count saved behind it
// came from a shorter table, whose last entry stopped the count, or from
// other unlock counts: those wins can never open the entries again.
std::int32_t unlockCountEarned(const std::vector<Tournament>& table, std::int32_t entries);

class ShowHideTournaments : public ComponentBase<ShowHideTournaments> {
public:
    // Whose wins the count catches up with at start; on the same element,
    // created first, so its wins are loaded by then.
    explicit ShowHideTournaments(const Tournaments& table) : tournaments(table) {}

    ScrollArea* scrollableArea = nullptr;
    SceneElement* tournamentContent = nullptr;
    SceneElement* lock_icon = nullptr;
    // What comes after the lock, told where the lock now stands.
    ComingUpTournaments* comingUp = nullptr;
    const Tournaments& tournaments;
    std::int32_t tournamentsUnlockedId = 1;
    std::int32_t amtOfTournaments = 0;

    void onCreated() override;

    void TurnOnNextTournament(std::int32_t tournamentIndex);
    void UpdateLockPostition(std::int32_t tournamentChildIndex);
    void UpdateScrollableAreaContentLength();
};

// An alert badge that fades in and out over 2 s.
class ShowNotificationTournament : public ComponentBase<ShowNotificationTournament> {
public:
    SceneElement* tournamentObj = nullptr;
    void TurnOnNotification();
    void TurnOffNotification();
};

}  // namespace clutch
