#include "platform/hit_test.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/scroll_area.h"
#include "platform/touch_button.h"

namespace clutch {
namespace {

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

bool hasHitArea(const SceneElement& e) { return e.hasRole(Component::kHitArea); }

// The first component of the element with the role, by its role rather than
// a cast: hit tests run for every touch over every hit area.
template <class T>
T* withRole(const SceneElement& e, unsigned role) {
    if (!e.hasRole(role)) return nullptr;
    for (const auto& c : e.components())
        if (c->roles() & role) return static_cast<T*>(c.get());
    return nullptr;
}

// Calls fn with the screen box of each hit area; fn returns true to stop.
template <class Fn>
bool anyArea(const SceneElement& e, const CameraView& view, Fn fn) {
    bool has_box = false;
    for (const auto& c : e.components()) {
        if (!(c->roles() & Component::kHitBoxRole)) continue;
        has_box = true;
        const auto* h = static_cast<const HitBox*>(c.get());
        if (fn(screenBox(e, h->size, h->offset, view))) return true;
    }
    if (!has_box)
        if (const auto* b = withRole<const TouchButton>(e, Component::kButtonRole))
            if (fn(screenBox(e, b->hit_size, b->hit_offset, view))) return true;
    for (const auto& c : e.components()) {
        if (!(c->roles() & Component::kBlockerRole)) continue;
        const auto* bl = static_cast<const Blocker*>(c.get());
        if (fn(bl->full_layer ? view.screenBox() : screenBox(e, bl->size, bl->offset, view))) return true;
    }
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
    struct Held {
        int finger;
        TouchButton* button;
        const Component* as_component;  // taken while it lived, for isLive
    };
    std::vector<Held> held;
};

TouchButton* buttonFor(SceneElement* hit) {
    if (!hit) return nullptr;
    if (TouchButton* b = withRole<TouchButton>(*hit, Component::kButtonRole)) return b;
    if (hit->hasRole(Component::kBlockerRole)) return nullptr;  // a backdrop eats the touch
    // A label or icon with its own HitBox inside a button still works it.
    for (SceneElement* p = hit->parent(); p; p = p->parent())
        if (TouchButton* b = withRole<TouchButton>(*p, Component::kButtonRole)) return b;
    return nullptr;
}

bool holdsComponent(const SceneElement& e, const Component* wanted) {
    if (e.hasRole(Component::kButtonRole))
        for (const auto& c : e.components())
            if (c.get() == wanted) return true;
    for (std::size_t i = 0; i < e.childCount(); ++i)
        if (holdsComponent(*e.child(i), wanted)) return true;
    return false;
}

// A held button may have been destroyed since the finger landed: only touch
// it while it is still in the tree (compared by address, never followed).
bool isLive(Scene& scene, const Component* button) { return holdsComponent(scene.root(), button); }

}  // namespace

std::optional<Box> scrollClipOf(const SceneElement& element, const CameraView& view) {
    std::optional<Box> clip;
    for (const SceneElement* p = element.parent(); p; p = p->parent()) {
        const auto* area = p->getComponent<ScrollArea>();
        if (!area) continue;
        const Vec3 at = p->worldPosition();
        const float half = area->viewportHeight() * std::fabs(p->worldScale().y) * 0.5f;
        const float top = view.worldToScreen({at.x, at.y + half}).y;
        const float bottom = view.worldToScreen({at.x, at.y - half}).y;
        Box band{{0.0f, std::min(top, bottom)}, {kScreenWidth, std::max(top, bottom)}};
        if (clip) {
            band.min.y = std::max(band.min.y, clip->min.y);
            band.max.y = std::max(band.min.y, std::min(band.max.y, clip->max.y));
        }
        clip = band;
    }
    return clip;
}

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

namespace {

// The hit areas front to back, kept on the scene's root until the hierarchy
// changes: every finger of a frame looks at the same list.
class HitCandidates : public ComponentBase<HitCandidates> {
public:
    HitCandidates() = default;
    HitCandidates(const HitCandidates& other) : ComponentBase(other) {}  // a copy caches nothing
    std::vector<Candidate> sorted;
    // Whether the scene has a camera for the layer at all, shown or not.
    bool has_camera[kLayerCount] = {};
    std::uint64_t version = 0;
};

const std::vector<Candidate>& candidatesOf(Scene& scene) {
    HitCandidates* cache = scene.root().getComponent<HitCandidates>();
    if (!cache) cache = &scene.root().addComponent<HitCandidates>();
    if (cache->version == scene.hierarchyVersion()) return cache->sorted;
    std::vector<Candidate>& candidates = cache->sorted;
    candidates.clear();
    std::size_t index = 0;
    collect(scene.root(), candidates, index);
    for (int layer = 0; layer < kLayerCount; ++layer)
        cache->has_camera[layer] = cameraForLayer(scene, static_cast<DrawLayer>(layer), true) != nullptr;
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.layer != b.layer) return a.layer > b.layer;
        if (a.order != b.order) return a.order > b.order;
        return a.index > b.index;
    });
    cache->version = scene.hierarchyVersion();
    return candidates;
}

}  // namespace

