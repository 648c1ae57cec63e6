#include "scene/store_manager.h"

#include <fmt/format.h>

#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/sprite_ids.h"
#include "store/store_upgrades.h"

namespace clutch {

using namespace layout;

StoreManager buildStoreManager(const BuildContext& ctx, SceneElement& managers,
                               const std::vector<UpgradeContent>& upgrades, const EffectTemplates& effects) {
    SceneElement& manager = node(managers, "StoreManager");
    SceneElement& section = node(manager, "upgrades_section", {0.0f, 3.0f, 0.0f}, false);
    auto& store = manager.addComponent<StoreUpgrades>();
    store.coin_burst_template = effects.coin_burst;
    const float step = 3.75f;
    for (std::size_t i = 0; i < upgrades.size(); ++i) {
        const UpgradeContent& c = upgrades[i];
        SceneElement& row =
            node(section, fmt::format("Upgrade{}", i), {0.0f, 8.0f - step * static_cast<float>(i), 0.0f});
        sprite(row, sprites::kUi, sprites::kRowPanel, {21.0f, 3.5f});
        labelNode(row, "title-text", {-9.75f, 0.75f, 0.0f}, ctx.term(c.title), 34.0f, kInk, TextAlign::Left);
        labelNode(row, "description-text", {-9.75f, -0.7f, 0.0f}, "", 34.0f, kMuted, TextAlign::Left);
        SceneElement& yellow = node(row, "YellowBtn", {7.5f, 0.0f, 0.0f});
        sprite(yellow, sprites::kUi, sprites::kBuyButton, {5.0f, 2.5f});
        button(yellow, {5.0f, 2.5f});
        labelNode(yellow, "btn-text", {}, "", 34.0f, kInk);

        Upgrade u(c);
        u.upgradeObj = &row;
        u.YellowBtn = &componentAt<TouchButton>(row, "YellowBtn");
        u.btnText = &componentAt<TextLabel>(row, "YellowBtn/btn-text");
        u.descriptionText = &componentAt<TextLabel>(row, "description-text");
        store.upgradesArray.push_back(std::move(u));
    }
    SceneElement& prestige =
        node(section, "PrestigeBtn", {0.0f, 8.0f - step * static_cast<float>(upgrades.size()), 0.0f});
    sprite(prestige, sprites::kUi, sprites::kWideButton, {12.5f, 3.0f});
    button(prestige, {12.5f, 3.0f});
    // The price is the button's first child.
    store.prestigeBtnText = &labelNode(prestige, "prestige-price-text", {0.0f, -0.375f, 0.0f}, "", 34.0f, kGold);
    labelNode(prestige, "prestige-title-text", {0.0f, 0.75f, 0.0f}, ctx.term("prestige_title"), 34.0f, kInk);
    store.PrestigeBtn = &prestige;
    return {&manager, &store};
}

}  // namespace clutch
