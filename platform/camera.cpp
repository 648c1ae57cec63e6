/*
 * Turns a draw layer into the view that maps its screen pixels to world units. The lookup walks
 * the element tree for the layer's camera and packs that camera's position, ortho size and screen
 * into a new CameraView, or uses the default view when none is found. A view is a snapshot: one
 * taken before the camera moves keeps the old centre.
 */
#include "platform/camera.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/scene.h"

namespace clutch {

float CameraView::topY(bool inside_safe_area) const {
    return screenToWorld({0.0f, inside_safe_area ? screen.safe_top : 0.0f}).y;
}

float CameraView::bottomY(bool inside_safe_area) const {
    return screenToWorld({0.0f, screen.height - (inside_safe_area ? screen.safe_bottom : 0.0f)}).y;
}

void Camera::setOrthoSize(float half_height) {
    // NaN compares false with everything, so the finite test has to stand beside the <= 0 one.
    if (!std::isfinite(half_height) || half_height <= 0.0f) {
        // The constructor comes through here before any element is attached, so the path is read
        // only once created.
        Log::write(fmt::format("Camera{}: ortho size {} refused (must be > 0), keeping {}",
                               isCreated() ? " on " + element().path() : std::string(), half_height, ortho_size_));
        return;
    }
    ortho_size_ = half_height;
}

CameraView Camera::view() const {
    const Vec3 p = element().worldPosition();
    return {{p.x, p.y}, ortho_size_, element().scene().screen()};
}

namespace {
Camera* findCamera(SceneElement& e, DrawLayer layer, bool even_hidden) {
    // A hidden element ends the walk for its whole subtree. The camera count has to include the
    // element's own, since zero skips its components too.
    if ((!even_hidden && !e.activeSelf()) || e.isBeingRemoved() || e.camerasBelow() == 0) return nullptr;
    if (e.hasRole(Component::kCameraRole))
        for (const auto& owned : e.components()) {
            // The role names a Camera, as the hit-area roles name theirs.
            if (!(owned->roles() & Component::kCameraRole)) continue;
            if (auto* c = static_cast<Camera*>(owned.get()); c->layer == layer) return c;
        }
    for (std::size_t i = 0; i < e.childCount(); ++i)
        if (Camera* c = findCamera(*e.child(i), layer, even_hidden)) return c;
    return nullptr;
}
}  // namespace

Camera* cameraForLayer(Scene& scene, DrawLayer layer, bool even_hidden) {
    return findCamera(scene.root(), layer, even_hidden);
}

CameraView viewForLayer(Scene& scene, DrawLayer layer, bool even_hidden) {
    if (const Camera* c = cameraForLayer(scene, layer, even_hidden)) return c->view();
    CameraView view;
    view.screen = scene.screen();
    return view;
}

}  // namespace clutch
