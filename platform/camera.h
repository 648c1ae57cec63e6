#pragma once
// Orthographic cameras, one per draw layer. The screen is 1080 reference
// pixels wide and as tall as the scene's screen shape says (platform/screen.h:
// 1920 on a 9:16 screen; pixels, origin top left, y down); the world has y up
// and the camera element's world position is the view centre. The ortho size
// is the half-height seen on a 9:16 screen: a taller screen keeps the width
// and the scale and shows more above and below. The camera's rotation and
// scale are not used.
#include "platform/component.h"
#include "platform/hit_test.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/scene_element.h"
#include "platform/screen.h"

namespace clutch {

class Scene;

// Half-height of the view a layer without a camera gets, centred at the
// origin: 100 screen pixels per world unit.
constexpr float kDefaultOrthoSize = 9.6f;

// The mapping itself, so layers without a camera can use the same maths.
struct CameraView {
    Vec2 centre{};
    float half_height = kDefaultOrthoSize;  // on a 9:16 screen
    ScreenShape screen;

    float pixelsPerUnit() const { return kScreenHeight / (2.0f * half_height); }
    // Inline: hit tests convert every box they try.
    Vec2 screenToWorld(Vec2 at) const {
        const float ppu = pixelsPerUnit();
        return {centre.x + (at.x - kScreenWidth * 0.5f) / ppu, centre.y - (at.y - screen.height * 0.5f) / ppu};
    }
    Vec2 worldToScreen(Vec2 world) const {
        const float ppu = pixelsPerUnit();
        return {kScreenWidth * 0.5f + (world.x - centre.x) * ppu, screen.height * 0.5f - (world.y - centre.y) * ppu};
    }
    // The world y of the screen's top and bottom edges; inside the safe
    // insets when asked.
    float topY(bool inside_safe_area = false) const;
    float bottomY(bool inside_safe_area = false) const;
    // The whole screen, in screen pixels.
    Box screenBox() const { return {{0.0f, 0.0f}, {kScreenWidth, screen.height}}; }
};

class Camera : public CopyableComponent<Camera> {
public:
    Camera() = default;
    explicit Camera(DrawLayer renders, float ortho_size = kDefaultOrthoSize) : layer(renders) { setOrthoSize(ortho_size); }
    unsigned roles() const override { return kCameraRole; }

    // Half-height in world units; non-finite or <= 0 is refused and logged.
    void setOrthoSize(float half_height);
    float orthoSize() const { return ortho_size_; }

    CameraView view() const;
    Vec2 screenToWorld(Vec2 screen) const { return view().screenToWorld(screen); }
    Vec2 worldToScreen(Vec2 world) const { return view().worldToScreen(world); }

    DrawLayer layer = DrawLayer::Menus;  // the layer this camera renders

private:
    float ortho_size_ = kDefaultOrthoSize;
};

// The first camera (tree order) for the layer on an element that is active
// and not being removed; null when there is none. Layouts ask with
// `even_hidden`: where a layer's elements go does not depend on whether its
// camera is on at the moment.
Camera* cameraForLayer(Scene& scene, DrawLayer layer, bool even_hidden = false);
// That camera's view, or the default view (kDefaultOrthoSize at the origin),
// on the scene's screen.
CameraView viewForLayer(Scene& scene, DrawLayer layer, bool even_hidden = false);

}  // namespace clutch
