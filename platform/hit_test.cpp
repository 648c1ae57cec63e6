#include "platform/hit_test.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/touch_button.h"

namespace clutch {
namespace {

constexpr Box kFullScreen{{0.0f, 0.0f}, {kScreenWidth, kScreenHeight}};
constexpr int kLayerCount = 3;

Box screenBox(const SceneElement& e, Vec2 size, Vec2 offset, const CameraView& view) {
    const Vec3 p = e.worldPosition();
    const Vec3 s = e.worldScale();
    const Vec2 c{p.x + offset.x * s.x, p.y + offset.y * s.y};
    // fabs: a mirrored element (negative scale) still has a box.
    const float hw = std::fabs(size.x * s.x) * 0.5f, hh = std::fabs(size.y * s.y) * 0.5f;
    const Vec2 a = view.worldToScreen({c.x - hw, c.y - hh});
    const Vec2 b = view.worldToScreen({c.x + hw, c.y + hh});
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

bool hasHitArea(const SceneElement& e) {
    return e.getComponent<HitBox>() || e.getComponent<TouchButton>() || e.getComponent<Blocker>();
}

// Calls fn with the screen box of each hit area; fn returns true to stop.
template <class Fn>
bool anyArea(const SceneElement& e, const CameraView& view, Fn fn) {
    const auto boxes = e.getComponents<HitBox>();
    for (const HitBox* h : boxes)
        if (fn(screenBox(e, h->size, h->offset, view))) return true;
    if (boxes.empty())
        if (const TouchButton* b = e.getComponent<TouchButton>())
            if (fn(screenBox(e, b->hit_size, b->hit_offset, view))) return true;
    for (const Blocker* bl : e.getComponents<Blocker>())
        if (fn(bl->full_layer ? kFullScreen : screenBox(e, bl->size, bl->offset, view))) return true;
    return false;
}

struct Candidate {
    SceneElement* element;
    int layer;
    int order;
    std::size_t index;  // tree order
};

void collect(SceneElement& e, std::vector<Candidate>& out, std::size_t& index) {
    if (!e.activeSelf() || e.isBeingRemoved()) return;  // the whole subtree is out
    const int layer = static_cast<int>(e.layer());
    if (layer >= 0 && layer < kLayerCount && hasHitArea(e)) out.push_back({&e, layer, e.drawOrder(), index});
    ++index;
    for (std::size_t i = 0; i < e.childCount(); ++i) collect(*e.child(i), out, index);
}

// Which finger holds which button, kept on the scene's root.
class TouchRouting : public ComponentBase<TouchRouting> {
public:
    TouchRouting() = default;
    TouchRouting(const TouchRouting& other) : ComponentBase(other) {}  // a copy holds no fingers
    std::vector<std::pair<int, TouchButton*>> held;
};

TouchButton* buttonFor(SceneElement* hit) {
    if (!hit) return nullptr;
    if (TouchButton* b = hit->getComponent<TouchButton>()) return b;
    if (hit->getComponent<Blocker>()) return nullptr;  // a backdrop eats the touch
    // A label or icon with its own HitBox inside a button still works it.
    for (SceneElement* p = hit->parent(); p; p = p->parent())
        if (TouchButton* b = p->getComponent<TouchButton>()) return b;
    return nullptr;
}

// A held button may have been destroyed since the finger landed: only touch
// it while it is still in the tree.
bool isLive(Scene& scene, const TouchButton* button) {
    for (const TouchButton* b : scene.root().getComponentsInChildren<TouchButton>())
        if (b == button) return true;
    return false;
}

}  // namespace

std::optional<Box> screenBoxOf(const SceneElement& element) {
    const CameraView view = viewForLayer(element.scene(), element.layer());
    std::optional<Box> out;
    anyArea(element, view, [&](const Box& b) {
        if (!out) {
            out = b;
        } else {
            out->min = {std::min(out->min.x, b.min.x), std::min(out->min.y, b.min.y)};
            out->max = {std::max(out->max.x, b.max.x), std::max(out->max.y, b.max.y)};
        }
        return false;
    });
    return out;
}

SceneElement* hitTest(Scene& scene, Vec2 screen) {
    std::vector<Candidate> candidates;
    std::size_t index = 0;
    collect(scene.root(), candidates, index);
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.layer != b.layer) return a.layer > b.layer;
        if (a.order != b.order) return a.order > b.order;
        return a.index > b.index;
    });
    CameraView views[kLayerCount];
    for (int l = 0; l < kLayerCount; ++l) views[l] = viewForLayer(scene, static_cast<DrawLayer>(l));
    for (const Candidate& c : candidates)
        if (anyArea(*c.element, views[c.layer], [&](const Box& b) { return b.contains(screen); })) return c.element;
    return nullptr;
}

void routeTouches(Scene& scene) {
    InputState* input = scene.services().input;
    if (!input || input->touches.empty()) return;
    TouchRouting* routing = scene.root().getComponent<TouchRouting>();
    if (!routing) routing = &scene.root().addComponent<TouchRouting>();
    auto& held = routing->held;

    // A copy: handlers may touch the input while we walk it.
    const std::vector<Touch> touches = input->touches;
    for (const Touch& t : touches) {
        auto it = std::find_if(held.begin(), held.end(), [&](const auto& h) { return h.first == t.id; });
        switch (t.phase) {
            case TouchPhase::Began: {
                if (it != held.end()) {
                    // The Ended of this finger never came: let its button go quietly.
                    TouchButton* old = it->second;
                    held.erase(it);
                    if (isLive(scene, old)) old->release();
                }
                if (TouchButton* b = buttonFor(hitTest(scene, t.screen))) {
                    held.emplace_back(t.id, b);
                    b->press();
                }
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Cancelled: {
                if (it == held.end()) break;
                TouchButton* b = it->second;
                held.erase(it);
                if (!isLive(scene, b)) break;
                // Judged before release: Released handlers may move things.
                const bool over = t.phase == TouchPhase::Ended && buttonFor(hitTest(scene, t.screen)) == b;
                b->release();
                if (over && b->element().activeInHierarchy() && !b->element().isBeingRemoved()) b->click();
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary: break;  // drag-off is judged where the finger lifts
        }
    }
}

}  // namespace clutch
