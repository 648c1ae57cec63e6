#pragma once
// Where touches land and which button they work.
//
// Hittable: an element with a HitBox, a TouchButton (its own hit_size and
// hit_offset; a HitBox on the same element replaces that box) or a Blocker.
// Boxes are in the element's local units, placed by its world position and
// scaled by its world scale; rotation is ignored (boxes stay axis aligned).
//
// Search order, front to back: layer Popups, then Arena, then Menus; within
// a layer, higher drawOrder (the element's own) first, then later in tree
// order first, as later elements draw on top. Only elements active in the
// hierarchy and not being removed count. The first hit is the answer, so
// a Blocker (a modal backdrop) stops everything behind it.
//
// Each layer is seen through its Camera (platform/camera.h). A layer whose
// cameras are all off is neither drawn nor touched: its areas are passed by.
// A layer with no camera at all uses the default view: half-height
// kDefaultOrthoSize = 9.6 world units centred at the origin, i.e. 100 pixels
// per unit, world (0,0) at the screen centre. Both follow the scene's screen
// shape (platform/screen.h).
#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace clutch {

class Scene;
class SceneElement;
struct CameraView;

struct Box {
    Vec2 min{};
    Vec2 max{};
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    Vec2 size() const { return {max.x - min.x, max.y - min.y}; }
};

class HitBox : public CopyableComponent<HitBox> {
public:
    HitBox() = default;
    explicit HitBox(Vec2 box_size, Vec2 box_offset = {}) : size(box_size), offset(box_offset) {}
    unsigned roles() const override { return kHitArea | kHitBoxRole; }
    Vec2 size{1.0f, 1.0f};
    Vec2 offset{};  // of the box centre from the element
};

// Swallows touches: the whole layer (the default) or a box.
class Blocker : public CopyableComponent<Blocker> {
public:
    Blocker() = default;
    Blocker(Vec2 box_size, Vec2 box_offset) : full_layer(false), size(box_size), offset(box_offset) {}
    unsigned roles() const override { return kHitArea | kBlockerRole; }
    bool full_layer = true;
    Vec2 size{};
    Vec2 offset{};
};

// The screen box (pixels, y down: min is the top left) around all of the
// element's hit areas, for tools that tap things; a full-layer Blocker is
// the whole screen. Geometry only: says nothing of whether it is shown.
// Empty when the element has no hit area.
std::optional<Box> screenBoxOf(const SceneElement& element);

// The screen band the scroll areas above `element` let it show in: each cuts
// it to its viewport's height (full screen width). Empty when no scroll area
// holds it. The draw list clips to it and hitTest ignores touches outside
// it, so what is scrolled out of sight can neither be seen nor touched.
std::optional<Box> scrollClipOf(const SceneElement& element, const CameraView& view);
// The same for what `first` and the elements above it let show, `first`
// included (null: nothing): what everything under one scroll area shares.
std::optional<Box> scrollClipFrom(const SceneElement* first, const CameraView& view);

// The front-most element hit at a screen point, or null.
SceneElement* hitTest(Scene& scene, Vec2 screen);
// The same for several points of one moment, looking at the tree once.
std::vector<SceneElement*> hitTestAll(Scene& scene, const std::vector<Vec2>& screens);
// The same into out[0..count), allocating nothing: each area's box is worked
// out once for all the points.
void hitTestPoints(Scene& scene, const Vec2* screens, std::size_t count, SceneElement** out);

// Every button a finger can work now: shown, and reached by a touch at the
// middle of what its scroll viewport shows of its box (nothing in front
// takes it), with its whole screen box. Tools and tests measure them.
struct TappableBox {
    SceneElement* element = nullptr;
    Box box;
};
std::vector<TappableBox> tappableButtons(Scene& scene);

// Turns this frame's touches (scene.services().input) into button events;
// install with scene.setInputRouter(routeTouches). Began over a button:
// press() and the finger holds it (a hit on an element with no button of its
// own goes to the nearest button above it, unless it is a Blocker). Ended:
// release(), then click() if the finger lifts over the same button. Cancelled:
// release() only. Which finger holds which button is kept in a small
// component on the scene's root, so it lives and dies with the scene.
void routeTouches(Scene& scene);

}  // namespace clutch
