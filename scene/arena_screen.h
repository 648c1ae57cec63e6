#pragma once
// The battle arena's screen, built from content/skills.json. The builder
// hands every component the elements, components and managers it uses, and
// fills the hooks through which the tournaments and the skill store call
// into the arena.
#include "platform/scene.h"
#include "scene/content.h"
#include "scene/managers.h"
#include "scene/store_manager.h"

namespace clutch {

class BattleScreen;
class Consumables;
class LiveMatch;
class Localizer;
class ProbabilityTextBattleArena;
class SkillsBattleArena;
class Tournaments;

// What the arena screen is made of.
struct ArenaScreen {
    SceneElement* root = nullptr;  // "battleArena", on the arena layer, hidden
    BattleScreen* battle = nullptr;
    SkillsBattleArena* skills = nullptr;
    ProbabilityTextBattleArena* winChance = nullptr;
    Consumables* bubbles = nullptr;
    LiveMatch* match = nullptr;
};

// The arena plays `tournaments` with the store's upgrades and skills; the
// popup controller opens and closes it.
ArenaScreen buildArenaScreen(SceneElement& parent, const Localizer* localizer, const SkillTable& table,
                             Tournaments& tournaments, const StoreManager& store, const Managers& managers);

}  // namespace clutch
