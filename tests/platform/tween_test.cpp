// Tweens: the eases' ends, what each step moves, and ending a tween from
// inside it or by removing its element.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/scene.h"

namespace clutch {
namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    const struct {
        const char* name;
        Ease ease;
    } cases[] = {{"Linear", Ease::Linear},
                 {"OutQuad", Ease::OutQuad},
                 {"InQuad", Ease::InQuad},
                 {"InOutQuad", Ease::InOutQuad},
                 {"OutBack", Ease::OutBack}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(applyEase(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(applyEase(c.ease, 1.0f), 1.0f);
        // Times outside the step are held at its ends.
        EXPECT_EQ(applyEase(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(applyEase(c.ease, 1.5f), 1.0f);
    }
}

struct TweenFixture : ::testing::Test {
    InputState input;
    Scene scene{"test", Services{.input = &input}};
    SceneElement& target = scene.root().addChild("target");

    void SetUp() override { scene.start(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kFrame);
    }
};

// Each kind of step reaches its end value exactly and leaves the rest of the
// element as it found it. Every case starts on an element of its own, placed
// off the defaults, so no case leans on what another left behind.
TEST_F(TweenFixture, EachStepReachesItsEndValue) {
    const struct {
        const char* what;
        std::function<void(SceneElement&)> place;
        std::function<void(TweenSequence&)> add;
        std::function<void(const SceneElement&)> expect;
    } cases[] = {
        {"move", [](SceneElement& e) { e.setLocalScale({2.0f, 2.0f, 1.0f}); },
         [](TweenSequence& s) { s.move({2.0f, 3.0f, 0.0f}, 0.2); },
         [](const SceneElement& e) {
             EXPECT_EQ(e.localPosition(), (Vec3{2.0f, 3.0f, 0.0f}));
             EXPECT_EQ(e.localScale(), (Vec3{2.0f, 2.0f, 1.0f}));
         }},
        {"moveHeight", [](SceneElement& e) { e.setLocalPosition({2.0f, 3.0f, 5.0f}); },
         [](TweenSequence& s) { s.moveHeight(-4.0f, 0.2); },
         [](const SceneElement& e) { EXPECT_EQ(e.localPosition(), (Vec3{2.0f, -4.0f, 5.0f})); }},
        {"moveWorld", [](SceneElement& e) { e.parent()->setLocalPosition({10.0f, 0.0f, 0.0f}); },
         [](TweenSequence& s) { s.moveWorld({1.0f, 1.0f, 0.0f}, 0.2); },
         [](const SceneElement& e) {
             EXPECT_EQ(e.worldPosition(), (Vec3{1.0f, 1.0f, 0.0f}));
             EXPECT_EQ(e.localPosition(), (Vec3{-9.0f, 1.0f, 0.0f}));
         }},
        {"rotate", [](SceneElement& e) { e.setLocalPosition({2.0f, 3.0f, 0.0f}); },
         [](TweenSequence& s) { s.rotate(90.0f, 0.2); },
         [](const SceneElement& e) {
             EXPECT_EQ(e.localRotationDeg(), 90.0f);
             EXPECT_EQ(e.localPosition(), (Vec3{2.0f, 3.0f, 0.0f}));
         }},
        {"scale", [](SceneElement& e) { e.setLocalRotationDeg(30.0f); },
         [](TweenSequence& s) { s.scale({2.0f, 2.0f, 1.0f}, 0.2); },
         [](const SceneElement& e) {
             EXPECT_EQ(e.localScale(), (Vec3{2.0f, 2.0f, 1.0f}));
             EXPECT_EQ(e.localRotationDeg(), 30.0f);
         }},
        {"scaleX", [](SceneElement& e) { e.setLocalScale({3.0f, 2.0f, 1.0f}); },
         [](TweenSequence& s) { s.scaleX(0.5f, 0.2).ease(Ease::OutBack); },
         [](const SceneElement& e) { EXPECT_EQ(e.localScale(), (Vec3{0.5f, 2.0f, 1.0f})); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneElement& holder = scene.root().addChild(std::string(c.what) + "_holder");
        SceneElement& element = holder.addChild(c.what);
        c.place(element);
        TweenSequence seq;
        c.add(seq);
        const TweenId id = scene.tweens().run(element, std::move(seq));
        frames(6);
        EXPECT_TRUE(scene.tweens().isRunning(id)) << "ends after 0.2 s, not before";
        frames(7);
        EXPECT_FALSE(scene.tweens().isRunning(id));
        c.expect(element);
    }
}

TEST_F(TweenFixture, AColorStepReachesItsEndValue) {
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    TweenSequence seq;
    seq.color([&tint] { return tint; }, [&tint](Color c) { tint = c; }, Color{0.0f, 0.5f, 1.0f, 0.0f}, 0.2);
    const TweenId id = scene.tweens().run(target, std::move(seq));
    frames(6);
    EXPECT_TRUE(scene.tweens().isRunning(id)) << "ends after 0.2 s, not before";
    EXPECT_NE(tint, (Color{1.0f, 1.0f, 1.0f, 1.0f})) << "on its way";
    frames(7);
    EXPECT_FALSE(scene.tweens().isRunning(id));
    EXPECT_EQ(tint, (Color{0.0f, 0.5f, 1.0f, 0.0f}));
}

TEST_F(TweenFixture, RemovingTheElementEndsItsTweens) {
    SceneElement& doomed = target.addChild("doomed");
    bool completed = false;
    TweenSequence seq;
    seq.move({5.0f, 0.0f, 0.0f}, 1.0).onComplete([&completed] { completed = true; });
    const TweenId id = scene.tweens().run(doomed, std::move(seq));
    TweenSequence other;
    other.move({1.0f, 0.0f, 0.0f}, 1.0);
    const TweenId kept = scene.tweens().run(target, std::move(other));
    frames(3);
    doomed.remove();
    frames(1);
    EXPECT_FALSE(scene.tweens().isRunning(id));
    EXPECT_TRUE(scene.tweens().isRunning(kept));
    frames(70);
    EXPECT_FALSE(completed);
}

// A tween that ends itself from a call step stops there: the steps after it
// do not run, even those that take no time, and neither does its completion.
TEST_F(TweenFixture, ATweenMayEndItselfFromItsOwnCallback) {
    bool completed = false;
    TweenId id = 0;
    TweenSequence seq;
    seq.move({1.0f, 0.0f, 0.0f}, 0.1)
        .call([&] { scene.tweens().kill(id); })
        .move({9.0f, 0.0f, 0.0f}, 0.0)
        .onComplete([&completed] { completed = true; });
    id = scene.tweens().run(target, std::move(seq));
    frames(10);
    EXPECT_FALSE(scene.tweens().isRunning(id));
    EXPECT_EQ(target.localPosition(), (Vec3{1.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(completed);
    EXPECT_EQ(scene.tweens().runningCount(), 0u);
}

// A tween started from another's callback runs from the next frame, counts
// as running at once, and may be ended before it has begun.
TEST_F(TweenFixture, ATweenStartedFromACallbackRunsFromTheNextFrame) {
    SceneElement& other = target.addChild("other");
    TweenId started = 0;
    TweenId ended = 0;
    TweenSequence seq;
    seq.call([&] {
        started = scene.tweens().run(other, TweenSequence().move({6.0f, 0.0f, 0.0f}, 6 * kFrame).ease(Ease::Linear));
        ended = scene.tweens().run(other, TweenSequence().rotate(90.0f, kFrame));
        EXPECT_TRUE(scene.tweens().isRunning(started));
        scene.tweens().kill(ended);
    });
    scene.tweens().run(target, std::move(seq));
    frames(1);
    EXPECT_TRUE(scene.tweens().isRunning(started));
    EXPECT_FALSE(scene.tweens().isRunning(ended));
    EXPECT_EQ(scene.tweens().runningCount(), 1u);
    EXPECT_EQ(other.localPosition(), (Vec3{}));
    frames(1);
    EXPECT_NEAR(other.localPosition().x, 1.0f, 1e-4);
    frames(5);
    EXPECT_EQ(other.localPosition(), (Vec3{6.0f, 0.0f, 0.0f}));
    EXPECT_EQ(other.localRotationDeg(), 0.0f);
    EXPECT_EQ(scene.tweens().runningCount(), 0u);
}

// Removing the tween's own element from its callback ends it the same way.
TEST_F(TweenFixture, ACallbackThatRemovesItsElementEndsTheTween) {
    SceneElement& doomed = target.addChild("doomed");
    int calls = 0;
    TweenSequence seq;
    seq.call([&] {
           ++calls;
           scene.tweens().killFor(&doomed);
           doomed.remove();
       })
        .call([&] { ++calls; });
    const TweenId id = scene.tweens().run(doomed, std::move(seq));
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scene.tweens().isRunning(id));
}

}  // namespace
}  // namespace clutch
