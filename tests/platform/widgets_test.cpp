// Screen-piece models: rich text, sprites, bars, scrolling, particles,
// animation states and bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/animation_controller.h"
#include "platform/log.h"
#include "platform/particle_effect.h"
#include "platform/physics_body.h"
#include "platform/progress_bar.h"
#include "platform/random_source.h"
#include "platform/scene.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"

namespace clutch {
namespace {

// Comparisons with NaN are false, so a clamp made of plain comparisons can let it through. The
// tests below pass it in wherever a range is enforced on a float.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// --- TextLabel ---

struct RichCase {
    const char* what;
    const char* text;
    // Not the length of plain: a sprite takes one place in the layout but adds no text. "Buy
    // <sprite> now" counts 9, while its plain text has 8 characters.
    int count;
    const char* plain;
};

// Characters are code points, not bytes: the trophy takes four bytes and counts one. A tag that is
// not fully understood stays as text and each of its characters counts, so "<b>x</b>" gives 8.
// Bytes that form no valid character count one each: "ab" and the first two bytes of a three-byte
// sequence give 4.
TEST(TextLabel, CountsLaidOutCharactersAndStripsOnlyKnownTags) {
    const RichCase cases[] = {
        {"plain ascii", "Hello", 5, "Hello"},
        {"multibyte utf-8", "Ünïcødé €5 🏆", 12, "Ünïcødé €5 🏆"},
        {"hex colour", "<color=#FF0000>Red</color> text", 8, "Red text"},
        {"hex colour with alpha", "<color=#00ff0080>ok</color>", 2, "ok"},
        {"named colour", "<color=Yellow>Gold</color>", 4, "Gold"},
        {"sprite counts one", "Buy <sprite=\"icons\" index=3> now", 9, "Buy  now"},
        {"nested colours", "<color=red>a<color=#0000FF>b</color>c</color>", 3, "abc"},
        {"unclosed colour runs to the end", "<color=red>abc", 3, "abc"},
        {"unknown tag is literal", "<b>x</b>", 8, "<b>x</b>"},
        {"bad hex is literal", "<color=#GG0000>x", 16, "<color=#GG0000>x"},
        {"unknown colour name is literal", "<color=teal>x", 13, "<color=teal>x"},
        {"sprite without index is literal", "<sprite=\"icons\">", 16, "<sprite=\"icons\">"},
        {"sprite with empty set is literal", "<sprite=\"\" index=1>", 19, "<sprite=\"\" index=1>"},
        {"stray close is literal", "x</color>", 9, "x</color>"},
        {"lone bracket", "<3 Ana", 6, "<3 Ana"},
        {"bracket before a tag", "<<color=red>x</color>", 2, "<x"},
        {"broken utf-8 byte counts one", "a\xFFz", 3, "a\xFFz"},
        {"truncated utf-8 sequence", "ab\xE2\x82", 4, "ab\xE2\x82"},
    };
    for (const RichCase& c : cases) {
        TextLabel label(c.text);
        EXPECT_EQ(label.characterCount(), c.count) << c.what;
        EXPECT_EQ(label.visibleText(), c.plain) << c.what;
    }
    // The texts with broken UTF-8 were logged. Taking the lines here keeps them out of a later
    // test.
    Log::takeNew();
}

TEST(TextLabel, RunsCarryTagColoursSpritesAndTheLabelsAlpha) {
    TextLabel label("<color=red>a<color=#0000FF>b</color>c</color>d<sprite=\"ui\" index=7>");
    Color base = Color::fromBytes(10, 20, 30, 128);
    label.setColor(base);
    const auto runs = label.runs();
    // The five runs are a, b, c, d and the sprite: each change of colour starts a new run, and a
    // sprite is a run of its own.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_EQ(Color::toByte(runs[0].color.r), 255);
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_EQ(Color::toByte(runs[1].color.b), 255);
    EXPECT_EQ(runs[2].text, "c");  // back to the outer colour
    EXPECT_EQ(Color::toByte(runs[2].color.r), 255);
    // Tagged text fades with the label.
    EXPECT_EQ(runs[1].color.alphaByte(), 128);
    EXPECT_EQ(runs[3].text, "d");
    // Text outside a tag has exactly the label's colour, alpha included.
    EXPECT_EQ(runs[3].color, base);
    EXPECT_EQ(runs[4].kind, TextRun::Kind::Sprite);
    EXPECT_EQ(runs[4].sprite_set, "ui");
    EXPECT_EQ(runs[4].sprite_index, 7);
    EXPECT_EQ(runs[4].color.alphaByte(), 128);
}

TEST(TextLabel, VisibleLimitCutsOnCharactersNotBytes) {
    TextLabel label("<color=red>Héllo</color> <sprite=\"ui\" index=1>!");
    // Five letters, the space, the sprite and "!" make 8. Limits 6 and 7 therefore show the same
    // text, since the seventh character is the sprite.
    ASSERT_EQ(label.characterCount(), 8);
    const struct {
        int limit;
        // "Hé" is three bytes long, so a limit of 2 that cut on bytes would split the é.
        const char* text;
    } cases[] = {{0, ""}, {2, "Hé"}, {5, "Héllo"}, {7, "Héllo "}, {8, "Héllo !"}, {99, "Héllo !"}, {-1, "Héllo !"}};
    for (const auto& c : cases) {
        label.setVisibleCharacterLimit(c.limit);
        EXPECT_EQ(label.visibleText(), c.text) << "limit " << c.limit;
    }
    label.setVisibleCharacterLimit(-7);
    // Every negative limit means no limit and is stored as -1.
    EXPECT_EQ(label.visibleCharacterLimit(), -1);

    label.setVisibleCharacterLimit(7);
    const auto runs = label.visibleRuns();
    // The red word, the space and the sprite; the space is a run of its own because it lies
    // outside the colour tag. The "!" is the eighth character and is cut.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs.back().kind, TextRun::Kind::Sprite);
    label.setVisibleCharacterLimit(2);
    ASSERT_EQ(label.visibleRuns().size(), 1u);
    EXPECT_EQ(label.visibleRuns()[0].characters, 2);
}

TEST(TextLabel, WhatIsDrawnKeepsTheWholeTextWithTheHiddenPartTransparent) {
    TextLabel label("<color=red>Héllo</color> <sprite=\"ui\" index=1>!");
    // An opaque label, so that a run with zero alpha below can only be one hidden by the limit.
    label.setColor(Color::white());
    const struct {
        int limit;
        std::vector<std::string> texts;  // every drawn run, sprites as ""
        std::vector<bool> shown;
    } cases[] = {
        {-1, {"Héllo", " ", "", "!"}, {true, true, true, true}},
        {0, {"Héllo", " ", "", "!"}, {false, false, false, false}},
        {2, {"Hé", "llo", " ", "", "!"}, {true, false, false, false, false}},
        {6, {"Héllo", " ", "", "!"}, {true, true, false, false}},
        {7, {"Héllo", " ", "", "!"}, {true, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        label.setVisibleCharacterLimit(c.limit);
        const auto runs = label.drawnRuns();
        ASSERT_EQ(runs.size(), c.texts.size());
        int characters = 0;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.texts[i]) << i;
            EXPECT_EQ(runs[i].color.a > 0.0f, c.shown[i]) << i;
            characters += runs[i].characters;
        }
        // Hidden characters still take part in the layout, so text does not shift while it is
        // being revealed.
        EXPECT_EQ(characters, label.characterCount()) << "the layout counts every character";
    }
}

// Setting a text again, as screens do every second, keeps what it shows;
// a text with a bad byte is reported each time it is set.
TEST(TextLabel, TheSameTextSetAgainShowsTheSameAndABadOneIsReportedEachTime) {
    // Drops lines left by earlier tests, because the count below must cover this test alone.
    Log::takeNew();
    TextLabel label("<color=red>12</color>s");
    label.setVisibleCharacterLimit(2);
    label.setText("<color=red>12</color>s");
    EXPECT_EQ(label.characterCount(), 3);
    EXPECT_EQ(label.visibleText(), "12");
    label.setText("a\xFFz");
    label.setText("a\xFFz");
    // One line for each of the two calls, although the second sets the same text. Skipping the
    // work for an unchanged text must not skip the report.
    EXPECT_EQ(Log::takeNew().size(), 2u);
    // The limit of 2 set above survives setText.
    EXPECT_EQ(label.visibleText(), "a\xFF");
    label.setText("<color=red>12</color>s");
    // runs() ignores the limit: the red "12" and the plain "s" are both there, though only two
    // characters are visible.
    EXPECT_EQ(label.runs().size(), 2u);
    EXPECT_EQ(Color::toByte(label.runs()[0].color.r), 255);
}

// --- SpriteView and ProgressBar ---

TEST(SpriteView, AlphaByteFromFloatsAndBytes) {
    const struct {
        float alpha;
        int byte;
    } floats[] = {{0.0f, 0}, {0.5f, 128}, {1.0f, 255}, {1.7f, 255}, {-0.2f, 0}, {kNaN, 0}};
    SpriteView view("cars", 3);
    for (const auto& c : floats) {
        view.setColor({1.0f, 1.0f, 1.0f, c.alpha});
        EXPECT_EQ(view.alphaByte(), c.byte) << c.alpha;
    }
    view.setColorBytes(10, 20, 30, 77);
    EXPECT_EQ(view.alphaByte(), 77);
    EXPECT_EQ(view.colorBytes(), (std::array<int, 4>{10, 20, 30, 77}));
    Log::takeNew();
    view.setColorBytes(300, -5, 0, 999);
    EXPECT_EQ(view.colorBytes(), (std::array<int, 4>{255, 0, 0, 255}));
    const auto lines = Log::takeNew();  // the caller bug is reported
    ASSERT_EQ(lines.size(), 1u);
    // The line shows the values as they were passed in, not the clamped ones, so the caller's
    // mistake can be found.
    EXPECT_NE(lines[0].find("(300, -5, 0, 999)"), std::string::npos);
}

TEST(ProgressBar, ValueIsClampedAndDirectionPlacesTheFill) {
    const struct {
        // Both infinities of input need an answer: positive infinity is held at 1, while NaN,
        // which has no nearest end, becomes empty.
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {kNaN, 0.0f}, {std::numeric_limits<float>::infinity(), 1.0f}};
    ProgressBar bar;
    for (const auto& c : cases) {
        bar.setValue(c.in);
        EXPECT_EQ(bar.fill(), c.out) << c.in;
    }
    bar.setValue(0.25f);
    bar.setDirection(FillDirection::RightToLeft);
    // The fill is a rectangle from its low corner to its high one. A quarter filled from the right
    // covers x from 0.75 to 1. The case below shows that y grows upward, as a quarter filled from
    // the top covers y from 0.75 to 1.
    EXPECT_EQ(bar.fillArea(), (UnitRect{{0.75f, 0.0f}, {1.0f, 1.0f}}));
    bar.setDirection(FillDirection::TopToBottom);
    EXPECT_EQ(bar.fillArea(), (UnitRect{{0.0f, 0.75f}, {1.0f, 1.0f}}));
}

// --- components in a running scene ---

struct SceneBits : ::testing::Test {
    RandomSource random{42};
    // Holds no random source, and the particle test depends on that: its particles then go
    // straight up.
    Services services{};
    std::unique_ptr<Scene> scene = std::make_unique<Scene>("widgets", services);
    void frames(int n, double dt) {
        for (int i = 0; i < n; ++i) scene->frame(dt);
    }
};

TEST_F(SceneBits, ScrollAreaClampsMovesItsContentAndTheCopyMovesItsOwn) {
    auto& list = scene->root().addChild("list");
    auto& content = list.addChild("content");
    // A start other than zero shows that scrolling adds to the content's own position: at offset
    // 15 it stands at 3 + 15 = 18.
    content.setLocalPosition({0, 3, 0});
    // The content reaches 30 units down.
    content.addChild("last").setLocalPosition({0, -30, 0});
    // A content height of 30 in a view of 10 leaves 20 to scroll.
    ScrollArea& area = list.addComponent<ScrollArea>(30.0f, 10.0f);
    area.setContent(&content);
    scene->start();

    EXPECT_EQ(area.maxOffset(), 20.0f);
    EXPECT_EQ(area.normalizedPosition(), 1.0f);  // starts at the top
    area.scrollTo(-5.0f);
    EXPECT_EQ(area.offset(), 0.0f);
    area.scrollTo(50.0f);
    EXPECT_EQ(area.offset(), 20.0f);
    EXPECT_EQ(area.normalizedPosition(), 0.0f);
    area.scrollBy(-5.0f);
    EXPECT_EQ(area.offset(), 15.0f);
    // Runs from 1 at the top to 0 at the bottom: 1 - 15/20 = 0.25.
    EXPECT_EQ(area.normalizedPosition(), 0.25f);
    EXPECT_EQ(content.localPosition().y, 18.0f);
    area.setContentHeight(12.0f);  // shrinking pulls the offset back in range
    EXPECT_EQ(area.offset(), 2.0f);
    EXPECT_EQ(content.localPosition().y, 5.0f);
    area.setContentHeight(4.0f);  // fits: nothing to scroll
    EXPECT_EQ(area.maxOffset(), 0.0f);
    // With nothing to scroll, the position is reported as the top instead of dividing by a range
    // of zero.
    EXPECT_EQ(area.normalizedPosition(), 1.0f);
    area.scrollTo(kNaN);
    EXPECT_EQ(area.offset(), 0.0f);

    area.setContentHeight(30.0f);
    area.scrollTo(4.0f);
    // Cloned while scrolled by 4, with the content at 7. The copy must still know the unscrolled
    // start of 3: at offset 10 its content belongs at 13, not at 17.
    SceneElement& copy = list.clone();
    ScrollArea* copied = copy.getComponent<ScrollArea>();
    ASSERT_NE(copied, nullptr);
    // The copied area has to point at its own child. If it kept the original pointer, scrolling
    // the copy would move the original's rows.
    ASSERT_EQ(copied->content(), copy.findChild("content"));
    copied->scrollTo(10.0f);
    EXPECT_EQ(copy.findChild("content")->localPosition().y, 13.0f);
    EXPECT_EQ(content.localPosition().y, 7.0f);  // the original's content stays
}

TEST_F(SceneBits, ScrollAreaMeasuresShownRowsDownToTheLowestEdge) {
    auto& list = scene->root().addChild("list");
    // The height is measured in the list's own units, so this scale must not show in the result:
    // 5, not 10.
    list.setLocalScale({2, 2, 1});
    auto& content = list.addChild("content");
    for (int i = 0; i < 3; ++i) {
        auto& row = content.addChild("row");
        row.setLocalPosition({0, -1.5f * static_cast<float>(i + 1), 0});
        row.addComponent<SpriteView>("ui", 1).setSize({4, 1});
    }
    auto& hidden = content.addChild("hidden");
    hidden.setLocalPosition({0, -40, 0});
    // Without this the row at -40 would decide the height.
    hidden.setActive(false);
    ScrollArea& area = list.addComponent<ScrollArea>();
    EXPECT_EQ(area.measureContentHeight(), 0.0f);  // no content yet
    area.setContent(&content);
    // Lowest row at -4.5, its sprite half a unit lower; the hidden row is skipped.
    EXPECT_FLOAT_EQ(area.measureContentHeight(), 5.0f);
}

TEST_F(SceneBits, ScrollAreaStopsWhenItsLastShownEntryIsInView) {
    auto& list = scene->root().addChild("list");
    auto& content = list.addChild("content");
    std::vector<SceneElement*> rows;
    for (int i = 0; i < 5; ++i) {
        auto& row = content.addChild("row");
        // Row i is 5 high and centred at -5i - 2.5, so it covers -5i down to -5i - 5, and the five
        // rows fill 25 units without gaps.
        row.setLocalPosition({0, -5.0f * static_cast<float>(i) - 2.5f, 0});
        row.addComponent<SpriteView>("ui", 1).setSize({4, 5});
        rows.push_back(&row);
    }
    ScrollArea& area = list.addComponent<ScrollArea>(100.0f, 10.0f);
    area.setContent(&content);
    scene->start();
    // The scroll range is the smaller of the stated height and the height of the shown rows, less
    // the view's 10, and not below 0. Five rows with 100 stated give 25 - 10 = 15, three rows give
    // 15 - 10 = 5, and five rows with 12 stated give 12 - 10 = 2.
    const struct {
        int shown_rows;
        float content_height;
        float max_offset;
    } cases[] = {
        {5, 100.0f, 15.0f},  // said to be far longer than its 25 units
        {3, 100.0f, 5.0f},   // hidden rows take no room
        {5, 12.0f, 2.0f},    // said to be shorter: that holds
        {1, 100.0f, 0.0f},   // fits the view
        {0, 100.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown_rows);
        // Rows are switched before the range is read, because hiding one changes the measured
        // height without any call on the area.
        for (int i = 0; i < 5; ++i) rows[static_cast<std::size_t>(i)]->setActive(i < c.shown_rows);
        area.setContentHeight(c.content_height);
        EXPECT_FLOAT_EQ(area.maxOffset(), c.max_offset);
        // Neither a drag nor a fling takes it further.
        area.scrollTo(0.0f);
        area.beginDrag(0.0f);
        // Far beyond any range in the table, so the drag itself has to stop at the end; the frames
        // after endDrag then check the fling.
        area.dragTo(500.0f);
        scene->frame(1.0 / 60.0);
        area.endDrag();
        frames(30, 1.0 / 60.0);
        EXPECT_FLOAT_EQ(area.offset(), c.max_offset);
    }
}

TEST_F(SceneBits, ScrollAreaFlingKeepsGoingThenStops) {
    ScrollArea& area = scene->root().addChild("list").addComponent<ScrollArea>(100.0f, 10.0f);
    scene->start();
    area.beginDrag(0.0f);
    for (int i = 1; i <= 5; ++i) {
        area.dragTo(0.1f * static_cast<float>(i));  // finger up: 6 units/s
        // A frame after each move gives the area the time it needs to turn the distance dragged
        // into a speed.
        scene->frame(1.0 / 60.0);
    }
    area.endDrag();
    const float released_at = area.offset();
    EXPECT_GT(area.velocity(), 1.0f);
    // Ten seconds for the fling to come to rest. The check below is for exactly zero, so a speed
    // that is merely small fails.
    frames(600, 1.0 / 60.0);
    EXPECT_GT(area.offset(), released_at + 1.0f);
    EXPECT_EQ(area.velocity(), 0.0f);
    // A dragged-off end does not fling past it.
    area.beginDrag(0.0f);
    area.dragTo(500.0f);
    scene->frame(1.0 / 60.0);
    area.endDrag();
    frames(10, 1.0 / 60.0);
    EXPECT_EQ(area.offset(), area.maxOffset());
    EXPECT_EQ(area.velocity(), 0.0f);
}

TEST_F(SceneBits, AnimationTriggersAreUsedOnceAndTransitionsFollowTheTable) {
    auto& car = scene->root().addChild("car");
    AnimationController& anim = car.addComponent<AnimationController>();
    anim.addClip("idle", 1.0f, true);
    anim.addClip("drive", 1.0f, true);
    anim.addClip("boost", 0.5f, false);
    anim.addClip("wave", 1.0f, false);
    // The order of these calls matters: when several rules hold in one frame, the one added first
    // is taken.
    anim.addTransition("idle", "drive", "driving");
    anim.addTransition(AnimationController::kAnyState, "boost", "boost");
    anim.addTransition("boost", "idle", AnimationController::kWhenFinished);
    anim.addTransition("idle", "wave", "wave");
    scene->start();
    constexpr double kStep = 0.125;  // exact in binary: clip times land on the ends

    EXPECT_EQ(anim.currentClip(), "idle");  // the first clip is the entry state
    scene->frame(kStep);
    EXPECT_EQ(anim.currentClip(), "idle");
    anim.setBool("driving", true);
    scene->frame(kStep);
    EXPECT_EQ(anim.currentClip(), "drive");
    // The new clip starts at 0 in the frame that enters it; that frame's time is not added to it.
    EXPECT_EQ(anim.clipTime(), 0.0f);

    anim.setTrigger("boost");
    // A trigger stays set until a transition uses it or consumeTrigger takes it.
    anim.setTrigger("wave");  // no rule from "drive" uses it: it waits
    scene->frame(kStep);
    EXPECT_EQ(anim.currentClip(), "boost");
    EXPECT_FALSE(anim.isTriggerSet("boost"));  // used up by the transition
    EXPECT_TRUE(anim.isTriggerSet("wave"));

    frames(3, kStep);
    EXPECT_EQ(anim.currentClip(), "boost");
    EXPECT_FALSE(anim.isFinished());
    // "boost" was entered at time 0, so three steps make 0.375 s of its 0.5 s.
    EXPECT_EQ(anim.normalizedTime(), 0.75f);
    scene->frame(kStep);  // reaches its end and goes back
    EXPECT_EQ(anim.currentClip(), "idle");
    // From idle both rules hold; the first added wins, one per frame.
    scene->frame(kStep);
    // "driving" has been true all along, and its rule was added before the one for "wave".
    EXPECT_EQ(anim.currentClip(), "drive");
    // "wave" lost to "drive" in the last frame and was not used up, so it can be taken here, once.
    EXPECT_TRUE(anim.consumeTrigger("wave"));
    EXPECT_FALSE(anim.consumeTrigger("wave"));

    // A name keeps its kind.
    Log::takeNew();
    anim.setBool("boost", true);
    // "boost" is already known as a trigger, so setBool changes nothing, and the log line names
    // both the parameter and the element's path.
    EXPECT_FALSE(anim.getBool("boost"));
    const auto lines = Log::takeNew();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"boost\" is a trigger"), std::string::npos);
    EXPECT_NE(lines[0].find("root/car"), std::string::npos);
    EXPECT_FALSE(anim.play("missing"));
    // Asking for an unknown clip returns false and leaves the current one playing.
    EXPECT_EQ(anim.currentClip(), "drive");
}

