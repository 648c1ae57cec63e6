/*
 * Creates the store's manager element, puts the upgrades, skills and gem components on it, loads
 * each from its content, and returns pointers for the popup's builder to attach rows to.
 */
#include "scene/store_manager.h"

#include "store/gem_items.h"
#include "store/store_skills.h"
#include "store/store_upgrades.h"

namespace clutch {

using namespace layout;

StoreManager buildStoreManager(SceneElement& managers, const std::vector<UpgradeContent>& upgrades,
                               const SkillTable& skills, const std::vector<GemItemContent>& gem_items,
                               const EffectTemplates& effects) {
    SceneElement& manager = node(managers, "StoreManager");
    auto& store = manager.addComponent<StoreUpgrades>(*effects.coin_burst);
    for (const UpgradeContent& c : upgrades) store.upgradesArray.emplace_back(c);

    auto& skill_store = manager.addComponent<StoreSkills>(*effects.coin_burst);
    skill_store.activeSkillsArray[0] = skills.starterColumn0;
    for (const SkillContent& c : skills.skills) skill_store.skillsArray.emplace_back(c);

    auto& gems = manager.addComponent<CashGemUpgrades>();
    // The gem slots exist beforehand, so the loop stops at the shorter list and slots without
    // content keep the cost they had.
    for (std::size_t i = 0; i < gem_items.size() && i < gems.gemsItems.size(); ++i)
        gems.gemsItems[i].gemCost = gem_items[i].gemCost;
    return {&manager, &store, &skill_store, &gems};
}

}  // namespace clutch
