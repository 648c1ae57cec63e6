/*
 * Assembles the strip of tabs along the bottom of the screen and hands its changing parts to the
 * game manager. The three menu tabs come from one table, which pairs each tab's look and menu
 * number with the manager's fields for its two icons; the store tab is built by itself because it
 * opens through StoreShortcut instead of TabMenu. The manager keeps plain pointers into the scene,
 * so the elements must outlive its use of them.
 */
#include "scene/bottom_bar.h"

#include "core/game_manager.h"
#include "core/main_menus.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/sprite_ids.h"
#include "ui/store_shortcut.h"

namespace clutch {

using namespace layout;

BottomBar buildBottomBar(const BuildContext& ctx, SceneElement& canvas, GameManager& gm) {
    // Nothing within 2 units of the screen's bottom edge (rounded corners).
    SceneElement& bar = node(canvas, "BottomBar", {0.0f, -21.25f, 0.0f});
    sprite(bar, sprites::kUi, sprites::kBottomBar, {27.0f, 5.5f});
    // At the bottom of any phone, above the home bar's inset.
    bar.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Bottom, 2.75f);
    SceneElement& glow = node(bar, "botMenuIconGlow", {0.0f, 0.85f, 0.0f});
    sprite(glow, sprites::kUi, sprites::kGlow, {5.5f, 5.5f});
    gm.botMenuIconGlow = &glow;
    struct TabSpec {
        const char* name;
        const char* off;
        const char* on;
        int menu;
        const char* title;
        float x;
        // Address of the manager's field that the loop fills, so one table row covers both the
        // building and the wiring.
        SpriteView** off_icon;
        SpriteView** on_icon;
    } specs[] = {
        {"tournament_tab", "tournamentIconUnactive", "tournamentIconActive", GameManager::kTournamentMenu,
         "menu_tournaments", -10.1f, &gm.tournamentIconUnactive, &gm.tournamentIconActive},
        {"team_tab", "teamIconUnactive", "teamIconActive", GameManager::kTeamMenu, "menu_team", -3.37f,
         &gm.teamIconUnactive, &gm.teamIconActive},
        {"income_tab", "incomeIconUnactive", "incomeIconActive", GameManager::kIncomeMenu, "menu_income", 3.37f,
         &gm.incomeIconUnactive, &gm.incomeIconActive},
    };
    for (const TabSpec& s : specs) {
        SceneElement& tab = node(bar, s.name, {s.x, 0.0f, 0.0f});
        button(tab, {6.7f, 5.5f});
        tab.addComponent<TabMenu>().menu_selected = s.menu;
        // Each menu owns two neighbouring sprites, unlit then lit: menu 1 takes 2 and 3. A new tab
        // needs its pair at that place in the set.
        SpriteView& off = sprite(node(tab, s.off, {0.0f, 0.85f, 0.0f}), sprites::kTabIcons, s.menu * 2, {2.75f, 2.75f});
        SpriteView& on =
            sprite(node(tab, s.on, {0.0f, 0.85f, 0.0f}), sprites::kTabIcons, s.menu * 2 + 1, {3.125f, 3.125f});
        labelNode(tab, "tab_text", {0.0f, -1.45f, 0.0f}, ctx.term(s.title), 34.0f, kInk);
        *s.off_icon = &off;
        *s.on_icon = &on;
    }
    // The store, always in reach: it opens on the section last chosen.
    SceneElement& store = node(bar, "store_btn", {10.1f, 0.0f, 0.0f});
    // Same 6.7 width as the tabs, whose centres lie about 6.73 apart, so the tap areas do not
    // overlap.
    button(store, {6.7f, 5.5f});
    store.addComponent<StoreShortcut>(StoreShortcut::Opens::AsLeft);
    sprite(node(store, "store_icon", {0.0f, 0.85f, 0.0f}), sprites::kStore, sprites::kStoreIcon, {2.9f, 2.9f});
    labelNode(store, "tab_text", {0.0f, -1.45f, 0.0f}, ctx.term("store_button"), 34.0f, kInk);
    return {&bar};
}

}  // namespace clutch
