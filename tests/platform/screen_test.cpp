// The screen's shape: cameras that keep the width and show more on tall
// phones, layouts held against the edges, and hit tests and the draw list
// that follow the real extent.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/hit_test.h"
#include "platform/log.h"
#include "platform/progress_bar.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/screen_layout.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"

namespace clutch {
namespace {

// A screen shape is corrected, stored in the scene with a revision count, and turned by the camera
// into a view that maps between pixels and world units. Anchors and fills place their elements
// from that view when they are shown and again in a frame after the shape changes, so tests run a
// frame between setScreen and their checks. Touches and the draw list go through the same mapping,
// and are checked at points that exist only on the tall screen. Expected values are computed from
// the shape by hand, apart from the code under test.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kFrame = 1.0 / 60.0;
// The game's cameras: 27 x 48 world units on a 9:16 screen, 40 px a unit.
constexpr float kHalfHeight = 24.0f;
// The width fixes this scale: 1080 px over 27 units. A taller screen leaves it alone and adds
// units above and below, so the tall shape spans about 29.2 units each way from the centre instead
// of 24.
constexpr float kPx = 40.0f;
// A 19.5:9 phone (390 x 844 CSS px) with a notch and a home bar.
const ScreenShape kTall{1080.0f * 844.0f / 390.0f, 120.0f, 60.0f};

// Each field is corrected by itself, so a bad height keeps good insets. The inset limit follows
// the height: a quarter of 2000 is 500, and both 900 and 600 are cut to it.
TEST(ScreenShape, ValuesOutOfRangeAreCorrectedAndSaid) {
    const struct {
        const char* what;
        ScreenShape in;
        ScreenShape out;
    } cases[] = {
        {"9:16", {1920, 0, 0}, {1920, 0, 0}},
        {"tall with insets", kTall, kTall},
        {"wider than 9:16 is shown at 9:16", {1500, 0, 0}, {1920, 0, 0}},
        {"taller than the cap", {5000, 0, 0}, {ScreenShape::kMaxHeight, 0, 0}},
        {"NaN height", {kNaN, 10, 10}, {1920, 10, 10}},
        {"negative and NaN insets", {2000, -5, kNaN}, {2000, 0, 0}},
        {"insets over a quarter", {2000, 900, 600}, {2000, 500, 500}},
    };
    for (const auto& c : cases) {
        std::string problem;
        const ScreenShape got = c.in.checked(&problem);
        EXPECT_EQ(got.height, c.out.height) << c.what;
        EXPECT_EQ(got.safe_top, c.out.safe_top) << c.what;
        EXPECT_EQ(got.safe_bottom, c.out.safe_bottom) << c.what;
        // A message must appear exactly when something was changed. This also catches a correction
        // made silently and a complaint about a shape that was left as it was.
        EXPECT_EQ(problem.empty(), got == c.in) << c.what << ": " << problem;
    }
}

TEST(ScreenShape, SceneCountsOnlyRealChangesAndLogsCorrections) {
    Scene scene("screen", Services{});
    // The log is shared by the whole process, so lines left by earlier code are drained before
    // counting.
    Log::takeNew();
    EXPECT_EQ(scene.screen(), ScreenShape{});
    // Later checks are relative to this value, so the revision's starting number does not matter.
    const auto start = scene.screenRevision();
    // Setting an equal shape must not raise the revision, or whatever compares revisions would
    // redo its layout for nothing.
    scene.setScreen(ScreenShape{});
    EXPECT_EQ(scene.screenRevision(), start);
    scene.setScreen(kTall);
    EXPECT_EQ(scene.screenRevision(), start + 1);
    EXPECT_TRUE(Log::takeNew().empty());
    scene.setScreen({kNaN, 0, 0});
    EXPECT_EQ(scene.screen().height, kScreenHeight);
    const auto lines = Log::takeNew();
    ASSERT_EQ(lines.size(), 1u);
    // The logged line shows the height as it was given, not the corrected one, so the source of a
    // bad value can be traced.
    EXPECT_NE(lines[0].find("screen 1080 x nan"), std::string::npos) << lines[0];
}

struct ScreenFixture : ::testing::Test {
    InputState input;
    Scene scene{"screen", Services{.input = &input}};
    Camera* camera = nullptr;

