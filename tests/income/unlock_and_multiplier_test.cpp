/*
 * Runs two income features in small hand-built scenes: rows that open in steps, and a timed
 * multiplier started from a button. Column and the Multiplier fixture both build elements, wire
 * their pointers into the component under test and leave the scene unstarted, so a test can put a
 * save in the pref store first. After scene.start() the tests act through the component or the
 * button, then read back element state and saved keys. The pref store and the fake clock outlive a
 * scene, which is how a restart is played out.
 */
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/save_keys.h"
#include "income/clock_count_down.h"
#include "income/unlock_rows.h"
#include "platform/clock.h"
#include "platform/memory_pref_store.h"
#include "platform/scene.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

// A game manager without the screens its hooks call into: menu changes and
// charges do nothing else, and every charge the balance covers goes through.
GameManager& quietGameManager(Scene& scene) {
    // The hooks are replaced before the scene starts, so none of them reaches a screen that these
    // scenes do not build.
    GameManager& gm = scene.root().addChild("GameManager").addComponent<GameManager>();
    gm.hooks.PurchasedSomethingWithGold = [] {};
    gm.hooks.ButtonPressedSound = [] {};
    gm.hooks.CloseBattleArena = [] {};
    gm.hooks.UpdateTournamentListScrollLength = [] {};
    gm.hooks.MayCharge = [](float) { return true; };
    return gm;
}

// A column of `rows` rows 5 units apart plus the expand element, under a
// scroll area, beside the managers an unlock calls.
struct Column {
    explicit Column(int rows) : rows_(rows) {}
    void build(Scene& scene) {
        quietGameManager(scene);
        scene.root().addChild("PopupsControl").addComponent<PopupsControl>();
        SceneElement& area = scene.root().addChild("income_scroll");
        area.addComponent<ScrollArea>(0.0f, 30.0f);
        SceneElement& holder = area.addChild("unlocker");
        content = &holder.addChild("content");
        area.getComponent<ScrollArea>()->setContent(content);
        // Rows go in before the expand element, so child(i) of the content is row i. They start
        // hidden; whatever is showing after the start was opened by the component.
        for (int i = 0; i < rows_; ++i) {
            SceneElement& row = content->addChild("Row" + std::to_string(i));
            row.setLocalPosition({0.0f, -5.0f * static_cast<float>(i), 0.0f});
            row.addComponent<SpriteView>().setSize({20.0f, 4.0f});
            row.setActive(false);
        }
        expand = &content->addChild("expand");
        expand->setLocalPosition({3.0f, 0.0f, 1.0f});
        // The component is attached first and given its pointers afterwards, so build() has to
        // finish before scene.start().
        unlock = &holder.addComponent<UnlockResidualIncomeContent>();
        unlock->mainContent = content;
        unlock->expandTeamObj = expand;
    }
    int rows_;
    SceneElement* content = nullptr;
    SceneElement* expand = nullptr;
    UnlockResidualIncomeContent* unlock = nullptr;
};

