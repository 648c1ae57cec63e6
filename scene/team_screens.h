#pragma once
// The team menu (slot row and strength label), the tournament menu (one
// entry per tournament) and the store's manager element (the six upgrade
// rows and the prestige button), built from content/roster.json,
// content/tournaments.json and content/upgrades.json. A bad file throws
// ContentError naming the file, the entry and the field.
#include "platform/scene.h"

namespace clutch {

class Localizer;
class StoreUpgrades;
class Team;
class Tournaments;

// The upgrade rows wait under an inactive "upgrades_section" of the manager
// element until the store popup gives them a place on screen; the
// component itself runs from the start, since the team and the
// tournaments read its values.
StoreUpgrades& buildStoreManager(SceneElement& managers, const Localizer* localizer);

// Carries Team; `store_manager` is the element buildStoreManager made.
Team& buildTeamMenu(Scene& scene, SceneElement& menus, const Localizer* localizer, SceneElement& store_manager);

// Carries Tournaments. The arena is wired afterwards (battleScreenObj).
Tournaments& buildTournamentMenu(SceneElement& menus, const Localizer* localizer,
                                 SceneElement& store_manager);

}  // namespace clutch
