/*
 * Places elements against the top and bottom of their layer's camera view, or stretches them
 * between the two. Each apply() records the screen revision it worked with, and onFrame() applies
 * again only when that revision has moved on.
 */
#include "platform/screen_layout.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/hit_test.h"
#include "platform/scene.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"

namespace clutch {

void ScreenAnchor::apply() {
    const CameraView view = viewForLayer(scene(), element().layer(), true);
    Vec3 at = element().worldPosition();
    at.y = edge == Edge::Top ? view.topY(inside_safe_area) - margin : view.bottomY(inside_safe_area) + margin;
    element().setWorldPosition(at);
    placed_for_ = scene().screenRevision();
}

void ScreenAnchor::onFrame(float) {
    // A new margin or edge alone doesn't trigger this; it takes effect at the next apply().
    if (placed_for_ != scene().screenRevision()) apply();
}

void ScreenFill::apply() {
    const CameraView view = viewForLayer(scene(), element().layer(), true);
    float top = view.topY(inside_safe_area) - top_margin;
    float bottom = view.bottomY(inside_safe_area) + bottom_margin;
    // A top of 100 under a bottom of 300 puts both at 200, giving height 0.
    if (top < bottom) top = bottom = (top + bottom) * 0.5f;  // margins wider than the screen: nothing left
    Vec3 at = element().worldPosition();
    at.y = (top + bottom) * 0.5f;
    element().setWorldPosition(at);
    placed_for_ = scene().screenRevision();

    const float scale = std::fabs(element().worldScale().y);
    // The position is already set by now; only the resizing is skipped, as it would divide by
    // zero.
    if (!(scale > 0.0f)) return;
    const float height = (top - bottom) / scale;
    if (SpriteView* s = element().getComponent<SpriteView>()) {
        const float own = std::fabs(s->scale().y);
        // The sprite's own scale multiplies its size, so it is divided out: height 600 at scale 2
        // needs size 300.
        if (own > 0.0f) s->setSize({s->size().x, height / own});
    }
    for (HitBox* h : element().getComponents<HitBox>()) h->size.y = height;
    if (ScrollArea* area = element().getComponent<ScrollArea>()) area->resizeViewportKeepingTop(height);
}

void ScreenFill::onFrame(float) {
    if (placed_for_ != scene().screenRevision()) apply();
}

}  // namespace clutch
