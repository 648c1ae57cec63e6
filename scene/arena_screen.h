#pragma once
// The battle arena's screen, built from content/skills.json. The builder
// hands every component the elements, components and managers it uses, and
// fills the hooks through which the tournaments and the skill store call
// into the arena.
#include "platform/scene.h"
#include "scene/content.h"

namespace clutch {

class AudioManager;
class BattleScreen;
class Consumables;
class GameManager;
class Localizer;
class PlayAnimations;
class PopupsControl;
class ProbabilityTextBattleArena;
class SkillsBattleArena;
class StoreSkills;
class StoreUpgrades;
class Team;
class Tournaments;

struct ArenaManagers {
    GameManager& gm;
    AudioManager& audio;
    PlayAnimations& animations;
    PopupsControl& popups;
};

// What the arena screen is made of.
struct ArenaScreen {
    SceneElement* root = nullptr;  // "battleArena", on the arena layer, hidden
    BattleScreen* battle = nullptr;
    SkillsBattleArena* skills = nullptr;
    ProbabilityTextBattleArena* winChance = nullptr;
    Consumables* bubbles = nullptr;
};

ArenaScreen buildArenaScreen(SceneElement& parent, const Localizer* localizer, const SkillTable& table,
                             Tournaments& tournaments, StoreUpgrades& upgrades, StoreSkills& skills, Team& team,
                             const ArenaManagers& managers);

}  // namespace clutch
