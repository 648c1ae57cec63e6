/*
 * Clicks the game's menu buttons and checks what is left on screen and in the save. The ChangeMenu
 * tests launch the whole main scene over a save held in memory and run two frames before touching
 * anything, so they work on the wiring the game itself builds. The PlayerMenuTabs test builds a
 * bare scene by hand instead and fills in the component's pointers before the scene starts, which
 * also lets it count sounds through a hook. Results are read from element flags, sprites, labels,
 * the scroll length or a stored key.
 */
#include <gtest/gtest.h>

#include <utility>

#include "core/game_manager.h"
#include "core/main_menus.h"
#include "core/save_keys.h"
#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/main_scene.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

TEST(ChangeMenu, ClosesTheArenaLightsTheIconMovesTheGlowAndSaves) {
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene);
    host.launch();
    host.frames(2);
    Scene& scene = *host.scene();
    // Asks whether the sprite is drawn, not whether its element is active, because the active and
    // inactive versions of an icon are told apart by visibility.
    auto drawn = [&](const char* name) { return scene.find(name)->getComponent<SpriteView>()->isVisible(); };
    EXPECT_TRUE(drawn("teamIconActive"));
    EXPECT_FALSE(drawn("teamIconUnactive"));
    // The arena is opened first; otherwise the check that the click closes it could pass with
    // nothing done.
    scene.instanceOf<PopupsControl>()->TurnOnOffBattleArena(true);
    scene.find("income_tab")->getComponent<TouchButton>()->click();
    EXPECT_FALSE(scene.find("battleArena")->activeSelf());
    EXPECT_TRUE(scene.find("residual_income_menu")->activeInHierarchy());
    EXPECT_FALSE(scene.find("team_menu")->activeInHierarchy());
    EXPECT_TRUE(drawn("incomeIconActive"));
    EXPECT_TRUE(drawn("teamIconUnactive"));
    EXPECT_TRUE(drawn("tournamentIconUnactive"));
    EXPECT_FALSE(drawn("incomeIconUnactive"));
    // Only x is compared: the glow moves along the bar to stand at the lit icon.
    EXPECT_FLOAT_EQ(scene.find("botMenuIconGlow")->worldPosition().x, scene.find("incomeIconActive")->worldPosition().x);
    EXPECT_EQ(keys::LastMenuSelected.get(*host.prefs()), 2);
}

TEST(ChangeMenu, TheTournamentMenuFitsItsListsScrollLength) {
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene);
    host.launch();
    host.frames(2);
    Scene& scene = *host.scene();
    auto& area = *scene.find("tournament_scroll")->getComponent<ScrollArea>();
    // Entries shown since the length was last fitted (past what comes up
    // under the lock, which the length already holds).
    scene.find("Tournament6")->setActive(true);
    scene.find("Tournament7")->setActive(true);
    // Measuring returns the height the shown entries need and leaves the area's stored length
    // alone, which is why the two can differ below.
    const float fitted = area.measureContentHeight();
    // Makes sure there is something to fit. If the lengths were equal already, the last check
    // would pass even if the click did nothing.
    ASSERT_NE(area.contentHeight(), fitted);
    scene.find("tournament_tab")->getComponent<TouchButton>()->click();
    EXPECT_TRUE(scene.find("tournament_menu")->activeInHierarchy());
    EXPECT_FLOAT_EQ(area.contentHeight(), fitted);
}

TEST(PlayerMenuTabs, TabsSwapGroupsAndOnlyThePlayersTabClearsTheBadge) {
    MemoryPrefStore prefs;
    Scene scene("t", Services{.prefs = &prefs});
    SceneElement& root = scene.root();
    // The label is the tab's first child, and child(0) relies on that further down.
    auto tab = [&](const char* name) -> SceneElement& {
        SceneElement& t = root.addChild(name);
        t.addComponent<TouchButton>();
        t.addComponent<SpriteView>("tabs", 0);
        t.addChild("label").addComponent<TextLabel>("x");
        return t;
    };
    SceneElement& players_tab = tab("players_tab");
    SceneElement& hire_tab = tab("hire_tab");
    SceneElement& players = root.addChild("PlayersGroupTab");
    SceneElement& hire = root.addChild("HireGroupTab");
    SceneElement& badge = root.addChild("NewPlayerPurchasedNotification");
    auto& tabs = root.addComponent<PlayerMenuTabs>();
    tabs.playersTabGroup = &players;
    tabs.hireTabGroup = &hire;
    // Fills in each tab's button, sprite and label pointers in turn. This has to be done before
    // scene.start(), when the component may begin to use them.
    for (auto [tab, parts] : {std::pair{&players_tab, &tabs.playersTab}, std::pair{&hire_tab, &tabs.hireTab}})
        *parts = {tab->getComponent<TouchButton>(), tab->getComponent<SpriteView>(),
                  tab->child(0)->getComponent<TextLabel>()};
    tabs.NewPlayerPurchasedNotification = &badge;
    int sounds = 0;
    tabs.hooks.ChangeTabsSound = [&sounds] { ++sounds; };
    scene.start();
    scene.frame(1.0 / 60.0);

    hire_tab.getComponent<TouchButton>()->click();
    EXPECT_FALSE(players.activeSelf());
    EXPECT_TRUE(hire.activeSelf());
    EXPECT_EQ(hire_tab.getComponent<SpriteView>()->spriteId(), 1);
    EXPECT_EQ(players_tab.child(0)->getComponent<TextLabel>()->color(), Color::fromBytes(54, 58, 115, 255));
    // Opening the hire tab leaves the badge up; it goes only when the players tab is opened below.
    EXPECT_TRUE(badge.activeSelf());

    players_tab.getComponent<TouchButton>()->click();
    EXPECT_TRUE(players.activeSelf());
    EXPECT_FALSE(hire.activeSelf());
    // Sprite 1 is the selected look and 0 the plain one, so the second click has to change both
    // tabs and not just the one pressed.
    EXPECT_EQ(players_tab.getComponent<SpriteView>()->spriteId(), 1);
    EXPECT_EQ(hire_tab.getComponent<SpriteView>()->spriteId(), 0);
    EXPECT_FALSE(badge.activeSelf());
    // One sound for each of the two clicks, and none from starting the scene.
    EXPECT_EQ(sounds, 2);
}

}  // namespace
}  // namespace clutch
