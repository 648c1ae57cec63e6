#pragma once
// The team menu: the strength label, the five slot frames, the players and
// hire tabs and both player lists, built from content/roster.json. Each
// roster player's figure is a template of the scene.
#include <vector>

#include "scene/content.h"
#include "scene/layout.h"
#include "scene/managers.h"
#include "scene/store_manager.h"

namespace clutch {

class CreateTeamName;
class PlayerCreate;
class PlayerMenuTabs;
class ScrollArea;
class Team;

struct TeamMenu {
    SceneElement* menu = nullptr;  // "team_menu"
    Team* team = nullptr;
    PlayerCreate* lists = nullptr;
    PlayerMenuTabs* tabs = nullptr;
    SceneElement* NewPlayerPurchasedNotification = nullptr;  // the players tab's badge
    CreateTeamName* team_name = nullptr;  // on the title: the team's name
};
// Shown and hidden by the game manager; the store's players allowance
// refreshes its hire list's locks.
TeamMenu buildTeamMenu(const BuildContext& ctx, SceneElement& menus, const std::vector<PlayerContent>& roster,
                       const Managers& managers, const StoreManager& store);

// A player's figure in layers drawn in tree order: the body on the figure
// itself, then "PlayerEar", "Faces", "Hair" and "Appearances".
void buildFigure(SceneElement& figure, const FigureParts& parts);

}  // namespace clutch
