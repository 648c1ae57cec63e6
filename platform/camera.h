#pragma once
// Orthographic cameras, one per draw layer. The screen is the reference
// 1080 x 1920 (platform/input.h: pixels, origin top left, y down); the world
// has y up and the camera element's world position is the view centre. The
// camera's rotation and scale are not used.
#include "platform/component.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/scene_element.h"

namespace clutch {

class Scene;

// Half-height of the view a layer without a camera gets, centred at the
// origin: 100 screen pixels per world unit.
constexpr float kDefaultOrthoSize = 9.6f;

// The mapping itself, so layers without a camera can use the same maths.
struct CameraView {
    Vec2 centre{};
    float half_height = kDefaultOrthoSize;

    float pixelsPerUnit() const { return kScreenHeight / (2.0f * half_height); }
    Vec2 screenToWorld(Vec2 screen) const;
    Vec2 worldToScreen(Vec2 world) const;
};

class Camera : public ComponentBase<Camera> {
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
// and not being removed; null when there is none.
Camera* cameraForLayer(Scene& scene, DrawLayer layer);
// That camera's view, or the default view (kDefaultOrthoSize at the origin).
CameraView viewForLayer(Scene& scene, DrawLayer layer);

}  // namespace clutch
