// Reduced motion tones the effects down and changes nothing else: the same
// play gives the same game, the same saved values and the same sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "core/save_keys.h"
#include "platform/animation_controller.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "platform/particle_effect.h"
#include "platform/random_source.h"
#include "platform/sprite_view.h"
#include "platform/scene.h"
#include "scene/main_scene.h"
#include "sim/driver.h"
#include "platform/touch_button.h"
#include "ui/lock_opening.h"
#include "ui/reduced_motion_switch.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

// A tournament played in the arena with taps, coins and a drawn outcome,
// the store opened, a row bought: everything that bounces, spins or bursts.
const char* const kPlay = R"(seed-played
set SessionCount int 1
set FirstTimePlayer int 1
set LastMenuSelected int 0
set Earnings float 400
launch
frames 1
tap Tournament0/btn/btn-bg-tournaments
frames 1
tap Tournament0/btn/btn-bg-tournaments
frames 1
touches 300 900 540 900 780 900
frames 1
touches 540 800
frames 1
touches 540 800
frames 1
touches 300 900 540 900 780 900
frames 1
touches 300 900 540 900 780 900
frames 1
touches 300 900 540 900 780 900
frames 1
touches 300 900 540 900 780 900
frames 1
state
wait 62
state
sounds
tap income_tab
frames 1
tap Row0/buy_button
wait 3
state
statistics
export
)";

// Runs the prelude and then kPlay in a fresh Driver and returns everything written to out. The
// prelude stands first, so its setting is already in force when the script reaches its launch
// line. A failed run is reported with the error text, yet the output still comes back for the
// caller to compare.
std::string play(const std::string& before) {
    std::ostringstream out;
    std::ostringstream err;
    Driver driver(DriverOptions{}, out, err, buildMainScene);
    std::istringstream in(before + kPlay);
    EXPECT_EQ(driver.run(in, "play"), 0) << err.str();
    return out.str();
}

TEST(ReducedMotion, TheSamePlayGivesTheSameGame) {
    const std::string full = play("");
    // Without this check two outputs that both stopped before the tournament could compare equal
    // and prove nothing.
    ASSERT_NE(full.find("\"tournament\""), std::string::npos);
    EXPECT_EQ(play("device-reduced-motion on\n"), full);
    // The player's choice the same way (its key is in the save, so the
    // export is left out of the comparison).
    const auto beforeExport = [](const std::string& out) { return out.substr(0, out.rfind("clutch-save:")); };
    // Both outputs are cut at the last "clutch-save:" marker. If the marker were absent, rfind
    // would give npos and the whole text would be compared.
    EXPECT_EQ(beforeExport(play("set ReduceMotion int 1\n")), beforeExport(full));
}

// One row of the table: what the device asks for, what the player has saved, and what the scene
// must report.
struct MotionCase {
    bool device;
    int saved;  // -1: no key
    bool reduced;
};

TEST(ReducedMotion, TheSettingGoesOverTheDevice) {
    // A saved value decides whenever there is one: device on with 0 saved gives false, device off
    // with 1 saved gives true. With -1 nothing is saved and the device's wish passes through.
    const MotionCase cases[] = {{false, -1, false}, {true, -1, true}, {true, 0, false}, {false, 1, true},
                                {true, 1, true},    {false, 0, false}};
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "device " << c.device << ", saved " << c.saved);
        auto store = std::make_unique<MemoryPrefStore>();
        // An absent key and a saved 0 are different cases: with the device on, the first gives
        // true and the second false. The key is written before the store is moved into the host.
        if (c.saved >= 0) keys::ReduceMotion.set(*store, c.saved);
        HeadlessHost host(HeadlessHost::Config{}, std::move(store), buildMainScene);
        host.setDeviceReducedMotion(c.device);
        host.launch();
        host.frames(1);
        EXPECT_EQ(host.scene()->reducedMotion(), c.reduced);
        // A relaunch keeps both.
        host.kill();
        host.launch();
        // Read with no frame run after the launch, so the new scene must have the setting from its
        // start.
        EXPECT_EQ(host.scene()->reducedMotion(), c.reduced);
    }
}

// The popup's scale a few frames after it opened.
float scaleAfterOpening(bool reduced) {
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene);
    host.setDeviceReducedMotion(reduced);
    host.launch();
    host.frames(2);
    PopupsControl& pc = PopupsControl::PC(*host.scene());
    pc.TurnOnStatisticsPopup();
    host.frames(6);  // 0.1 s of the 0.4 s bounce
    // A popup that never opened could also stand at scale 1 and would let the reduced case pass
    // for the wrong reason.
    EXPECT_TRUE(pc.statistics_popup->activeInHierarchy());
    return pc.statistics_popup->localScale().x;
}

TEST(ReducedMotion, APopupStandsAtItsSizeWithoutTheBounce) {
    // A quarter of the way into the bounce the popup must still be clearly below its size, while
    // with reduced motion it is already there.
    EXPECT_LT(scaleAfterOpening(false), 0.9f);
    EXPECT_FLOAT_EQ(scaleAfterOpening(true), 1.0f);
}