// With nine rows the count goes 3, 5, 7, 9, and a further call must leave both the rows and the
// saved count at 9.
TEST(UnlockRows, ThreeOpenThenTwoMorePerPrestigeUntilAllAreOpen) {
    MemoryPrefStore prefs;
    Scene scene("t", Services{.prefs = &prefs});
    Column col(9);
    col.build(scene);
    scene.start();
    auto shownRows = [&] {
        int n = 0;
        // Children 0 to 8 are the rows; the expand element is child 9 and stays out of the count.
        for (int i = 0; i < 9; ++i) n += col.content->child(static_cast<std::size_t>(i))->activeSelf() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(shownRows(), 3);
    // The last open row is index 2 at y = -10, and the expand element sits 1.5 above that centre,
    // at -8.5. Its x stays as the column set it.
    EXPECT_FLOAT_EQ(col.expand->localPosition().y, -10.0f + 1.5f);
    EXPECT_EQ(col.expand->localPosition().x, 3.0f);
    EXPECT_TRUE(col.expand->activeSelf());
    col.unlock->SetupNewRowsUnlocked();
    EXPECT_EQ(shownRows(), 5);
    EXPECT_EQ(keys::AmtOfResidualIncomeRowsUnlocked.get(prefs), 5);
    col.unlock->SetupNewRowsUnlocked();
    col.unlock->SetupNewRowsUnlocked();
    EXPECT_EQ(shownRows(), 9);
    EXPECT_FALSE(col.unlock->RowsAvailableToUnlock());
    EXPECT_FALSE(col.expand->activeSelf());
    col.unlock->SetupNewRowsUnlocked();
    EXPECT_EQ(keys::AmtOfResidualIncomeRowsUnlocked.get(prefs), 9);
}

// A saved count of 1000 against four rows must open the last row and hide the expand element,
// without reaching past the children that exist.
TEST(UnlockRows, ADamagedCountOpensWhatThereIs) {
    MemoryPrefStore prefs;
    keys::AmtOfResidualIncomeRowsUnlocked.set(prefs, 1000);
    Scene scene("t", Services{.prefs = &prefs});
    Column col(4);
    col.build(scene);
    scene.start();
    EXPECT_FALSE(col.expand->activeSelf());
    EXPECT_TRUE(col.content->child(3)->activeSelf());
}

class Multiplier : public ::testing::Test {
protected:
    // Called by gtest before each test and again by relaunch(), so it sets every pointer anew for
    // the current scene. It does not start the scene.
    void SetUp() override {
        quietGameManager(*scene_);
        scene_->root().addChild("PopupsControl").addComponent<PopupsControl>();
        scene_->root().addChild("AudioManager").addComponent<AudioManager>();
        SceneElement& bar = scene_->root().addChild("TimerBar");
        bar.addComponent<TouchButton>();
        sprite_ = &bar.addComponent<SpriteView>("ui", 20);
        text_ = &bar.addChild("countdown").addComponent<TextLabel>();
        clock_ = &bar.addComponent<ClockCountDown>();
        clock_->textCountDown = text_;
        clock_->multiplierBtn = sprite_;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Integer division gives 16666 microseconds, so sixty frames move the clock 0.99996 s,
            // just short of a second.
            fake_.advanceMicros(1000000 / 60);
            scene_->frame(1.0 / 60.0);
        }
    }
    void relaunch() {
        // Only the scene is replaced; the saved end and the advanced clock carry over as they
        // would on a device. The old sprite, text and clock pointers dangle until SetUp() runs.
        scene_ = std::make_unique<Scene>("t", services_);
        SetUp();
        scene_->start();
        frames(1);
    }
    MemoryPrefStore prefs_;
    FakeClock fake_{DateTime::fromSeconds(1798761600), 0};
    Services services_{.clock = &fake_, .prefs = &prefs_};
    // Declared after the store, the clock and the services so that it is destroyed before them.
    std::unique_ptr<Scene> scene_ = std::make_unique<Scene>("t", services_);
    SpriteView* sprite_ = nullptr;
    TextLabel* text_ = nullptr;
    ClockCountDown* clock_ = nullptr;
};

TEST_F(Multiplier, ATapStartsThirtyMinutesThatOutliveARestart) {
    scene_->start();
    frames(1);
    EXPECT_EQ(text_->text(), "00:00:00");
    EXPECT_FALSE(GameManager::GM(*scene_).is2xMultiplierActive());
    scene_->root().findChild("TimerBar")->getComponent<TouchButton>()->click();
    frames(1);
    // One frame has passed since the tap, so about 1799.98 s remain and the label drops the
    // fraction.
    EXPECT_EQ(text_->text(), "00:29:59");
    EXPECT_EQ(sprite_->spriteId(), 21);
    EXPECT_TRUE(GameManager::GM(*scene_).is2xMultiplierActive());
    // A second tap while it runs changes nothing.
    const std::string end = keys::ClockEndMultiplier.get(prefs_, "");
    scene_->root().findChild("TimerBar")->getComponent<TouchButton>()->click();
    EXPECT_EQ(keys::ClockEndMultiplier.get(prefs_, ""), end);

    // Ten of the thirty minutes go by with no scene running its frames. The 21 minutes further
    // down bring the total to 31, past the end.
    fake_.advanceSeconds(600);
    relaunch();
    EXPECT_EQ(text_->text(), "00:19:59");
    EXPECT_TRUE(GameManager::GM(*scene_).is2xMultiplierActive());
    fake_.advanceSeconds(21 * 60);
    relaunch();
    EXPECT_EQ(text_->text(), "00:00:00");
    EXPECT_FALSE(GameManager::GM(*scene_).is2xMultiplierActive());
}

TEST_F(Multiplier, ThePeriodEndsWhileTheGameRuns) {
    scene_->start();
    frames(1);
    clock_->RewardedVideoWasCompleted();
    frames(1);
    fake_.advanceSeconds(30 * 60);
    // Sixty-one frames make 1.017 s of clock time, enough for a once-a-second check to come round
    // after the end has passed.
    frames(61);
    EXPECT_FALSE(GameManager::GM(*scene_).is2xMultiplierActive());
    EXPECT_EQ(sprite_->spriteId(), 20);
    EXPECT_FALSE(clock_->isScheduled("EverySecond"));
}

TEST_F(Multiplier, AClockSetBackNeverLeavesMoreThanAPeriod) {
    // An end five hours ahead is more than a tap can give, so the time left is held to one full
    // period and still reads 30:00 after two frames.
    keys::ClockEndMultiplier.writeTime(prefs_, fake_.utcNow().plusSeconds(5 * 3600));
    scene_->start();
    frames(2);
    EXPECT_EQ(text_->text(), "00:30:00");
}

}  // namespace
}  // namespace clutch
