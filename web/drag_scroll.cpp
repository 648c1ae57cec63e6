#include "web/drag_scroll.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/hit_test.h"
#include "platform/scene.h"
#include "platform/scroll_area.h"

namespace clutch {
namespace {

// The list the hit element belongs to: the nearest ScrollArea above it. A
// popup's blocker has none, so lists under an open popup stay put.
SceneElement* listAt(Scene& scene, Vec2 screen) {
    for (SceneElement* e = hitTest(scene, screen); e; e = e->parent())
        if (e->getComponent<ScrollArea>()) return e;
    return nullptr;
}

}  // namespace

std::vector<Touch> DragScroll::route(Scene& scene, const std::vector<Touch>& touches) {
    std::vector<Touch> for_buttons;
    for_buttons.reserve(touches.size());
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::Began) {
            fingers_.erase(t.id);
            if (SceneElement* list = listAt(scene, t.screen)) fingers_[t.id] = Finger{list, t.screen, false};
        }
        auto it = fingers_.find(t.id);
        if (it == fingers_.end()) {
            for_buttons.push_back(t);
            continue;
        }
        Finger& f = it->second;
        auto* area = f.element->getComponent<ScrollArea>();
        if (area && f.element->activeInHierarchy()) area->handleTouch(t);
        const bool was_dragging = f.dragging;
        if (!f.dragging && std::fabs(t.screen.y - f.start.y) > kDragThreshold_px) f.dragging = true;
        if (!was_dragging && f.dragging && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled) {
            Touch cancel = t;
            cancel.phase = TouchPhase::Cancelled;
            for_buttons.push_back(cancel);
        } else if (!f.dragging) {
            for_buttons.push_back(t);
        } else if (!was_dragging) {
            // Lifted on the very move that made it a drag: the press ends unclicked.
            Touch cancel = t;
            cancel.phase = TouchPhase::Cancelled;
            for_buttons.push_back(cancel);
        }
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) fingers_.erase(t.id);
    }
    return for_buttons;
}

void DragScroll::wheel(Scene& scene, Vec2 screen, float dy) {
    SceneElement* list = listAt(scene, screen);
    if (!list) return;
    auto* area = list->getComponent<ScrollArea>();
    if (!area) return;
    // Screen pixels to world units through the list's own camera.
    const CameraView view = viewForLayer(scene, list->layer());
    area->scrollBy(dy / view.pixelsPerUnit());
}

}  // namespace clutch
