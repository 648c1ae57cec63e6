#pragma once
// The tournament menu: one entry per tournament of content/tournaments.json
// and the lock over the next one to earn.
#include <vector>

#include "scene/content.h"
#include "scene/layout.h"
#include "scene/managers.h"
#include "scene/store_manager.h"
#include "scene/team_menu.h"

namespace clutch {

class ScrollArea;
class ShowHideTournaments;
class Tournaments;

struct TournamentMenu {
    SceneElement* menu = nullptr;  // "tournament_menu"
    Tournaments* tournaments = nullptr;
    ShowHideTournaments* list = nullptr;
    ScrollArea* scroll = nullptr;
};
// Shown and hidden by the game manager; the gem items and the reminders ask
// the tournaments through it, and the tournaments ask the team's strength
// and the store's focus upgrade.
TournamentMenu buildTournamentMenu(const BuildContext& ctx, SceneElement& menus,
                                   const std::vector<TournamentContent>& table, const Managers& managers,
                                   const StoreManager& store, const TeamMenu& team_menu);

}  // namespace clutch