    ScreenFixture() {
        // Without a router the frames would not carry the touches in the input state to the
        // buttons.
        scene.setInputRouter(routeTouches);
        // The half height is given for the 9:16 screen; the view derives the real extent from the
        // scene's current shape. The element owns the camera and this pointer only refers to it.
        camera = &scene.root().addChild("camera").addComponent<Camera>(DrawLayer::Menus, kHalfHeight);
    }
    SceneElement& element(const std::string& name, Vec3 at = {}) {
        SceneElement& e = scene.root().addChild(name);
        e.setLocalPosition(at);
        return e;
    }
};

TEST_F(ScreenFixture, CameraKeepsTheWidthAndShowsMoreOfATallScreen) {
    for (const ScreenShape& shape : {ScreenShape{}, kTall}) {
        scene.setScreen(shape);
        const CameraView view = camera->view();
        const float half = shape.height / (2.0f * kPx);
        EXPECT_FLOAT_EQ(view.pixelsPerUnit(), kPx) << shape.height;
        EXPECT_FLOAT_EQ(view.screenToWorld({0.0f, 0.0f}).x, -13.5f) << shape.height;
        EXPECT_FLOAT_EQ(view.screenToWorld({kScreenWidth, 0.0f}).x, 13.5f) << shape.height;
        EXPECT_NEAR(view.topY(), half, 1e-4) << shape.height;
        EXPECT_NEAR(view.bottomY(), -half, 1e-4) << shape.height;
        // Passing true measures to the safe area instead of the physical edge. On the tall shape
        // the insets are 120 / 40 = 3 units at the top and 60 / 40 = 1.5 at the bottom.
        EXPECT_NEAR(view.topY(true), half - shape.safe_top / kPx, 1e-4) << shape.height;
        EXPECT_NEAR(view.bottomY(true), -half + shape.safe_bottom / kPx, 1e-4) << shape.height;
        const Vec2 mid = view.worldToScreen({0.0f, 0.0f});
        EXPECT_FLOAT_EQ(mid.y, shape.height * 0.5f) << shape.height;
        // World y grows upwards and screen y downwards, so the round trip uses a point off the
        // centre, where a missing flip or a wrong scale would show.
        EXPECT_NEAR(view.screenToWorld(view.worldToScreen({3.0f, -7.0f})).y, -7.0f, 1e-4);
    }
    // A layer without a camera is on the same screen.
    EXPECT_FLOAT_EQ(viewForLayer(scene, DrawLayer::Popups).worldToScreen({0, 0}).y, kTall.height * 0.5f);
}

TEST_F(ScreenFixture, AnchorsKeepToTheEdgesThroughChangesAndWhileHidden) {
    // Under a moved parent: the anchor sets the world height, not the local one.
    SceneElement& canvas = element("canvas", {2.0f, 5.0f, 0.0f});
    SceneElement& header = canvas.addChild("header");
    header.setLocalPosition({1.0f, 0.0f, 0.0f});
    // The distance is measured inwards from the edge: 24 - 2.125 = 21.875 in world units. Under a
    // parent at height 5 the local height has to become 16.875. The x of 1 is left alone and gives
    // 3 in the world.
    header.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Top, 2.125f);
    SceneElement& bar = canvas.addChild("bar");
    bar.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Bottom, 2.75f);
    SceneElement& glass = canvas.addChild("glass");
    // Leaves the inset out, so on the tall screen this one sits at the very top, 3 units above
    // where a safe-area anchor of the same distance would be.
    glass.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Top, 0.0f).inside_safe_area = false;
    SceneElement& later = canvas.addChild("later");
    later.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Bottom, 1.0f);
    // Hidden before start(), so it gets no placement until it is shown.
    later.setActive(false);
    scene.start();
    EXPECT_FLOAT_EQ(header.worldPosition().y, 21.875f);
    EXPECT_FLOAT_EQ(header.worldPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(bar.worldPosition().y, -21.25f);

    scene.setScreen(kTall);
    // Visible anchors are checked after a frame, while the one shown below is checked straight
    // after setActive.
    scene.frame(kFrame);
    const float half = kTall.height / (2.0f * kPx);
    EXPECT_NEAR(header.worldPosition().y, half - kTall.safe_top / kPx - 2.125f, 1e-4);
    EXPECT_NEAR(bar.worldPosition().y, -half + kTall.safe_bottom / kPx + 2.75f, 1e-4);
    EXPECT_NEAR(glass.worldPosition().y, half, 1e-4);
    // Hidden while the screen changed: placed when it shows.
    later.setActive(true);
    EXPECT_NEAR(later.worldPosition().y, -half + kTall.safe_bottom / kPx + 1.0f, 1e-4);

    // Going back must give the first heights again. Placement that added differences to the
    // current position, instead of computing it from the shape, could drift here.
    scene.setScreen(ScreenShape{});
    scene.frame(kFrame);
    EXPECT_FLOAT_EQ(header.worldPosition().y, 21.875f);
    EXPECT_FLOAT_EQ(later.worldPosition().y, -23.0f);
}

