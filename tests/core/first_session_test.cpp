// The first session's starting grant survives a kill at any point of the
// launch, on every kind of save.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "platform/sqlite_pref_store.h"
#include "scene/main_scene.h"

namespace clutch {
namespace {

namespace fs = std::filesystem;

// Launches, kills after `frames` frames (0: before the first one), launches
// again and plays a little: the second run must find the grant.
void expectGrantSurvivesAKill(HeadlessHost& host, int frames) {
    SCOPED_TRACE(testing::Message() << "killed after " << frames << " frames");
    host.launch();
    host.frames(frames);
    host.kill();
    ASSERT_NE(host.prefs(), nullptr);
    host.launch();
    host.frames(2);
    PrefStore& prefs = *host.prefs();
    EXPECT_EQ(keys::SessionCount.get(prefs), 2);
    EXPECT_EQ(keys::FirstTimePlayer.get(prefs), 1);
    EXPECT_EQ(keys::Earnings.get(prefs), 5000.0f);
    EXPECT_EQ(keys::Gems.get(prefs), 10);
    const GameManager* gm = host.scene()->instanceOf<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->earnings, 5000.0f);
    EXPECT_EQ(gm->gems, 10);
}

TEST(FirstSession, AKillBeforeTheFirstFrameKeepsTheStartingGrant) {
    for (const int frames : {0, 1}) {
        HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene);
        expectGrantSurvivesAKill(host, frames);
    }
    const fs::path dir = fs::temp_directory_path() / ("clutch-first-session-" + std::to_string(::getpid()));
    for (const int frames : {0, 1}) {
        fs::remove_all(dir);
        const std::string path = (dir / "save.sqlite").string();
        HeadlessHost host(
            HeadlessHost::Config{}, [path] { return std::unique_ptr<PrefStore>(SqlitePrefStore::open(path, nullptr)); },
            buildMainScene);
        expectGrantSurvivesAKill(host, frames);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace clutch
