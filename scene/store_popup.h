#pragma once
// The store popup ("generalStore"): the title and close button, three tabs,
// and the three sections: the prestige card and the upgrade rows, the skill
// rows, the gem item cards with the 2x boost card, the boost alert and the
// gem total. The rows belong to the store manager's components, which the
// builder points at them.
#include <vector>

#include "scene/content.h"
#include "scene/layout.h"
#include "scene/managers.h"

namespace clutch {

class GeneralStore;
struct StoreManager;

struct StorePopup {
    SceneElement* popup = nullptr;
    GeneralStore* store = nullptr;
    SceneElement* upgradesSection = nullptr;
    SceneElement* skillsSection = nullptr;
    SceneElement* premiumSection = nullptr;
    // The boost card's button: it opens the multiplier confirmation.
    TouchButton* boost_btn = nullptr;
    // The gem burst the effects manager plays at a bought gem item.
    SceneElement* gemsSpentParticle = nullptr;
};

// `popup` is the store's element under "popups_parent", hidden. The
// controller opens it on a section; its boost card opens the multiplier
// confirmation.
StorePopup buildStorePopup(const BuildContext& ctx, SceneElement& popup, const StoreManager& store,
                           const std::vector<UpgradeContent>& upgrades, const SkillTable& skills,
                           const std::vector<GemItemContent>& gem_items, const Managers& managers);

}  // namespace clutch
