#include "platform/camera.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/scene.h"

namespace clutch {

Vec2 CameraView::screenToWorld(Vec2 screen) const {
    const float ppu = pixelsPerUnit();
    return {centre.x + (screen.x - kScreenWidth * 0.5f) / ppu, centre.y - (screen.y - kScreenHeight * 0.5f) / ppu};
}

Vec2 CameraView::worldToScreen(Vec2 world) const {
    const float ppu = pixelsPerUnit();
    return {kScreenWidth * 0.5f + (world.x - centre.x) * ppu, kScreenHeight * 0.5f - (world.y - centre.y) * ppu};
}

void Camera::setOrthoSize(float half_height) {
    if (!std::isfinite(half_height) || half_height <= 0.0f) {
        Log::write(fmt::format("Camera{}: ortho size {} refused (must be > 0), keeping {}",
                               isCreated() ? " on " + element().path() : std::string(), half_height, ortho_size_));
        return;
    }
    ortho_size_ = half_height;
}

CameraView Camera::view() const {
    const Vec3 p = element().worldPosition();
    return {{p.x, p.y}, ortho_size_};
}

namespace {
Camera* findCamera(SceneElement& e, DrawLayer layer) {
    if (!e.activeSelf() || e.isBeingRemoved()) return nullptr;
    if (e.hasRole(Component::kCameraRole))
        for (const auto& owned : e.components())
            if (auto* c = dynamic_cast<Camera*>(owned.get()); c && c->layer == layer) return c;
    for (std::size_t i = 0; i < e.childCount(); ++i)
        if (Camera* c = findCamera(*e.child(i), layer)) return c;
    return nullptr;
}
}  // namespace

Camera* cameraForLayer(Scene& scene, DrawLayer layer) { return findCamera(scene.root(), layer); }

CameraView viewForLayer(Scene& scene, DrawLayer layer) {
    const Camera* c = cameraForLayer(scene, layer);
    return c ? c->view() : CameraView{};
}

}  // namespace clutch
