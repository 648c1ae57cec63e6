// Touches on the real main scene reach the element drawn under them, on
// every menu (a hidden menu's hit areas must not catch them).
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "platform/element_path.h"
#include "platform/headless_host.h"
#include "platform/hit_test.h"
#include "platform/memory_pref_store.h"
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

}  // namespace
}  // namespace clutch