TEST_F(ScreenFixture, FillSpansBetweenItsMarginsAndAListShowsMoreFromTheTop) {
    SceneElement& background = element("background");
    SpriteView& picture = background.addComponent<SpriteView>("ui", 0);
    picture.setSize({27.0f, 48.0f});
    // The two margins are zero and the last argument turns the safe area off, so the picture
    // covers the whole screen, notch included.
    background.addComponent<ScreenFill>(0.0f, 0.0f, false);

    // A list under the header (4.25 high) and above the bar (5.5 high).
    SceneElement& list = element("list", {0.0f, 0.625f, 0.0f});
    ScrollArea& area = list.addComponent<ScrollArea>(100.0f, 38.0f);
    list.addComponent<HitBox>(Vec2{27.0f, 38.0f});
    SceneElement& content = list.addChild("content");
    // Half of the first viewport height. When the fill resizes the list this must move too, to
    // 19.125 under a list at 0.625, which gives 19.75.
    content.setLocalPosition({0.0f, 19.0f, 0.0f});  // the viewport's top edge
    content.addChild("last_row").setLocalPosition({0.0f, -100.0f, 0.0f});  // the list is 100 long
    area.setContent(&content);
    list.addComponent<ScreenFill>(4.25f, 5.5f);
    scene.start();
    EXPECT_FLOAT_EQ(picture.size().y, 48.0f);
    EXPECT_FLOAT_EQ(area.viewportHeight(), 38.25f);
    EXPECT_FLOAT_EQ(list.worldPosition().y, 0.625f);
    EXPECT_FLOAT_EQ(content.worldPosition().y, 19.75f);

    // Scrolled before the shape changes, to show that the resize keeps the offset and moves only
    // the edge it is measured from.
    area.scrollTo(10.0f);
    scene.setScreen(kTall);
    scene.frame(kFrame);
    const float half = kTall.height / (2.0f * kPx);
    const float top = half - kTall.safe_top / kPx - 4.25f;
    const float bottom = -half + kTall.safe_bottom / kPx + 5.5f;
    EXPECT_NEAR(picture.size().y, 2.0f * half, 1e-4);
    EXPECT_NEAR(area.viewportHeight(), top - bottom, 1e-4);
    // The hit box has to follow the viewport, or touches on the newly uncovered part of the list
    // would miss.
    EXPECT_NEAR(list.getComponent<HitBox>()->size.y, top - bottom, 1e-4);
    // The insets differ, 3 units above and 1.5 below, so the centre moves from 0.625 to -0.125 as
    // well as the height growing.
    EXPECT_NEAR(list.worldPosition().y, (top + bottom) * 0.5f, 1e-4);
    // Still scrolled by 10 from a top that is the new viewport's top.
    EXPECT_FLOAT_EQ(area.offset(), 10.0f);
    // Scrolling down moves the content up, hence the plus sign.
    EXPECT_NEAR(content.worldPosition().y, top + 10.0f, 1e-4);
    area.scrollTo(0.0f);
    EXPECT_NEAR(content.worldPosition().y, top, 1e-4);

    scene.setScreen(ScreenShape{});
    scene.frame(kFrame);
    EXPECT_NEAR(content.worldPosition().y, 19.75f, 1e-4);
    EXPECT_NEAR(area.viewportHeight(), 38.25f, 1e-4);
}

