// Two games in one process, as a test or a tool may run them: each scene
// keeps its own managers, so each pays its own rows, and one ending leaves
// the other earning.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "platform/text_label.h"
#include "scene/main_scene.h"
#include "tutorial/first_run.h"

namespace clutch {
namespace {

// A returning player on the income menu whose first business stands at
// `level`, its cycle just begun.
std::unique_ptr<PrefStore> savedGame(float money, int level) {
    auto prefs = std::make_unique<MemoryPrefStore>();
    seedPastFirstRun(*prefs);
    keys::SessionCount.set(*prefs, 1);
    keys::FirstTimePlayer.set(*prefs, 1);
    keys::LastMenuSelected.set(*prefs, GameManager::kIncomeMenu);
    keys::Earnings.set(*prefs, money);
    keys::timesPurchased(0).set(*prefs, level);
    keys::timeRemaining(0).set(*prefs, 0);
    return prefs;
}

float money(HeadlessHost& host) { return GameManager::GM(*host.scene()).GetEarnings(); }
std::string moneyLabel(HeadlessHost& host) {
    return host.scene()->find("earnings_text")->getComponent<TextLabel>()->text();
}

TEST(TwoHosts, EachSceneEarnsIntoItsOwnManagersAndOutlivesTheOther) {
    HeadlessHost a(HeadlessHost::Config{}, savedGame(100.0f, 1), buildMainScene);
    HeadlessHost b(HeadlessHost::Config{}, savedGame(1000.0f, 3), buildMainScene);
    a.launch();
    b.launch();
    ASSERT_NE(&GameManager::GM(*a.scene()), &GameManager::GM(*b.scene()));
    // A 25 s cycle pays 44 a level; the frames interleave as two games would.
    const int cycle_frames = static_cast<int>(26.0 / HeadlessHost::kFrameStep_s);
    for (int i = 0; i < cycle_frames; ++i) {
        a.frame();
        b.frame();
    }
    EXPECT_EQ(money(a), 144.0f);
    EXPECT_EQ(money(b), 1132.0f);
    EXPECT_EQ(moneyLabel(a), "$144");
    EXPECT_EQ(moneyLabel(b), "$1,132");
    EXPECT_EQ(keys::Earnings.get(*a.prefs()), 144.0f);
    EXPECT_EQ(keys::Earnings.get(*b.prefs()), 1132.0f);

    // The second game ends; the first goes on paying into its own manager.
    b.kill();
    a.wait(25.0);
    EXPECT_EQ(money(a), 188.0f);
    EXPECT_EQ(keys::Earnings.get(*a.prefs()), 188.0f);
}

}  // namespace
}  // namespace clutch
