/*
 * Builds small scenes by hand, steps them at 60 frames a second and checks what the visual effects
 * do to their elements: angle, flag, opacity, scale, or copies that come and go. Components are
 * added and their fields filled before scene_.start(), and from then on time passes only through
 * frame(). Some effects act on the element they sit on, while the bounce, the floating texts and
 * the coin burst are called with or pointed at other elements. Time moves in whole frames, so
 * timing checks allow a small margin or look shortly before and after the expected moment.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/animation_controller.h"
#include "platform/input.h"
#include "platform/memory_pref_store.h"
#include "platform/particle_effect.h"
#include "platform/random_source.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "ui/basic_animation.h"
#include "ui/coin_burst.h"
#include "ui/effects.h"
#include "ui/play_animations.h"

namespace clutch {
namespace {

class Effects : public ::testing::Test {
protected:
    void run(double seconds) {
        // Rounds to the nearest whole frame: 0.42 s is 25.2 frames and runs 25, and 0.02 s runs
        // one.
        const int n = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < n; ++i) scene_.frame(1.0 / 60.0);
    }
    MemoryPrefStore prefs_;
    RandomSource random_{7};
    InputState input_;
    // Declared last because it holds pointers to the three members above: it is built after them
    // and destroyed before them.
    Scene scene_{"t", Services{.random = &random_, .prefs = &prefs_, .input = &input_}};
};

TEST_F(Effects, RotateTurns100DegreesASecondAboutTheVerticalAxis) {
    SceneElement& coin = scene_.root().addChild("coin");
    coin.addComponent<Rotate>();
    scene_.start();
    run(2.0);
    // Two seconds at 100 degrees each; one frame turns about 1.7 degrees, so the margin is roughly
    // a frame.
    EXPECT_NEAR(coin.localEulerDeg().y, 200.0f, 2.0f);
}

TEST_F(Effects, IdleAnimationFlagHoldsFiveSecondsAfterAWholeSecondPause) {
    SceneElement& e = scene_.root().addChild("idle");
    auto& ani = e.addComponent<AnimationController>();
    e.addComponent<PlayAnimationRandomly>();
    scene_.start();
    // Measure when the flag rises and falls over a few cycles.
    std::vector<double> rises, falls;
    bool was = false;
    // A minute of frames. The longest cycle allowed below is an 11 second pause and 5 seconds of
    // flag, so three full cycles take at most 48 seconds.
    for (int i = 0; i < 60 * 60; ++i) {
        scene_.frame(1.0 / 60.0);
        const bool now = ani.getBool("playAnimation");
        if (now && !was) rises.push_back(scene_.time());
        if (!now && was) falls.push_back(scene_.time());
        was = now;
    }
    ASSERT_GE(falls.size(), 3u);
    // The flag starts down, so rises[i] comes before falls[i]. A rise still open at the end has no
    // partner, hence the loop over falls.
    for (std::size_t i = 0; i < falls.size(); ++i) EXPECT_NEAR(falls[i] - rises[i], 5.0, 0.05);
    // Starts at 1 because the first rise has no fall before it to measure from.
    for (std::size_t i = 1; i < rises.size(); ++i) {
        const double pause = rises[i] - falls[i - 1];
        EXPECT_GE(pause, -0.05);
        EXPECT_LE(pause, 11.05);
        // The pause is drawn in whole seconds; 0.05 s allows for three frames of rounding.
        EXPECT_NEAR(pause, std::round(pause), 0.05);
    }
}

TEST_F(Effects, PressFadeOnlyWhileActive) {
    SceneElement& b = scene_.root().addChild("btn");
    auto& button = b.addComponent<TouchButton>();
    auto& sprite = b.addComponent<SpriteView>();
    auto& fade = b.addComponent<ButtonFadeOnOff>();
    scene_.start();
    run(0.02);
    button.press();
    EXPECT_EQ(sprite.alphaByte(), 200);
    button.release();
    EXPECT_EQ(sprite.alphaByte(), 255);
    fade.isActive = false;
    button.press();
    // The flag is read when the press comes, so clearing it after the start is enough to keep the
    // sprite at full opacity.
    EXPECT_EQ(sprite.alphaByte(), 255);
}

TEST_F(Effects, RandomParticlesNeedAPictureButKeepRescheduling) {
    SceneElement& screen = scene_.root().addChild("screen");
    SceneElement& head = scene_.root().addChild("head");
    auto& head_sprite = head.addComponent<SpriteView>();
    SceneElement& templ = scene_.root().addChild("spark");
    templ.addComponent<ParticleEffect>().burst_count = 5;
    templ.setActive(false);
    SceneElement& e = scene_.root().addChild("player_particles");
    auto& spr = e.addComponent<ScreenPlayParticleRandomly>();
    spr.particleObj = {&templ};
    spr.screen = &screen;
    spr.playersBackOfHead = &head;
    scene_.start();
    // The head has no sprite yet, so each turn of the timer in these 30 seconds must play nothing
    // and still book the next one.
    run(30.0);
    ASSERT_EQ(spr.playersParticleObj.size(), 1u);
    EXPECT_FALSE(spr.playersParticleObj[0]->getComponent<ParticleEffect>()->isAlive());
    EXPECT_TRUE(spr.isScheduled("PlayParticleRandomly"));
    head_sprite.setSprite("heads", 3);
    spr.playersParticleObj[0]->setActive(true);
    // Called directly rather than waiting for the timer, whose delay is random.
    spr.PlayParticleRandomly();
    EXPECT_TRUE(spr.playersParticleObj[0]->getComponent<ParticleEffect>()->isPlaying());
}

TEST_F(Effects, BounceGrowsBackToTheRecordedScaleAfterItsDelay) {
    SceneElement& host = scene_.root().addChild("controller");
    auto& ba = host.addComponent<BasicAnimation>();
    SceneElement& popup = scene_.root().addChild("popup");
    popup.setLocalScale({1.0f, 1.0f, 1.0f});
    scene_.start();
    ba.SetPopupActiveBounce(popup, 0.1f);
    // Scale drops to zero at the call, not after the delay, so the popup is not seen at full size
    // while it waits.
    EXPECT_EQ(popup.localScale().x, 0.0f);
    run(0.1);
    EXPECT_LT(popup.localScale().x, 0.2f);
    // With the 0.1 s before it this makes about 0.52 s: the delay is over and the growth has
    // finished on the recorded scale.
    run(0.42);
    EXPECT_FLOAT_EQ(popup.localScale().x, 1.0f);
}

// A bounce zeroes the scale and grows back to what it recorded. One started during another must
// keep the first one's recording: taking the current scale, 0 in the first case, would leave the
// popup invisible for good.
TEST_F(Effects, ABounceStartedDuringAnotherEndsAtTheRestingScale) {
    SceneElement& host = scene_.root().addChild("controller");
    auto& ba = host.addComponent<BasicAnimation>();
    SceneElement& popup = scene_.root().addChild("popup");
    scene_.start();
    const struct {
        float first_delay;
        double reopen_after;  // seconds into the first bounce
        float second_delay;
    } cases[] = {
        {0.1f, 0.05, 0.1f},  // still waiting for its delay: scale 0
        {0.0f, 0.1, 0.0f},   // part way up: a retry right after a loss
        {0.0f, 0.35, 0.1f},  // nearly there
        {0.0f, 1.0, 0.0f},   // long done: the scale it has is its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reopen_after);
        // A resting scale other than 1, with z unlike x and y, shows a bounce that ends at a fixed
        // size. Setting it anew each time also requires a finished bounce to record afresh.
        popup.setLocalScale({0.8f, 0.8f, 1.0f});
        ba.SetPopupActiveBounce(popup, c.first_delay);
        run(c.reopen_after);
        ba.SetPopupActiveBounce(popup, c.second_delay);
        EXPECT_EQ(popup.localScale().x, 0.0f);
        run(c.second_delay + 0.45);
        EXPECT_FLOAT_EQ(popup.localScale().x, 0.8f);
        EXPECT_FLOAT_EQ(popup.localScale().y, 0.8f);
        EXPECT_FLOAT_EQ(popup.localScale().z, 1.0f);
    }
}

TEST_F(Effects, FloatingTextsAreCopiesBesideTheirTemplateForOneSecond) {
    SceneElement& arena = scene_.root().addChild("arena");
    arena.setLocalPosition({2.0f, -3.0f, 0.0f});
    // The offset and scale make a wrong parent or position visible: the template's local (4, 6)
    // lies at (2 + 4 * 0.5, -3 + 6 * 0.5) = (4, 0) in the world.
    arena.setLocalScale({0.5f, 0.5f, 1.0f});
    auto template_at = [&](const char* name) -> SceneElement& {
        SceneElement& t = arena.addChild(name);
        t.setLocalPosition({4.0f, 6.0f, 0.0f});
        t.addComponent<TextLabel>("");
        t.setActive(false);
        return t;
    };
    SceneElement& time_text = template_at("time_text");
    SceneElement& countdown = template_at("countdown");
    SceneElement& effects = scene_.root().addChild("effects");
    auto& pa = effects.addComponent<PlayAnimations>();
    pa.timeDecreaseAnimation = &time_text;
    pa.timeRemainingTextAnimation = &countdown;
    scene_.start();

    // The flag of TimeReduceMoveUpAndFadeOut decides the minus sign: 30 reads "-30" with true and
    // "30" with false.
    const struct {
        std::function<void()> play;
        const SceneElement* from;
        const char* text;
    } cases[] = {
        {[&] { pa.TimeReduceMoveUpAndFadeOut(30, true); }, &time_text, "-30"},
        {[&] { pa.TimeReduceMoveUpAndFadeOut(30, false); }, &time_text, "30"},
        {[&] { pa.TimeRemainingCountDownBattleArena(9); }, &countdown, "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::size_t before = arena.childCount();
        c.play();
        ASSERT_EQ(arena.childCount(), before + 1);
        // New children go to the end, so the old count is the index of the copy.
        const SceneElement& copy = *arena.child(before);
        EXPECT_EQ(copy.name(), c.from->name());
        EXPECT_EQ(copy.getComponent<TextLabel>()->text(), c.text);
        EXPECT_TRUE(copy.activeInHierarchy());
        // Compared before any frame runs, as the copy moves away from the template afterwards.
        EXPECT_EQ(copy.worldPosition(), c.from->worldPosition());
        // The copy has to be a sibling: under the inactive template it would never be seen.
        EXPECT_EQ(c.from->childCount(), 0u);
        EXPECT_FALSE(c.from->activeSelf());
        run(0.95);
        EXPECT_EQ(arena.childCount(), before + 1);
        run(0.1);
        EXPECT_EQ(arena.childCount(), before);
    }
}

TEST_F(Effects, ParticlePlayOnceRemovesItsElement) {
    SceneElement& e = scene_.root().addChild("burst");
    auto& p = e.addComponent<ParticleEffect>();
    p.duration_s = 0.5f;
    p.start_lifetime_multiplier = 0.5f;
    e.addComponent<ParticlePlayOnce>();
    scene_.start();
    // Half a second of emitting and half a second of particle life make one second, so the element
    // is still there at 0.9 and gone at 1.1.
    run(0.9);
    EXPECT_NE(scene_.find("burst"), nullptr);
    run(0.2);
    EXPECT_EQ(scene_.find("burst"), nullptr);
}

TEST_F(Effects, ACoinBurstIsThrownBesideItsButtonOnItsLayerAndGoesOnceItsCoinsFell) {
    SceneElement& burst_template = scene_.addTemplate("coin_burst");
    burst_template.addChild("coin0").addComponent<SpriteView>();
    burst_template.setDrawOrder(2);
    SceneElement& row = scene_.root().addChild("row");
    row.setLayer(DrawLayer::Popups);
    SceneElement& button = row.addChild("buy_button");
    button.setLocalPosition({9.0f, -1.0f, 0.0f});
    scene_.start();

    // The store's rows draw it over the popup; the income rows keep the template's order.
    const struct {
        std::optional<int> order;
        int drawn_at;
    } cases[] = {{coin_burst::kOverPopup, coin_burst::kOverPopup}, {std::nullopt, 2}};
    for (const auto& c : cases) {
        SceneElement* burst = throwCoinBurst(burst_template, button, c.order);
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->parent(), &row);
        // The burst takes the button's position within the row, with its depth replaced by kDepth.
        EXPECT_EQ(burst->localPosition(), (Vec3{9.0f, -1.0f, coin_burst::kDepth}));
        EXPECT_EQ(burst->layer(), DrawLayer::Popups);
        // The layer has to reach the coins too, since they are the sprites that get drawn.
        EXPECT_EQ(burst->child(0)->layer(), DrawLayer::Popups);
        EXPECT_EQ(burst->drawOrder(), c.drawn_at);
        EXPECT_TRUE(burst->activeInHierarchy());
    }
    // The button and the bursts of both cases, as no frame has run to remove one.
    EXPECT_EQ(row.childCount(), 3u);
    run(coin_burst::kLifetime_s + 0.1);
    EXPECT_EQ(row.childCount(), 1u);
    // A button with nowhere to put a burst throws none.
    EXPECT_EQ(throwCoinBurst(burst_template, scene_.root()), nullptr);
}

}  // namespace
}  // namespace clutch
