#pragma once
// The store's manager element under the managers: the upgrades and prestige,
// the skills and the gem items, each with its content table. The components
// run from the start (the team, the tournaments and the arena read their
// values); their rows are laid out by the store popup's builder.
#include "scene/content.h"
#include "scene/effects.h"
#include "scene/layout.h"

namespace clutch {

class CashGemUpgrades;
class StoreSkills;
class StoreUpgrades;

struct StoreManager {
    SceneElement* element = nullptr;  // "StoreManager", under the managers
    StoreUpgrades* upgrades = nullptr;
    StoreSkills* skills = nullptr;
    CashGemUpgrades* gems = nullptr;
};
StoreManager buildStoreManager(SceneElement& managers, const std::vector<UpgradeContent>& upgrades,
                               const SkillTable& skills, const std::vector<GemItemContent>& gem_items,
                               const EffectTemplates& effects);

}  // namespace clutch
