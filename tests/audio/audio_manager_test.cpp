// Music and effects through the recording output of the headless host.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "core/save_keys.h"
#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "platform/touch_button.h"
#include "scene/main_scene.h"
#include "tutorial/first_run.h"

namespace clutch {
namespace {

// Runs the game's main scene without a device and checks what AudioManager asks of the recording
// audio and vibration outputs. Nothing is launched until a test calls start(), so a test can first
// write preferences that the launch is to find. Time moves only when a test steps the host, so
// fades can be measured at chosen moments.
class Audio : public ::testing::Test {
protected:
    void start() {
        seedPastFirstRun(*host_.prefs());
        host_.launch();
        host_.frame();
    }
    // Looks the manager up in the running scene on each call and dereferences the result, so
    // start() has to come first.
    AudioManager& am() { return *host_.scene()->instanceOf<AudioManager>(); }
    HeadlessHost host_{HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene};
};

// A rise to 0.6 over two seconds is 0.3 per second, so one second in reads about 0.3. The
// tolerance covers the size of a frame step. At 2.05 s the volume must be 0.6 itself, in the
// manager and in the output.
TEST_F(Audio, TrackChangeFadesInOverTwoSeconds) {
    start();
    EXPECT_TRUE(am().musicPlaying());
    EXPECT_EQ(am().musicClip(), "menuMusic");
    host_.wait(1.0);
    EXPECT_NEAR(am().musicVolume(), 0.3f, 0.02f);
    host_.wait(1.05);
    EXPECT_FLOAT_EQ(am().musicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(host_.audio().musicVolume(), 0.6f);
}

TEST_F(Audio, ArenaFadeOutStopsTheMusicAndLeavesTheMenuTrackAlone) {
    start();
    // Past the two-second fade-in, so the fade-out below would start from full volume.
    host_.wait(2.1);
    am().FadeOutBattleArenaMusic(0.5f);  // the menu track: nothing happens
    host_.wait(0.6);
    EXPECT_TRUE(am().musicPlaying());
    am().PlayBattleScreenMusic(true);
    host_.wait(2.1);
    am().FadeOutBattleArenaMusic(0.5f);
    // Half of the 0.5 s fade-out: 0.6 has fallen to about 0.3. The next wait brings the total to
    // 0.55 s, past the end, where the music must be stopped and not just silent.
    host_.wait(0.25);
    EXPECT_NEAR(am().musicVolume(), 0.3f, 0.03f);
    host_.wait(0.3);
    EXPECT_FALSE(am().musicPlaying());
    EXPECT_FALSE(host_.audio().isMusicPlaying());
}

TEST_F(Audio, ALaterTrackChangeWinsOverAnEarlierFade) {
    start();
    const struct {
        const char* what;
        double after;  // seconds into the arena fade-out
    } cases[] = {{"at once", 0.0}, {"mid fade", 0.2}, {"just before it ends", 0.45}};
    // The cases share one scene. Each starts its own arena track and waits out the fade-in, so
    // what the previous case left playing does not matter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        am().PlayBattleScreenMusic(true);
        host_.wait(2.1);
        am().FadeOutBattleArenaMusic(0.5f);  // a loss in the arena
        host_.wait(c.after);
        am().PlayMenuMusic(true);  // and the arena closes
        // Longer than both the rest of the fade-out and the new fade-in, so a late stop from the
        // old fade would show up here as silence.
        host_.wait(2.1);
        EXPECT_TRUE(am().musicPlaying());
        EXPECT_TRUE(host_.audio().isMusicPlaying());
        EXPECT_EQ(host_.audio().musicClip(), "menuMusic");
        EXPECT_FLOAT_EQ(am().musicVolume(), 0.6f);
    }
    // An earlier fade-in no longer adds its steps to a later one's.
    am().PlayBattleScreenMusic(true);
    // The arena fade-in still has a second to run when the menu track replaces it. If both kept
    // stepping, the volume a second later would be well above 0.3.
    host_.wait(1.0);
    am().PlayMenuMusic(true);
    host_.wait(1.0);
    EXPECT_NEAR(am().musicVolume(), 0.3f, 0.02f);
}

TEST_F(Audio, SavedSwitchesSilenceMusicAndEffects) {
    // Written before start() so that the launch already finds both switches off.
    keys::TabsBgMusic.set(*host_.prefs(), 0);
    keys::TabsBgSound.set(*host_.prefs(), 0);
    start();
    am().PlayBattleScreenMusic(true);
    am().PurchasedSomethingWithGold();
    host_.wait(0.5);
    EXPECT_FALSE(host_.audio().isMusicPlaying());
    // The list is not emptied after the launch, so an effect recorded during start() fails the
    // test too. Each one is named by source and clip.
    for (const AudioPlay& p : host_.audio().plays()) ADD_FAILURE() << p.source << " " << p.clip;
    // Music switched back on starts the current track at once.
    keys::TabsBgMusic.set(*host_.prefs(), 1);
    // Writing the key does not go through the manager, so it is told to look again. The track
    // requested while music was off must be the one that starts.
    am().CheckIfMusicShouldBePlaying();
    EXPECT_TRUE(host_.audio().isMusicPlaying());
    EXPECT_EQ(host_.audio().musicClip(), "battlescreenMusic");
}

TEST_F(Audio, EffectsPlayAtTheirVolumesAndOverlap) {
    start();
    // Drops what the launch recorded, so indexes 0 to 2 belong to the three calls below.
    host_.audio().takeNew();
    am().TappedInBattleArena();
    am().TappedInBattleArena();
    am().PopupClosed();
    const auto plays = host_.audio().takeNew();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, "tappedInBattleArena");
    EXPECT_FLOAT_EQ(plays[1].volume, 0.14f);
    EXPECT_EQ(plays[2].clip, "popupClosed");
    EXPECT_FLOAT_EQ(plays[2].volume, 0.25f);
}

// A light pulse of the vibration goes with a purchase, a caught coin and a
// win, and with nothing else; with the sound effects off, none.
TEST_F(Audio, APurchaseACoinAndAWinPulseTheVibrationWhileEffectsAreOn) {
    start();
    // Empties the list so that only the calls below are compared.
    host_.haptics().pulses.clear();
    am().PurchasedSomethingWithGold();
    am().PurchasedSomethingWithGems();
    am().CoinSelected();
    am().WonTournamentPopup();
    am().WonTournamentQuickSeeResultsPopup();
    am().ButtonPressedSound();
    am().TappedInBattleArena();
    am().LostTournamentPopup();
    // Eight calls, five pulses: the button press, the arena tap and the loss add none. Comparing
    // the whole vector checks order as well as count.
    EXPECT_EQ(host_.haptics().pulses,
              (std::vector<int>{AudioManager::kPurchasePulse_ms, AudioManager::kPurchasePulse_ms,
                                AudioManager::kCoinPulse_ms, AudioManager::kWinPulse_ms, AudioManager::kWinPulse_ms}));
    keys::TabsBgSound.set(*host_.prefs(), 0);
    am().CheckIfSoundEffectsShouldBePlaying();
    host_.haptics().pulses.clear();
    am().PurchasedSomethingWithGold();
    am().CoinSelected();
    am().WonTournamentPopup();
    EXPECT_TRUE(host_.haptics().pulses.empty());
}

TEST(SoundButtonTest, TwoTapsReturnTheFlagAndTheIcon) {
    MemoryPrefStore prefs;
    // A bare scene with only the preference store supplied, so the button is tested apart from the
    // main scene.
    Scene scene("t", Services{.prefs = &prefs});
    SceneElement& button = scene.root().addChild("sound_button");
    button.addComponent<TouchButton>();
    SceneElement& icon = button.addChild("sound_on_icon");
    // The icon is connected by hand before the scene starts.
    button.addComponent<SoundButton>().soundOnIcon = &icon;
    scene.start();
    scene.frame(1.0 / 60.0);
    EXPECT_TRUE(icon.activeSelf());
    button.getComponent<TouchButton>()->click();
    EXPECT_EQ(keys::PlaySound.get(prefs), 0);
    EXPECT_FALSE(icon.activeSelf());
    button.getComponent<TouchButton>()->click();
    EXPECT_EQ(keys::PlaySound.get(prefs), 1);
    EXPECT_TRUE(icon.activeSelf());
}

}  // namespace
}  // namespace clutch
