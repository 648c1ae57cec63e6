#pragma once
// The store's manager element: the six upgrade rows and the prestige button,
// from content/upgrades.json. The rows wait under an inactive
// "upgrades_section" until the store popup gives them a place on screen; the
// component runs from the start, since the team and the tournaments read its
// values.
#include <vector>

#include "scene/content.h"
#include "scene/effects.h"
#include "scene/layout.h"

namespace clutch {

class StoreUpgrades;

struct StoreManager {
    SceneElement* element = nullptr;  // "StoreManager", under the managers
    StoreUpgrades* upgrades = nullptr;
};
StoreManager buildStoreManager(const BuildContext& ctx, SceneElement& managers,
                               const std::vector<UpgradeContent>& upgrades, const EffectTemplates& effects);

}  // namespace clutch