TEST_F(SceneBits, ParticlesBurstEmitAtRateLoopAndDie) {
    auto& fx = scene->root().addChild("fx");
    ParticleEffect& once = fx.addComponent<ParticleEffect>();
    once.burst_count = 4;
    once.emission_rate = 0.0f;
    once.duration_s = 0.5f;
    // An equal minimum and maximum leave no spread, so lifetimes and speeds are exact without a
    // random source.
    once.lifetime_min_s = once.lifetime_max_s = 1.0f;
    once.speed_min = once.speed_max = 2.0f;
    ParticleEffect& loop = scene->root().addChild("loop").addComponent<ParticleEffect>();
    loop.looping = true;
    loop.burst_count = 3;
    loop.emission_rate = 4.0f;
    loop.duration_s = 0.5f;
    loop.lifetime_min_s = loop.lifetime_max_s = 10.0f;
    scene->start();
    constexpr double kStep = 0.25;

    once.play();
    loop.play();
    // The burst comes out inside play(), before any frame has run.
    EXPECT_EQ(once.aliveCount(), 4);
    frames(2, kStep);
    EXPECT_FALSE(once.isPlaying());  // one cycle, then the emitter rests
    // The emitter stops after 0.5 s, but its particles live for 1 s, so all four are still there.
    EXPECT_EQ(once.aliveCount(), 4);
    // No random source: straight up at the set speed.
    EXPECT_EQ(once.particles()[0].position.y, 1.0f);
    EXPECT_EQ(once.particles()[0].velocity.x, 0.0f);
    // Looping: a burst at each start plus one per frame from the rate.
    EXPECT_EQ(loop.aliveCount(), 3 + 2 + 3);
    frames(2, kStep);
    // One second has passed, and a particle is gone when its age reaches its lifetime.
    EXPECT_EQ(once.aliveCount(), 0);
    EXPECT_FALSE(once.isAlive());
    // Bursts at 0, 0.5 and 1 s give 9, and four frames of the rate give 4: 13 in all.
    EXPECT_EQ(loop.aliveCount(), 3 + 4 + 3 + 3);
    loop.max_particles = 15;
    frames(4, kStep);
    // Four more frames would add 4 from the rate and 6 from two bursts, 23 in all. The particles
    // live 10 s, so it is the cap that holds the count at 15.
    EXPECT_EQ(loop.aliveCount(), 15);
    // With true, the living particles are removed as well, not only the emission ended.
    loop.stop(true);
    EXPECT_EQ(loop.aliveCount(), 0);
}

