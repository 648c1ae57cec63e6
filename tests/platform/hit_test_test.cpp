// Cameras, hit testing and touch routing through a real scene.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/hit_test.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/scroll_area.h"
#include "platform/touch_button.h"

namespace clutch {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Where a world point lands with the default view (100 px per unit).
Vec2 onScreen(float x, float y) { return CameraView{}.worldToScreen({x, y}); }

// Tests build elements under the scene's root, queue touches and run a frame. The router then
// turns the touches into button events, which the handlers write into one list in the order they
// happen.
struct HitFixture : ::testing::Test {
    InputState input;
    // The scene is given a pointer to the input state, so input has to be declared before it.
    Scene scene{"hits", Services{.input = &input}};
    std::vector<std::string> events;

    HitFixture() { scene.setInputRouter(routeTouches); }

    SceneElement& element(const std::string& name, DrawLayer layer, Vec3 at = {}) {
        SceneElement& e = scene.root().addChild(name);
        e.setLayer(layer);
        e.setLocalPosition(at);
        return e;
    }
    TouchButton& button(const std::string& name, DrawLayer layer, Vec3 at = {}) {
        // The box is left at the button's default of 2.6 by 2.6 units, so it reaches 1.3 units, or
        // 130 pixels in the default view, to each side of the centre.
        TouchButton& b = element(name, layer, at).addComponent<TouchButton>();
        b.subscribe(ButtonEvent::Pressed, [this, name] { events.push_back(name + ":pressed"); });
        b.subscribe(ButtonEvent::Released, [this, name] { events.push_back(name + ":released"); });
        b.subscribe(ButtonEvent::Clicked, [this, name] { events.push_back(name + ":clicked"); });
        return b;
    }
    std::string hitName(Vec2 screen) {
        // This asks the hit test directly, without a touch or a frame. A dash stands for a point
        // where nothing is hit.
        SceneElement* e = hitTest(scene, screen);
        return e ? e->name() : "-";
    }
    // A touch is just queued here and has no effect until scene.frame() runs the router.
    void touch(int id, Vec2 screen, TouchPhase phase) { input.touches.push_back({id, screen, phase}); }
    std::vector<std::string> take() {
        // Taking the events also empties the list, so each check covers what happened since the
        // one before.
        auto out = events;
        events.clear();
        return out;
    }
};

using Events = std::vector<std::string>;

void expectNear(Vec2 a, Vec2 b, const std::string& what) {
    // Screen and world positions are floats, so a round trip comes back close but not bit for bit.
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
}

TEST_F(HitFixture, CameraMapsScreenToWorldAndBack) {
    const struct {
        Vec3 at;
        float size;
    } cameras[] = {{{0, 0, 0}, 9.6f}, {{12.5f, -3.0f, 0}, 4.0f}, {{-100, 40, 0}, 25.0f}};
    // The points are the corners and centre of a 1080 by 1920 screen and one odd position that
    // would show up rounding to whole pixels.
    const Vec2 points[] = {{0, 0}, {540, 960}, {1080, 1920}, {13.5f, 1700.25f}};
    for (const auto& c : cameras) {
        SceneElement& e = scene.root().addChild("cam");
        e.setLocalPosition(c.at);
        Camera& cam = e.addComponent<Camera>(DrawLayer::Arena, c.size);
        for (Vec2 p : points) expectNear(cam.worldToScreen(cam.screenToWorld(p)), p, "round trip");
        // The screen centre is the camera; the top left is up and to the left.
        expectNear(cam.screenToWorld({540, 960}), {c.at.x, c.at.y}, "centre");
        // The camera's size is half its view height, and the width follows from the screen's
        // shape. For size 9.6 at the origin the half width is 5.4, so pixel (0, 0) is world (-5.4,
        // 9.6). Screen y grows downward and world y upward, hence the plus on y.
        expectNear(cam.screenToWorld({0, 0}), {c.at.x - c.size * 1080.0f / 1920.0f, c.at.y + c.size}, "top left");
        e.remove();
        // The frame completes the removal before the next camera is added to the same layer.
        scene.frame(kFrame);
    }
}

TEST_F(HitFixture, CameraForLayerSkipsHiddenCamerasAndOtherLayers) {
    SceneElement& hidden = scene.root().addChild("hidden_cam");
    hidden.addComponent<Camera>(DrawLayer::Popups, 3.0f);
    hidden.setActive(false);
    Camera& arena = scene.root().addChild("arena_cam").addComponent<Camera>(DrawLayer::Arena);
    Camera& popups = scene.root().addChild("popup_cam").addComponent<Camera>(DrawLayer::Popups, 5.0f);
    EXPECT_EQ(cameraForLayer(scene, DrawLayer::Arena), &arena);
    EXPECT_EQ(cameraForLayer(scene, DrawLayer::Popups), &popups);
    EXPECT_EQ(cameraForLayer(scene, DrawLayer::Menus), nullptr);
    // A layer without a camera still gets a view, one with the default size. That is why most
    // tests here can do without cameras.
    EXPECT_EQ(viewForLayer(scene, DrawLayer::Menus).half_height, kDefaultOrthoSize);
    // One added deep in the tree later, moved and then removed.
    SceneElement& rig = scene.root().addChild("rig");
    Camera& menus = rig.addChild("arm").addChild("menu_cam").addComponent<Camera>(DrawLayer::Menus, 7.0f);
    EXPECT_EQ(cameraForLayer(scene, DrawLayer::Menus), &menus);
    // The camera itself stays active. Its hidden parent is enough to take it out of the search,
    // and the third argument below asks for hidden cameras too.
    menus.element().setParent(hidden);
    EXPECT_EQ(cameraForLayer(scene, DrawLayer::Menus), nullptr);
    EXPECT_EQ(cameraForLayer(scene, DrawLayer::Menus, true), &menus);
    menus.element().setParent(rig);
    EXPECT_EQ(cameraForLayer(scene, DrawLayer::Menus), &menus);
    scene.start();
    rig.remove();
    scene.frame(kFrame);
    // Even a search that includes hidden cameras must not find the removed one, which went along
    // with its ancestor.
    EXPECT_EQ(cameraForLayer(scene, DrawLayer::Menus, true), nullptr);
}

TEST_F(HitFixture, FrontLayerThenDrawOrderThenLaterInTreeWins) {
    // All four buttons lie on the same spot, so the order alone decides: first the layer, with
    // popups before the arena and the arena before the menus, then the draw order, then the place
    // in the tree.
    button("menu", DrawLayer::Menus);
    button("menu_later", DrawLayer::Menus);
    SceneElement& popup = button("popup", DrawLayer::Popups).element();
    button("arena", DrawLayer::Arena);
    scene.start();
    const Vec2 centre = onScreen(0, 0);
    EXPECT_EQ(hitName(centre), "popup");
    popup.setActive(false);
    EXPECT_EQ(hitName(centre), "arena");
    scene.find("arena")->remove();  // being removed counts as gone at once
    EXPECT_EQ(hitName(centre), "menu_later");
    // The two menu buttons share a layer, and menu_later won by coming later. A higher draw order
    // outweighs that.
    scene.find("menu")->setDrawOrder(1);
    EXPECT_EQ(hitName(centre), "menu");
    EXPECT_EQ(hitName(onScreen(2.0f, 0)), "-");  // outside the 2.6 box
}

// The hit areas are kept between touches: every change that adds, removes
// or reorders one is seen by the next touch.
TEST_F(HitFixture, EveryChangeThatAddsRemovesOrReordersAHitAreaIsSeen) {
    button("low", DrawLayer::Menus);
    // The element high sits two levels below the panel and has no hit area yet, so changes to its
    // ancestors can be tested apart from changes to itself.
    SceneElement& panel = element("panel", DrawLayer::Menus);
    SceneElement& holder = panel.addChild("holder");
    SceneElement& high = holder.addChild("high");
    SceneElement& plain = element("plain", DrawLayer::Menus);
    scene.start();
    const Vec2 centre = onScreen(0, 0);
    EXPECT_EQ(hitName(centre), "low");
    // Each step starts from the scene the step before has left, so they cannot be reordered or run
    // alone. The expected name follows from layer, draw order and tree position at that moment.
    const struct {
        const char* change;
        std::function<void()> make;
        const char* hit;
    } steps[] = {
        {"a box joins a shown element", [&] { high.addComponent<HitBox>(Vec2{1, 1}); }, "high"},
        {"an ancestor hides", [&] { panel.setActive(false); }, "low"},
        {"the ancestor shows", [&] { panel.setActive(true); }, "high"},
        {"it goes to the end of the tree", [&] { panel.setAsLastSibling(); }, "high"},
        {"the other goes to the end", [&] { scene.find("low")->setAsLastSibling(); }, "low"},
        {"its draw order rises", [&] { high.setDrawOrder(2); }, "high"},
        {"it moves under a hidden parent", [&] {
             // Nothing is changed on high itself here: it drops out because an ancestor two levels
             // up is hidden.
             SceneElement& hidden = element("hidden", DrawLayer::Menus);
             hidden.setActive(false);
             holder.setParent(hidden);
         }, "low"},
        {"it moves back", [&] { holder.setParent(panel); }, "high"},
        {"the other's layer comes to the front", [&] { scene.find("low")->setLayer(DrawLayer::Popups); }, "low"},
        {"a copy lands later in the tree", [&] {
             // The copy lands under an element that has no hit area of its own. It shares the
             // front layer with low, and its draw order of 2 puts it ahead.
             SceneElement& copy = scene.find("low")->clone(&plain);
             copy.setName("low_copy");
             copy.setLayer(DrawLayer::Popups);
             copy.setDrawOrder(2);
         }, "low_copy"},
        {"the copy goes", [&] { scene.find("low_copy")->remove(); }, "low"},
        {"the other goes", [&] { scene.find("low")->remove(); }, "high"},
    };
    for (const auto& step : steps) {
        step.make();
        // The hit is checked at once and again after a frame, so a change must neither wait for
        // the next frame nor be undone by it.
        EXPECT_EQ(hitName(centre), step.hit) << step.change;
        scene.frame(kFrame);
        EXPECT_EQ(hitName(centre), step.hit) << step.change << ", a frame later";
    }
}

// The fingers of one frame are judged in turn: a button's handler that hides
// what another finger landed on takes effect before that finger is looked at.
TEST_F(HitFixture, AHandlerRunningForOneFingerChangesWhatTheNextOneTouches) {
    TouchButton& hider = button("hider", DrawLayer::Menus, {-3, 0, 0});
    button("under", DrawLayer::Menus, {3, 0, 0});
    // The button over shares its place with under and comes later in the tree, so it would take
    // the second finger if it were still shown.
    TouchButton& over = button("over", DrawLayer::Menus, {3, 0, 0});
    hider.subscribe(ButtonEvent::Pressed, [&over] { over.element().setActive(false); });
    scene.start();
    // Both fingers land and lift within one frame, and the expected events follow the order in
    // which the touches were queued. Finger 1 hides over before finger 2 is judged, so under gets
    // the press.
    touch(1, onScreen(-3, 0), TouchPhase::Began);
    touch(2, onScreen(3, 0), TouchPhase::Began);
    touch(1, onScreen(-3, 0), TouchPhase::Ended);
    touch(2, onScreen(3, 0), TouchPhase::Ended);
    scene.frame(kFrame);
    EXPECT_EQ(take(), (Events{"hider:pressed", "under:pressed", "hider:released", "hider:clicked", "under:released",
                              "under:clicked"}));
}

TEST_F(HitFixture, HitBoxUsesWorldScaleAndOffsetAndReplacesTheButtonBox) {
    SceneElement& parent = element("parent", DrawLayer::Menus, {1, 0, 0});
    parent.setLocalScale({2, 2, 1});
    SceneElement& chip = parent.addChild("chip");
    // The parent's scale of 2 applies to the offset as well as the size: 1 + 2 * 1 = 3 for the
    // centre, and the box runs from 2 to 4 in x and from -1 to 1 in y.
    chip.addComponent<HitBox>(Vec2{1, 1}, Vec2{1, 0});  // 2 x 2 world box centred at x = 3
    SceneElement& small = element("small", DrawLayer::Menus, {-5, 0, 0});
    small.addComponent<TouchButton>();
    // The hit box takes the place of the button's larger area. It ends at -4.75, so the point -4.5
    // misses, although the 2.6 unit box would have reached to -3.7.
    small.addComponent<HitBox>(Vec2{0.5f, 0.5f});
    scene.start();
    const struct {
        Vec2 world;
        const char* hit;
    } cases[] = {{{3, 0}, "chip"}, {{2.1f, 0.9f}, "chip"}, {{3.9f, -0.9f}, "chip"}, {{1.9f, 0}, "-"},
                 {{3, 1.1f}, "-"},   {{-5, 0}, "small"},     {{-4.5f, 0}, "-"}};
    for (const auto& c : cases) EXPECT_EQ(hitName(onScreen(c.world.x, c.world.y)), c.hit) << c.world.x << "," << c.world.y;

    const auto box = screenBoxOf(chip);
    ASSERT_TRUE(box.has_value());
    expectNear(box->centre(), onScreen(3, 0), "box centre");
    // Two world units at 100 pixels each make 200 pixels a side. The parent has no area of its
    // own, and its child's does not count for it.
    expectNear(box->size(), {200, 200}, "box size");
    EXPECT_FALSE(screenBoxOf(parent).has_value());
}

// The areas an element has are known between hit tests; one that gains an
// area, or whose area changes size, is judged by what it has now.
TEST_F(HitFixture, AnElementsAreasAreTheOnesItHasNowEvenAfterItWasTested) {
    SceneElement& e = element("e", DrawLayer::Menus);
    TouchButton& b = e.addComponent<TouchButton>();  // 2.6 x 2.6
    scene.start();
    // The three points are chosen so that each step changes the answer for at least one of them or
    // adds an area: the default box covers x = 1 but neither 3 nor -3.
    const Vec2 inButton = onScreen(1, 0), right = onScreen(3, 0), left = onScreen(-3, 0);
    const struct {
        const char* change;
        std::function<void()> make;
        const char* at_button;
        const char* at_right;
        const char* at_left;
    } steps[] = {
        {"a button alone", [] {}, "e", "-", "-"},
        {"its box grows", [&] { b.hit_size = {7, 1}; }, "e", "e", "e"},
        {"a box replaces the button's", [&] { e.addComponent<HitBox>(Vec2{1, 1}, Vec2{3, 0}); }, "-", "e", "-"},
        {"a second box counts too", [&] { e.addComponent<HitBox>(Vec2{1, 1}, Vec2{-3, 0}); }, "-", "e", "e"},
        {"the first box moves", [&] { e.getComponent<HitBox>()->offset = {1, 0}; }, "e", "-", "e"},
    };
    for (const auto& step : steps) {
        // The change is made after earlier hit tests have seen the element, so an area remembered
        // from then would give a wrong name here.
        step.make();
        EXPECT_EQ(hitName(inButton), step.at_button) << step.change;
        EXPECT_EQ(hitName(right), step.at_right) << step.change;
        EXPECT_EQ(hitName(left), step.at_left) << step.change;
        scene.frame(kFrame);
    }
    // A blocker beside the boxes takes the touches outside them as well.
    e.addComponent<Blocker>();
    EXPECT_EQ(hitName(onScreen(0, 5)), "e");
}

TEST_F(HitFixture, AListEntryScrolledOutOfItsViewportTakesNoTouch) {
    // A bar below a 4-unit list; the list's entry draws over it (a later
    // draw order) and sits in view until the list scrolls.
    button("bar", DrawLayer::Menus, {0, -3, 0});
    SceneElement& list = element("list", DrawLayer::Menus);
    // The viewport is 4 units high around the list's centre, so it shows y from -2 to 2.
    auto& area = list.addComponent<ScrollArea>(20.0f, 4.0f);
    SceneElement& content = list.addChild("content");
    area.setContent(&content);
    content.addChild("last_entry").setLocalPosition({0, -20, 0});
    SceneElement& entry = content.addChild("entry");
    // The entry is 2 units high and centred at -1, so it fills -2 to 0 and just fits into the
    // view. The bar below covers -4.3 to -1.7.
    entry.setLocalPosition({0, -1, 0});
    entry.addComponent<Blocker>(Vec2{2, 2}, Vec2{});
    entry.setDrawOrder(1);
    scene.start();
    EXPECT_EQ(hitName(onScreen(0, -1)), "entry");
    EXPECT_EQ(hitName(onScreen(0, -3)), "bar");
    const struct {
        float offset;
        float y;
        const char* hit;
    } cases[] = {
        {1.5f, 0.5f, "entry"},  // still in view
        {2.5f, 1.5f, "entry"},  // half out above the top edge: its visible half
        {2.5f, 2.4f, "-"},      // and not the half cut off
        {0.0f, -3.0f, "bar"},
    };
    for (const auto& c : cases) {
        area.scrollTo(c.offset);
        EXPECT_EQ(hitName(onScreen(0, c.y)), c.hit) << c.offset << " " << c.y;
    }
    // Half out of view below the list, over the bar: the bar gets the
    // touches on the hidden half.
    area.scrollTo(0.0f);
    // The entry now spans -3.5 to -1.5 and overlaps the bar. At -3 it lies outside the view and
    // the bar gets the touch; at -1.9 it is in view and wins by its draw order.
    entry.setLocalPosition({0, -2.5f, 0});
    EXPECT_EQ(hitName(onScreen(0, -3)), "bar");
    EXPECT_EQ(hitName(onScreen(0, -1.9f)), "entry");
}

TEST_F(HitFixture, LayerCameraDecidesWhereItsElementsAre) {
    // The popup camera stands at x = 5, while the menu layer has no camera and uses the default
    // view at the origin. The same screen point therefore means different world points on the two
    // layers.
    element("popup_cam", DrawLayer::Popups, {5, 0, 0}).addComponent<Camera>(DrawLayer::Popups);
    button("menu", DrawLayer::Menus);
    button("popup", DrawLayer::Popups, {5, 0, 0});
    scene.start();
    EXPECT_EQ(hitName({540, 960}), "popup");  // both at the screen centre; popups in front
    scene.find("popup")->setLocalPosition({0, 0, 0});
    EXPECT_EQ(hitName({540, 960}), "menu");  // the popup is now 5 units left of its camera
    // Five units at 100 pixels put the popup 500 pixels left of the centre, at 540 - 500 = 40.
    EXPECT_EQ(hitName({40, 960}), "popup");
}

TEST_F(HitFixture, TapPressesReleasesAndClicks) {
    button("buy", DrawLayer::Menus);
    scene.start();
    // Both phases arrive in the same frame, so a tap quicker than a frame must still give the full
    // set of events.
    touch(1, onScreen(0.5f, 0.5f), TouchPhase::Began);
    touch(1, onScreen(0.5f, 0.5f), TouchPhase::Ended);
    scene.frame(kFrame);
    EXPECT_EQ(take(), (Events{"buy:pressed", "buy:released", "buy:clicked"}));
    EXPECT_TRUE(input.touches.empty());  // the scene clears the frame's input
}

TEST_F(HitFixture, DragOffOrCancelReleasesWithoutClick) {
    TouchButton& buy = button("buy", DrawLayer::Menus);
    scene.start();
    touch(1, onScreen(0, 0), TouchPhase::Began);
    scene.frame(kFrame);
    EXPECT_TRUE(buy.isPressed());
    // The point is 4 units away, far outside the button's 1.3, so lifting the finger there
    // releases the button but is no click.
    touch(1, onScreen(4, 0), TouchPhase::Moved);
    scene.frame(kFrame);
    touch(1, onScreen(4, 0), TouchPhase::Ended);
    scene.frame(kFrame);
    EXPECT_EQ(take(), (Events{"buy:pressed", "buy:released"}));
    EXPECT_FALSE(buy.isPressed());

    touch(2, onScreen(0, 0), TouchPhase::Began);
    scene.frame(kFrame);
    // The finger is still over the button here. It is the phase and not the position that rules
    // out the click.
    touch(2, onScreen(0, 0), TouchPhase::Cancelled);
    scene.frame(kFrame);
    EXPECT_EQ(take(), (Events{"buy:pressed", "buy:released"}));

    // Landing beside it and sliding on does not press either.
    touch(3, onScreen(4, 0), TouchPhase::Began);
    // The press is decided where the finger lands, so ending on a button that was never pressed
    // gives no event.
    touch(3, onScreen(0, 0), TouchPhase::Ended);
    scene.frame(kFrame);
    EXPECT_TRUE(take().empty());
}

TEST_F(HitFixture, BlockerSwallowsTouchesUnlessItIsAButtonItself) {
    button("menu", DrawLayer::Menus);
    SceneElement& backdrop = element("backdrop", DrawLayer::Popups);
    backdrop.addComponent<Blocker>();
    // The button lies on the same layer as the backdrop and comes later in the tree, so it stays
    // reachable in front of it.
    button("close", DrawLayer::Popups, {3, 6, 0});
    scene.start();
    touch(1, onScreen(0, 0), TouchPhase::Began);
    touch(1, onScreen(0, 0), TouchPhase::Ended);
    scene.frame(kFrame);
    EXPECT_EQ(hitName(onScreen(0, 0)), "backdrop");
    EXPECT_TRUE(take().empty());
    touch(2, onScreen(3, 6), TouchPhase::Began);
    touch(2, onScreen(3, 6), TouchPhase::Ended);
    scene.frame(kFrame);
    EXPECT_EQ(take(), (Events{"close:pressed", "close:released", "close:clicked"}));
    // A tap-to-close backdrop: the blocker's own button takes the touch.
    backdrop.addComponent<TouchButton>().subscribe(ButtonEvent::Clicked, [this] { events.push_back("backdrop:clicked"); });
    // This point is outside the backdrop button's default box but inside the blocker's area. It
    // shows that a hit on one area of an element works the button on that element. The handler was
    // subscribed directly, so press and release are not logged.
    touch(3, onScreen(-3, -6), TouchPhase::Began);
    touch(3, onScreen(-3, -6), TouchPhase::Ended);
    scene.frame(kFrame);
    EXPECT_EQ(take(), (Events{"backdrop:clicked"}));
    // Hidden, it blocks nothing.
    backdrop.setActive(false);
    EXPECT_EQ(hitName(onScreen(0, 0)), "menu");
}

TEST_F(HitFixture, ALabelWithItsOwnHitBoxWorksItsButtonAndRemovedButtonsAreLetGo) {
    TouchButton& buy = button("buy", DrawLayer::Menus);
    // The label is a child and comes later in the tree, so the touch lands on it. The router has
    // to go up to the parent to find the button.
    buy.element().addChild("label").addComponent<HitBox>(Vec2{2, 1});
    scene.start();
    touch(1, onScreen(0, 0), TouchPhase::Began);
    touch(1, onScreen(0, 0), TouchPhase::Ended);
    scene.frame(kFrame);
    EXPECT_EQ(take(), (Events{"buy:pressed", "buy:released", "buy:clicked"}));

    touch(2, onScreen(0, 0), TouchPhase::Began);
    scene.frame(kFrame);
    buy.element().remove();
    scene.frame(kFrame);  // destroyed while the finger is down
    touch(2, onScreen(0, 0), TouchPhase::Ended);
    scene.frame(kFrame);
    // The press is the last event: lifting the finger must not reach a button that has been
    // destroyed in the meantime.
    EXPECT_EQ(take(), (Events{"buy:pressed"}));
}

// A closed popup turns its layer's camera off: the layer is not drawn, so
// its areas must not take the touch from the menus under it.
TEST_F(HitFixture, ALayerWhoseCamerasAreOffIsNeitherDrawnNorTouched) {
    SceneElement& menu_cam = element("menu_cam", DrawLayer::Menus);
    menu_cam.addComponent<Camera>(DrawLayer::Menus);
    SceneElement& popup_cam = element("popup_cam", DrawLayer::Popups);
    // A layer that has cameras but none switched on differs from a layer with no camera at all.
    // The first takes no touches, while the second falls back to the default view and can be hit.
    popup_cam.addComponent<Camera>(DrawLayer::Popups);
    button("menu", DrawLayer::Menus);
    button("popup", DrawLayer::Popups);
    scene.start();
    const Vec2 centre = onScreen(0, 0);
    EXPECT_EQ(hitName(centre), "popup");
    popup_cam.setActive(false);
    // The popup element is still active and in front by layer, so it is the camera alone that
    // takes it out of the hit test.
    EXPECT_EQ(hitName(centre), "menu");
    touch(1, centre, TouchPhase::Began);
    touch(1, centre, TouchPhase::Ended);
    scene.frame(kFrame);
    EXPECT_EQ(take(), (Events{"menu:pressed", "menu:released", "menu:clicked"}));
    for (const DrawCommand& c : buildDrawList(scene)) EXPECT_NE(c.sprite_set, "popup_art") << "the popup is not drawn";
    popup_cam.setActive(true);
    // Switching the camera on again restores the hit at once, without a frame in between.
    EXPECT_EQ(hitName(centre), "popup");
}

}  // namespace
}  // namespace clutch
