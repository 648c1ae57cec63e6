// The wiring contract on the real scenes: the builders fill every hook of
// every screen, and a hook left empty is an error when it is called, never
// a quiet "nothing there".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "platform/headless_host.h"
#include "platform/hook.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "scene/loading_scene.h"
#include "tests/scene/every_scene.h"
#include "scene/main_scene.h"
#include "store/gem_items.h"
#include "tests/tournaments/game_fixture.h"

namespace clutch {
namespace {

TEST(Wiring, TheBuildersFillEveryHookOfEveryScene) {
    testing_scenes::forEveryScene([](const std::string& name, Scene& scene) {
        EXPECT_EQ(emptyHooks(scene.root()), std::vector<std::string>{}) << name;
        if (name != kMainSceneName) return;
        // The walk reaches the managers too: one emptied is the one listed.
        scene.find("GameManager")->getComponent<GameManager>()->hooks.MayCharge = nullptr;
        EXPECT_EQ(emptyHooks(scene.root()),
                  std::vector<std::string>{"GameManagerHooks.MayCharge on Managers/GameManager"});
    });
}

class WiringMistake : public testing_game::GameFixture {};

TEST_F(WiringMistake, AnEmptyHookOfTheRunningGameIsAnErrorNotANoTournament) {
    // The time skip asks the tournaments whether one runs: with its hook
    // left empty the store must not read "none" and dim the item.
    returningPlayer(0.0f);
    tweak_ = [](Scene& s) {
        s.find("StoreManager")->getComponent<CashGemUpgrades>()->hooks.AssignedTournament = nullptr;
    };
    launch();
    CashGemUpgrades& gems = *scene().find("StoreManager")->getComponent<CashGemUpgrades>();
    try {
        gems.Refused(CashGemUpgrades::kTimeSkip);
        FAIL() << "the empty hook read as an answer";
    } catch (const MissingHook& e) {
        EXPECT_EQ(std::string(e.what()),
                  "hook GemItemHooks.AssignedTournament on Managers/StoreManager was called while empty: the builder "
                  "of the screen it calls into did not fill it");
    }
}

}  // namespace
}  // namespace clutch