TEST(ParticleEffect, SameSeedSameParticles) {
    auto run = [](std::uint64_t seed) {
        // Declared before the scene, which holds a pointer to it, so it is destroyed after the
        // scene.
        RandomSource random{seed};
        Scene scene("fx", Services{.random = &random});
        ParticleEffect& fx = scene.root().addChild("fx").addComponent<ParticleEffect>();
        fx.burst_count = 20;
        fx.speed_min = 1.0f;
        fx.speed_max = 3.0f;
        scene.start();
        fx.play();
        scene.frame(0.1);
        std::vector<float> xs;
        for (const Particle& p : fx.particles()) xs.push_back(p.position.x);
        return xs;
    };
    const auto a = run(7);
    // Exact equality of floats is meant: the same seed has to give the same draws in the same
    // order.
    EXPECT_EQ(a, run(7));
    EXPECT_NE(a, run(8));
    ASSERT_GE(a.size(), 2u);
    EXPECT_NE(a[0], a[1]);  // the spread is used
}

TEST_F(SceneBits, BodyFallsByGravityScaleInFixedSteps) {
    // Semi-implicit Euler from rest: after n steps of h, v = g*n*h and
    // y = g*h^2*n(n+1)/2 (a touch more than g*t^2/2).
    const float g = PhysicsBody::kGravity;
    const float h = static_cast<float>(Scene::kPhysicsStep_s);
    const int n = 50;
    // With h of 1/50 s, 50 steps make one second, and h * h * n * (n + 1) / 2 is 0.0004 * 1275 =
    // 0.51, where the continuous formula has 0.5. The difference is far above the tolerance below,
    // so the order of the updates is tested too.
    const float fall = g * h * h * n * (n + 1) / 2.0f;
    const float scales[] = {0.0f, 1.0f, 2.0f};
    std::vector<std::pair<float, PhysicsBody*>> bodies;
    for (float s : scales) {
        auto& e = scene->root().addChild("ball");
        e.setLocalPosition({1.0f, 10.0f, 0.0f});
        PhysicsBody& b = e.addComponent<PhysicsBody>();
        b.setGravityScale(s);
        bodies.emplace_back(s, &b);
    }
    scene->start();
    // Passing the step itself as the frame time keeps frames and physics steps in line, so n
    // frames are exactly n steps.
    frames(n, Scene::kPhysicsStep_s);  // one step a frame
    for (auto [s, b] : bodies) {
        EXPECT_NEAR(b->velocity().y, g * s * n * h, 1e-3) << s;
        EXPECT_NEAR(b->element().localPosition().y, 10.0f + fall * s, 1e-3) << s;
        EXPECT_EQ(b->element().localPosition().x, 1.0f);
    }
}