std::vector<SceneElement*> hitTestAll(Scene& scene, const std::vector<Vec2>& screens) {
    std::vector<SceneElement*> out(screens.size(), nullptr);
    if (screens.empty()) return out;
    const std::vector<Candidate>& candidates = candidatesOf(scene);
    const HitCandidates& cache = *scene.root().getComponent<HitCandidates>();
    // A layer's camera is looked up only when one of its areas is tried. A
    // layer whose cameras are all off is not drawn, so it is not touched
    // either; a layer with no camera at all uses the default view.
    CameraView views[kLayerCount];
    bool known[kLayerCount] = {};
    bool seen[kLayerCount] = {};
    for (std::size_t k = 0; k < screens.size(); ++k) {
        for (const Candidate& c : candidates) {
            if (!known[c.layer]) {
                const auto layer = static_cast<DrawLayer>(c.layer);
                views[c.layer] = viewForLayer(scene, layer);
                seen[c.layer] = cameraForLayer(scene, layer) != nullptr || !cache.has_camera[c.layer];
                known[c.layer] = true;
            }
            if (!seen[c.layer]) continue;
            if (!anyArea(*c.element, views[c.layer], [&](const Box& b) { return b.contains(screens[k]); })) continue;
            // A list entry scrolled out of its viewport is not there to touch.
            const std::optional<Box> clip = scrollClipOf(*c.element, views[c.layer]);
            if (!clip || clip->contains(screens[k])) {
                out[k] = c.element;
                break;
            }
        }
    }
    return out;
}

SceneElement* hitTest(Scene& scene, Vec2 screen) { return hitTestAll(scene, {screen}).front(); }

void routeTouches(Scene& scene) {
    InputState* input = scene.services().input;
    if (!input || input->touches.empty()) return;
    TouchRouting* routing = scene.root().getComponent<TouchRouting>();
    if (!routing) routing = &scene.root().addComponent<TouchRouting>();
    auto& held = routing->held;

    // A copy: handlers may touch the input while we walk it.
    const std::vector<Touch> touches = input->touches;
    for (const Touch& t : touches) {
        auto it = std::find_if(held.begin(), held.end(), [&](const auto& h) { return h.finger == t.id; });
        switch (t.phase) {
            case TouchPhase::Began: {
                if (it != held.end()) {
                    // The Ended of this finger never came: let its button go quietly.
                    TouchButton* old = it->button;
                    const Component* old_component = it->as_component;
                    held.erase(it);
                    if (isLive(scene, old_component)) old->release();
                }
                if (TouchButton* b = buttonFor(hitTest(scene, t.screen))) {
                    held.push_back({t.id, b, b});
                    b->press();
                }
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Cancelled: {
                if (it == held.end()) break;
                TouchButton* b = it->button;
                const Component* b_component = it->as_component;
                held.erase(it);
                if (!isLive(scene, b_component)) break;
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