TEST_F(ScreenFixture, TouchesAndTheDrawListReachTheWholeTallScreen) {
    // A bar button held against the bottom edge, and a veil over everything.
    SceneElement& tab = element("tab");
    tab.addComponent<TouchButton>().hit_size = {8.0f, 5.0f};
    tab.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Bottom, 2.75f);
    int clicks = 0;
    tab.getComponent<TouchButton>()->subscribe(ButtonEvent::Clicked, [&clicks] { ++clicks; });
    scene.setScreen(kTall);
    scene.start();
    // About 2337 - 60 - 110 = 2167 px down, below the end of a 1920 px screen, so a router or
    // button still working with the 9:16 height would miss it.
    const Vec2 at{540.0f, kTall.height - kTall.safe_bottom - 2.75f * kPx};
    const auto box = screenBoxOf(tab);
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->centre().y, at.y, 1e-2);
    input.touches = {{1, at, TouchPhase::Began}};
    scene.frame(kFrame);
    // The release comes in a frame of its own with the same touch id, so that the button sees one
    // press from start to end. The click is counted after it.
    input.touches = {{1, at, TouchPhase::Ended}};
    scene.frame(kFrame);
    EXPECT_EQ(clicks, 1);

    SceneElement& veil = element("veil");
    // Needs no size: it takes up the whole screen as it is at the moment, which the next checks
    // test one pixel either side of the bottom edge.
    veil.addComponent<Blocker>();
    veil.setDrawOrder(5);
    EXPECT_EQ(hitTest(scene, {540.0f, kTall.height - 1.0f}), &veil);
    EXPECT_EQ(hitTest(scene, {540.0f, kTall.height + 1.0f}), nullptr);
    EXPECT_EQ(screenBoxOf(veil)->max.y, kTall.height);

    SceneElement& dot = element("dot", {0.0f, -20.0f, 0.0f});
    dot.addComponent<SpriteView>("ui", 4).setSize({1.0f, 1.0f});
    const auto commands = buildDrawList(scene);
    // The tab and the veil take touches but have no sprite, so the dot alone is drawn.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_FLOAT_EQ(commands[0].centre.y, kTall.height * 0.5f + 20.0f * kPx);
}

TEST_F(ScreenFixture, DrawListSaysWhatIsAFillAndWhichFaceATextTakes) {
    SceneElement& veil = element("veil");
    SpriteView& solid = veil.addComponent<SpriteView>("ui", 14);
    solid.setSize({27.0f, 48.0f});
    // This flag turns the command into a fill, which carries no sprite set although the view was
    // made with one.
    solid.setSolid(true);
    SceneElement& bar = element("bar", {0.0f, 5.0f, 0.0f});
    bar.addComponent<SpriteView>("ui", 8).setSize({10.0f, 1.0f});
    // Adds a command of its own after the bar's sprite, so the two elements so far give three
    // commands, and the texts follow at 3 and 4.
    bar.addComponent<ProgressBar>().setValue(0.5f);
    // A title shrunk by a popup's bounce stays in the display face; body text
    // blown up stays body text.
    SceneElement& popup = element("popup");
    popup.setLocalScale({0.3f, 0.3f, 1.0f});
    // The face follows the size as set, not as drawn. This title is drawn at 64 * 0.3 = 19.2 px
    // and the other text at 40 * 2 = 80 px, so choosing by drawn size would swap their faces.
    popup.addChild("title").addComponent<TextLabel>("WON").setFontSize(64.0f);
    SceneElement& big = element("big");
    big.setLocalScale({2.0f, 2.0f, 1.0f});
    big.addComponent<TextLabel>("Buy").setFontSize(40.0f);
    const auto commands = buildDrawList(scene);
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].kind, DrawCommand::Kind::Fill);
    EXPECT_EQ(commands[0].corner_px, 0.0f);
    EXPECT_EQ(commands[0].sprite_set, "");
    EXPECT_EQ(commands[1].kind, DrawCommand::Kind::Sprite);
    EXPECT_EQ(commands[2].kind, DrawCommand::Kind::Fill);
    // The radius is in world units and grows with the camera's scale: 0.35 * 40 = 14 px, the
    // number the JSON carries below.
    EXPECT_FLOAT_EQ(commands[2].corner_px, 0.35f * kPx);
    EXPECT_EQ(commands[3].face, DrawCommand::Face::Display);
    EXPECT_NEAR(commands[3].font_px, 64.0f * 0.3f, 1e-4);
    EXPECT_EQ(commands[4].face, DrawCommand::Face::Body);
    EXPECT_FLOAT_EQ(commands[4].font_px, 80.0f);
    // The JSON leaves out what does not apply: a square corner has no radius entry and body text
    // has no face entry. A reader must take a missing key as the plain case.
    const nlohmann::json j = drawListJson(commands);
    EXPECT_FALSE(j[0].contains("set"));
    EXPECT_FALSE(j[0].contains("rr"));
    EXPECT_EQ(j[2]["rr"], 14.0);
    EXPECT_EQ(j[3]["f"], "d");
    EXPECT_FALSE(j[4].contains("f"));
}

}  // namespace
}  // namespace clutch