TEST_F(SceneBits, ForceLastsOneStepImpulseActsAtOnceAndBadMassIsRefused) {
    PhysicsBody& b = scene->root().addChild("puck").addComponent<PhysicsBody>(2.0f);
    b.setGravityScale(0.0f);
    scene->start();
    b.addForce({10.0f, 0.0f});
    frames(2, 1.0 / 30.0);  // two frames of 1/30 s hold three steps of 1/50 s
    // Force over mass times one step: 10 / 2 * 0.02 = 0.1. If the force stayed on for all three
    // steps, the speed would be 0.3.
    EXPECT_NEAR(b.velocity().x, 10.0f / 2.0f * 0.02f, 1e-6);
    b.addImpulse({1.0f, 0.0f});
    // No frame runs in between: the impulse adds 1 / 2 = 0.5 to the speed at once.
    EXPECT_NEAR(b.velocity().x, 0.1f + 0.5f, 1e-6);
    b.setMass(0.0f);
    b.setMass(kNaN);
    // Zero and NaN are both refused, and the mass of 2 given at the start stays.
    EXPECT_EQ(b.mass(), 2.0f);
    b.setDrag(1000.0f);  // a huge drag stops the body, never reverses it
    frames(1, 1.0 / 50.0);
    EXPECT_EQ(b.velocity().x, 0.0f);
    Log::takeNew();
}

}  // namespace
}  // namespace clutch

