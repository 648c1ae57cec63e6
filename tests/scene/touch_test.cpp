// Touches on the real main scene reach the element drawn under them, on
// every menu (a hidden menu's hit areas must not catch them).
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "platform/element_path.h"
#include "platform/headless_host.h"
#include "platform/hit_test.h"
#include "platform/camera.h"
#include "platform/memory_pref_store.h"
#include "platform/scroll_area.h"
#include "core/save_keys.h"
#include "scene/content.h"
#include "scene/main_scene.h"
#include "tutorial/first_run.h"

namespace clutch {
namespace {

TEST(Touches, EachMenuGetsTheTouchesOnItsOwnButtons) {
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene);
    seedPastFirstRun(*host.prefs());
    host.launch();
    host.frames(2);
    struct Case {
        int menu;
        const char* path;
    } cases[] = {
        {GameManager::kTournamentMenu, "Tournament0/btn/btn-bg-tournaments"},
        {GameManager::kTeamMenu, "PlusIconRow/TeamSlot0"},
        {GameManager::kIncomeMenu, "Row0/buy_button"},
    };
    for (const Case& c : cases) {
        GameManager::GM(*host.scene()).ChangeMenu(c.menu);
        host.frame();
        const auto found = findByPath(*host.scene(), c.path);
        ASSERT_EQ(found.size(), 1u) << c.path;
        const auto box = screenBoxOf(*found.front());
        ASSERT_TRUE(box.has_value()) << c.path;
        EXPECT_EQ(hitTest(*host.scene(), box->centre()), found.front()) << c.path;
    }
}

// A finger may start a drag anywhere on a list, between the buttons too: the
// page hands the drag to the list the touched element belongs to. Every
// business, down to the last, gives the list something to hold.
TEST(Touches, EveryBusinessRowGivesTheListSomethingToDragBetweenItsButtons) {
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene);
    seedPastFirstRun(*host.prefs());
    const std::size_t rows = parseIncomeRows(readContentFile("income_rows.json"), "income_rows.json").size();
    keys::AmtOfResidualIncomeRowsUnlocked.set(*host.prefs(), static_cast<std::int32_t>(rows));
    host.launch();
    host.frames(2);
    GameManager::GM(*host.scene()).ChangeMenu(GameManager::kIncomeMenu);
    host.frame();
    ScrollArea& list = *findByPath(*host.scene(), "income_scroll").front()->getComponent<ScrollArea>();
    for (std::size_t i = 0; i < rows; ++i) {
        SceneElement& row = *findByPath(*host.scene(), "Row" + std::to_string(i)).front();
        // Bring the row to the middle of the view, then touch its panel
        // under the name, clear of the icon, the bars and the buy button.
        list.scrollTo(list.offset() + list.element().worldPosition().y - row.worldPosition().y);
        host.frame();
        const Vec2 at = viewForLayer(*host.scene(), DrawLayer::Menus)
                            .worldToScreen(Vec2{row.worldPosition().x + 4.0f, row.worldPosition().y + 1.9f});
        SceneElement* hit = hitTest(*host.scene(), at);
        ASSERT_NE(hit, nullptr) << "Row" << i;
        bool in_list = false;
        for (const SceneElement* e = hit; e; e = e->parent()) in_list = in_list || e == &list.element();
        EXPECT_TRUE(in_list) << "Row" << i << " gives " << hit->name();
    }
}

}  // namespace
}  // namespace clutch
