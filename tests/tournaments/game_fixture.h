#pragma once
// The real main scene in a headless host, for the team, tournament and store
// tests. `tweak` runs on each freshly built scene before it starts, so a test
// can change tuning the way content would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "platform/element_path.h"
#include "platform/headless_host.h"
#include "platform/hit_test.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/main_scene.h"
#include "store/store_upgrades.h"
#include "team/team.h"
#include "tournaments/tournaments.h"
#include "tutorial/first_run.h"

namespace clutch::testing_game {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }

    // A returning player with the given money, past consent and the
    // tutorial, so no first run gets in the way; the team's starting
    // statuses are saved as content gives them unless a test saved its own.
    void returningPlayer(float money, int menu = GameManager::kTournamentMenu) {
        seedPastFirstRun(prefs());
        keys::SessionCount.set(prefs(), 1);
        keys::FirstTimePlayer.set(prefs(), 1);
        keys::LastMenuSelected.set(prefs(), menu);
        keys::Earnings.set(prefs(), money);
        keys::Gems.set(prefs(), 10);
    }
    void launch() {
        host_.launch();
        host_.frames(1);
    }

    PrefStore& prefs() { return *host_.prefs(); }
    Scene& scene() { return *host_.scene(); }
    Team& team() { return Team::TM(scene()); }
    Tournaments& tournaments() { return *scene().find("tournament_menu")->getComponent<Tournaments>(); }
    StoreUpgrades& store() { return *scene().find("StoreManager")->getComponent<StoreUpgrades>(); }
    GameManager& gm() { return GameManager::GM(scene()); }

    SceneElement& at(const std::string& path) {
        auto found = findByPath(scene(), path);
        EXPECT_EQ(found.size(), 1u) << path;
        if (found.size() != 1u) throw std::runtime_error("no single element at " + path);
        return *found.front();
    }
    std::string text(const std::string& path) { return at(path).getComponent<TextLabel>()->text(); }
    // Active itself (the popup or screen it is on may be hidden).
    bool activeSelf(const std::string& path) { return at(path).activeSelf(); }
    int spriteId(const std::string& path) { return at(path).getComponent<SpriteView>()->spriteId(); }
    TouchButton& buttonOf(int tournament) {
        return *at("Tournament" + std::to_string(tournament) + "/btn/btn-bg-tournaments").getComponent<TouchButton>();
    }
    void tapTournament(int tournament) {
        TouchButton& b = buttonOf(tournament);
        b.press();
        b.release();
        b.click();
    }
    bool logged(const std::string& line) const {
        const auto& all = Log::all();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    int played(const std::string& clip) {
        int n = 0;
        for (const AudioPlay& p : host_.audio().takeNew()) n += p.clip == clip ? 1 : 0;
        return n;
    }

    std::function<void(Scene&)> tweak_;
    HeadlessHost host_{HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), [this](const Services& s) {
                           auto built = buildMainScene(s);
                           if (tweak_) tweak_(*built);
                           return built;
                       }};
};

// The component as the scene builds it, before the scene starts.
inline Tournaments& tournamentsOf(Scene& scene) { return *scene.find("tournament_menu")->getComponent<Tournaments>(); }
inline Team& teamOf(Scene& scene) { return *scene.find("team_menu")->getComponent<Team>(); }
inline StoreUpgrades& storeOf(Scene& scene) { return *scene.find("StoreManager")->getComponent<StoreUpgrades>(); }

}  // namespace clutch::testing_game