// The fast writer and the JSON object say the same for a real frame.
#include "platform/draw_list.h"
#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "scene/main_scene.h"

namespace clutch {
namespace {

// Walks two JSON values side by side, adding to where on the way down, so a failure names the
// exact place, such as draw[3].kind. It returns void because ASSERT macros need that; a failed
// ASSERT ends only the current call, and the caller goes on with its next item.
void expectSame(const nlohmann::json& a, const nlohmann::json& b, const std::string& where) {
    // Comes before the type check because the library has separate types for integers and floats:
    // a 10 read from text is an integer, while the object may hold 10.0. The tolerance lets the
    // text carry fewer digits.
    if (a.is_number() && b.is_number()) {
        EXPECT_NEAR(a.get<double>(), b.get<double>(), 0.01) << where;
        return;
    }
    ASSERT_EQ(a.type(), b.type()) << where;
    if (a.is_object()) {
        // Equal sizes, together with each key of a being found in b, mean that both hold the same
        // keys.
        ASSERT_EQ(a.size(), b.size()) << where;
        for (auto it = a.begin(); it != a.end(); ++it) {
            ASSERT_TRUE(b.contains(it.key())) << where << "." << it.key();
            expectSame(it.value(), b[it.key()], where + "." + it.key());
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        for (std::size_t i = 0; i < a.size(); ++i) expectSame(a[i], b[i], where + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(a, b) << where;
    }
}

TEST(DrawListText, MatchesTheJsonObjectOnTheMainScene) {
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene);
    host.launch();
    host.frames(3);
    const auto commands = buildDrawList(*host.scene());
    // Guards against comparing two nearly empty lists, which would pass while showing nothing.
    ASSERT_GT(commands.size(), 20u);
    // Parsing throws if the text is not valid JSON, so the writer's syntax is checked here as well
    // as its values.
    expectSame(drawListJson(commands), nlohmann::json::parse(drawListText(commands)), "draw");
    // Quotes, backslashes and control characters survive.
    DrawCommand odd;
    odd.kind = DrawCommand::Kind::Text;
    // JSON does not allow raw control characters inside a string, so the newline, the tab and the
    // byte 1 must be written as escapes for the text to parse at all.
    odd.runs.push_back({TextRun::Kind::Text, "a \"b\" \\ c\n\t\x01", Color{}, "", 0, 9});
    odd.font_px = 10.0f;
    odd.face = DrawCommand::Face::Display;
    DrawCommand rounded;
    rounded.kind = DrawCommand::Kind::Fill;
    // A second kind of command with a field of its own; two commands in a list also exercise the
    // separator between them.
    rounded.corner_px = 14.0f;
    expectSame(drawListJson({odd, rounded}), nlohmann::json::parse(drawListText({odd, rounded})), "odd");
}

}  // namespace
}  // namespace clutch