TEST(ReducedMotion, ABurstDrawsOneParticleInFourAndRunsAsEver) {
    // Each run has its own scene and a random source with the same seed, so any difference between
    // two runs comes from the setting alone. It returns the particles' x positions with one
    // further random number at the end, and gives the drawn count through the pointer.
    auto run = [](bool reduced, std::size_t* drawn) {
        RandomSource random{3};
        Scene scene("fx", Services{.random = &random});
        scene.setDeviceReducedMotion(reduced);
        scene.root().addChild("camera").addComponent<Camera>(DrawLayer::Menus, 24.0f);
        ParticleEffect& fx = scene.root().addChild("fx").addComponent<ParticleEffect>();
        // One burst and no steady emission fix the count at 12, so a quarter of it is exactly 3.
        fx.burst_count = 12;
        fx.emission_rate = 0.0f;
        scene.start();
        fx.play();
        scene.frame(0.1);
        *drawn = 0;
        for (const DrawCommand& c : buildDrawList(scene)) *drawn += c.sprite_set == fx.sprite_set ? 1 : 0;
        std::vector<float> xs;
        for (const Particle& p : fx.particles()) xs.push_back(p.position.x);
        // What the game draws next from the same source.
        xs.push_back(static_cast<float>(random.range(0, 1000000)));
        return xs;
    };
    std::size_t full_drawn = 0;
    std::size_t reduced_drawn = 0;
    const auto full = run(false, &full_drawn);
    // If reduced motion made fewer particles instead of drawing fewer, the list would be shorter
    // and the random number at its end could differ, so the game after the burst would change too.
    EXPECT_EQ(run(true, &reduced_drawn), full) << "the same particles, the same draws after them";
    EXPECT_EQ(full_drawn, 12u);
    EXPECT_EQ(reduced_drawn, 3u);
}

TEST(ReducedMotion, AMenuLockOpensWithoutItsShake) {
    // The padlock's largest turn and size while the lock opens.
    auto open = [](bool reduced, float* grown) {
        // The lock is put together by hand: the clips go into the controller before LockOpening is
        // given it, and the parameter that opens the lock is set once the scene has started.
        Scene scene("lock", Services{});
        scene.setDeviceReducedMotion(reduced);
        SceneElement& lock = scene.root().addChild("lock");
        auto& veil = lock.addComponent<SpriteView>("ui", 14);
        SceneElement& padlock = lock.addChild("padlock");
        auto& controller = lock.addComponent<AnimationController>();
        LockOpening::addClips(controller);
        lock.addComponent<LockOpening>(controller, veil, padlock.addComponent<SpriteView>("ui", 21));
        scene.start();
        lock.getComponent<AnimationController>()->setBool(LockOpening::kParameter, true);
        float turn = 0.0f;
        *grown = 0.0f;
        // Fifty frames are about 0.83 s. The peaks are kept, not the last values, because a shake
        // swings back; fabs counts a turn to either side.
        for (int i = 0; i < 50; ++i) {
            scene.frame(1.0 / 60.0);
            turn = std::max(turn, std::fabs(padlock.localRotationDeg()));
            *grown = std::max(*grown, padlock.localScale().x);
        }
        return turn;
    };
    float grown = 0.0f;
    EXPECT_GT(open(false, &grown), 5.0f);
    EXPECT_GT(grown, 1.1f);
    // Exact values, with no tolerance: under reduced motion the padlock must not turn or grow in
    // any of the frames watched.
    EXPECT_EQ(open(true, &grown), 0.0f);
    EXPECT_EQ(grown, 1.0f);
}

TEST(ReducedMotion, TheSwitchSavesTheOtherChoiceAndActsAtOnce) {
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene);
    host.setDeviceReducedMotion(true);
    host.launch();
    host.frames(2);
    Scene& scene = *host.scene();
    SceneElement& e = scene.root().addChild("motion_switch");
    auto& sprite = e.addComponent<SpriteView>("settings", 1);
    auto& button = e.addComponent<TouchButton>();
    auto& sw = e.addComponent<ReducedMotionSwitch>();
    // The switch is given its button, sprite and both ids before the next frame runs.
    sw.uiItem = &button;
    sw.switchSprite = &sprite;
    sw.onSpriteId = 1;
    sw.offSpriteId = 2;
    host.frames(1);
    EXPECT_EQ(sprite.spriteId(), 1) << "shows the device's wish";
    button.click();
    // No frame runs between the click and these checks, so the scene, the saved value and the
    // sprite must all change within the click. Nothing was saved before, so the 0 is the opposite
    // of the device's wish that was in effect.
    EXPECT_FALSE(scene.reducedMotion());
    EXPECT_EQ(keys::ReduceMotion.get(*host.prefs()), 0);
    EXPECT_EQ(sprite.spriteId(), 2);
    button.click();
    EXPECT_TRUE(scene.reducedMotion());
    EXPECT_EQ(keys::ReduceMotion.get(*host.prefs()), 1);
    // The device's wish changes; the player's choice stays.
    host.setDeviceReducedMotion(false);
    // A 1 is saved by now, so the device turning its wish off has no effect; with no key the scene
    // would follow it.
    EXPECT_TRUE(scene.reducedMotion());
}

}  // namespace
}  // namespace clutch
