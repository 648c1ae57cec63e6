#include "platform/hit_test.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/scroll_area.h"
#include "platform/touch_button.h"

namespace clutch {
namespace {

constexpr int kLayerCount = kDrawLayerCount;

// Where the element is and how big, worked out once for all its areas.
struct Placement {
    Vec3 position;
    Vec3 scale;
};

Placement placementOf(const SceneElement& e) {
    Placement at;
    e.worldPositionAndScale(at.position, at.scale);
    return at;
}

Box screenBox(const Placement& at, Vec2 size, Vec2 offset, const CameraView& view) {
    const Vec3& p = at.position;
    const Vec3& s = at.scale;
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
    if (!hasHitArea(e)) return false;
    const Placement at = placementOf(e);
    bool has_box = false;
    if (e.hasRole(Component::kHitBoxRole)) {
        for (const auto& c : e.components()) {
            if (!(c->roles() & Component::kHitBoxRole)) continue;
            has_box = true;
            const auto* h = static_cast<const HitBox*>(c.get());
            if (fn(screenBox(at, h->size, h->offset, view))) return true;
        }
    }
    if (!has_box)
        if (const auto* b = withRole<const TouchButton>(e, Component::kButtonRole))
            if (fn(screenBox(at, b->hit_size, b->hit_offset, view))) return true;
    if (e.hasRole(Component::kBlockerRole)) {
        for (const auto& c : e.components()) {
            if (!(c->roles() & Component::kBlockerRole)) continue;
            const auto* bl = static_cast<const Blocker*>(c.get());
            if (fn(bl->full_layer ? view.screenBox() : screenBox(at, bl->size, bl->offset, view))) return true;
        }
    }
    return false;
}

struct Candidate {
    SceneElement* element;
    int layer;
    int order;
    std::size_t index;  // tree order
    // The element's one area when it has exactly one to try, as most do:
    // a touch then reads its box without looking through the components.
    const Component* only_area = nullptr;
    unsigned only_role = 0u;
};

// The one area anyArea would try, if there is exactly one.
void findOnlyArea(Candidate& c) {
    int boxes = 0, blockers = 0;
    const Component *box = nullptr, *button = nullptr, *blocker = nullptr;
    for (const auto& owned : c.element->components()) {
        const unsigned r = owned->roles();
        if (r & Component::kHitBoxRole) box = boxes++ == 0 ? owned.get() : box;
        if ((r & Component::kButtonRole) && !button) button = owned.get();
        if (r & Component::kBlockerRole) blocker = blockers++ == 0 ? owned.get() : blocker;
    }
    const int tried = (boxes > 0 ? boxes : (button ? 1 : 0)) + blockers;
    if (tried != 1) return;
    if (boxes == 1) {
        c.only_area = box;
        c.only_role = Component::kHitBoxRole;
    } else if (blockers == 1) {
        c.only_area = blocker;
        c.only_role = Component::kBlockerRole;
    } else {
        c.only_area = button;
        c.only_role = Component::kButtonRole;
    }
}

Box onlyAreaBox(const Candidate& c, const Placement& at, const CameraView& view) {
    switch (c.only_role) {
        case Component::kHitBoxRole: {
            const auto* h = static_cast<const HitBox*>(c.only_area);
            return screenBox(at, h->size, h->offset, view);
        }
        case Component::kButtonRole: {
            const auto* b = static_cast<const TouchButton*>(c.only_area);
            return screenBox(at, b->hit_size, b->hit_offset, view);
        }
        default: {
            const auto* bl = static_cast<const Blocker*>(c.only_area);
            return bl->full_layer ? view.screenBox() : screenBox(at, bl->size, bl->offset, view);
        }
    }
}

void collect(SceneElement& e, std::vector<Candidate>& out, std::size_t& index) {
    // The whole subtree is out, or holds nothing to touch.
    if (!e.activeSelf() || e.isBeingRemoved() || e.hitAreasBelow() == 0) return;
    const int layer = static_cast<int>(e.layer());
    if (layer >= 0 && layer < kLayerCount && hasHitArea(e)) {
        Candidate c{&e, layer, e.drawOrder(), index};
        findOnlyArea(c);
        out.push_back(c);
    }
    ++index;
    for (std::size_t i = 0; i < e.childCount(); ++i) collect(*e.child(i), out, index);
}

// Which finger holds which button, kept on the scene's root.
class TouchRouting : public ComponentBase<TouchRouting> {
public:
    TouchRouting() = default;
    struct Held {
        int finger;
        TouchButton* button;
        // Expires with the button: a held button may have been destroyed
        // since the finger landed, and is then never followed.
        std::weak_ptr<const void> alive;
    };
    std::vector<Held> held;
    // Buffers of the walk, kept so that a frame's walk allocates nothing.
    std::vector<Touch> touches;
    std::vector<Vec2> points;
    std::vector<SceneElement*> hits;
    std::vector<std::size_t> asked;
    std::vector<SceneElement*> found;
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

}  // namespace

std::optional<Box> scrollClipOf(const SceneElement& element, const CameraView& view) {
    return scrollClipFrom(element.parent(), view);
}

std::optional<Box> scrollClipFrom(const SceneElement* first, const CameraView& view) {
    std::optional<Box> clip;
    for (const SceneElement* p = first; p; p = p->parent()) {
        if (!p->hasRole(Component::kScrollAreaRole)) continue;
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

// The hit areas front to back, kept on the scene's root until a change of
// the hierarchy touches a subtree that holds one: every finger of a frame,
// and the frames after, look at the same list.
class HitCandidates : public ComponentBase<HitCandidates> {
public:
    HitCandidates() = default;
    std::vector<Candidate> sorted;
    std::uint64_t version = 0;
};

const std::vector<Candidate>& candidatesOf(Scene& scene) {
    HitCandidates* cache = scene.root().getComponent<HitCandidates>();
    if (!cache) cache = &scene.root().addComponent<HitCandidates>();
    if (cache->version == scene.hitAreasVersion()) return cache->sorted;
    std::vector<Candidate>& candidates = cache->sorted;
    candidates.clear();
    std::size_t index = 0;
    collect(scene.root(), candidates, index);
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.layer != b.layer) return a.layer > b.layer;
        if (a.order != b.order) return a.order > b.order;
        return a.index > b.index;
    });
    cache->version = scene.hitAreasVersion();
    return candidates;
}

}  // namespace

void hitTestPoints(Scene& scene, const Vec2* screens, std::size_t count, SceneElement** out) {
    std::fill(out, out + count, nullptr);
    if (count == 0) return;
    const std::vector<Candidate>& candidates = candidatesOf(scene);
    // A layer's camera is looked up only when one of its areas is tried. A
    // layer whose cameras are all off is not drawn, so it is not touched
    // either; a layer with no camera at all uses the default view.
    CameraView views[kLayerCount];
    bool known[kLayerCount] = {};
    bool seen[kLayerCount] = {};
    std::size_t left = count;
    // Each area's box is worked out once and tried against every point not
    // yet answered: a point's answer is still the first candidate holding it.
    for (const Candidate& c : candidates) {
        if (!known[c.layer]) {
            const auto layer = static_cast<DrawLayer>(c.layer);
            views[c.layer] = viewForLayer(scene, layer);
            seen[c.layer] = cameraForLayer(scene, layer) != nullptr || cameraForLayer(scene, layer, true) == nullptr;
            known[c.layer] = true;
        }
        if (!seen[c.layer]) continue;
        const CameraView& view = views[c.layer];
        // A list entry scrolled out of its viewport is not there to touch;
        // the band is looked up once, when a point first falls in a box.
        bool clip_known = false;
        std::optional<Box> clip;
        auto tryBox = [&](const Box& b) {
            for (std::size_t k = 0; k < count; ++k) {
                if (out[k] || !b.contains(screens[k])) continue;
                if (!clip_known) {
                    clip = scrollClipOf(*c.element, view);
                    clip_known = true;
                }
                if (!clip || clip->contains(screens[k])) {
                    out[k] = c.element;
                    --left;
                }
            }
            return left == 0;
        };
        if (c.only_area)
            tryBox(onlyAreaBox(c, placementOf(*c.element), view));
        else
            anyArea(*c.element, view, tryBox);
        if (left == 0) break;
    }
}

std::vector<SceneElement*> hitTestAll(Scene& scene, const std::vector<Vec2>& screens) {
    std::vector<SceneElement*> out(screens.size(), nullptr);
    hitTestPoints(scene, screens.data(), screens.size(), out.data());
    return out;
}

SceneElement* hitTest(Scene& scene, Vec2 screen) {
    SceneElement* out = nullptr;
    hitTestPoints(scene, &screen, 1, &out);
    return out;
}

namespace {

void collectButtons(SceneElement& e, std::vector<SceneElement*>& out) {
    if (!e.activeSelf() || e.isBeingRemoved()) return;
    if (withRole<TouchButton>(e, Component::kButtonRole)) out.push_back(&e);
    for (std::size_t i = 0; i < e.childCount(); ++i) collectButtons(*e.child(i), out);
}

}  // namespace

std::vector<TappableBox> tappableButtons(Scene& scene) {
    std::vector<SceneElement*> buttons;
    collectButtons(scene.root(), buttons);
    std::vector<TappableBox> boxes;
    std::vector<Vec2> centres;
    for (SceneElement* e : buttons) {
        const std::optional<Box> box = screenBoxOf(*e);
        if (!box) continue;
        Box seen = *box;
        if (const auto clip = scrollClipOf(*e, viewForLayer(scene, e->layer(), true))) {
            seen.min.y = std::max(seen.min.y, clip->min.y);
            seen.max.y = std::min(seen.max.y, clip->max.y);
            if (seen.max.y <= seen.min.y) continue;  // scrolled out of sight
        }
        boxes.push_back({e, *box});
        centres.push_back(seen.centre());
    }
    const std::vector<SceneElement*> hits = hitTestAll(scene, centres);
    std::vector<TappableBox> out;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const TouchButton* reached = buttonFor(hits[i]);
        if (reached && &reached->element() == boxes[i].element) out.push_back(boxes[i]);
    }
    return out;
}

void routeTouches(Scene& scene) {
    InputState* input = scene.services().input;
    if (!input || input->touches.empty()) return;
    TouchRouting* routing = scene.root().getComponent<TouchRouting>();
    if (!routing) routing = &scene.root().addComponent<TouchRouting>();
    auto& held = routing->held;

    // A copy: handlers may touch the input while we walk it. The buffers are
    // the routing's own, taken for the walk (a handler routing touches again
    // finds them gone and makes its own).
    std::vector<Touch> touches = std::move(routing->touches);
    std::vector<Vec2> points = std::move(routing->points);
    std::vector<SceneElement*> hits = std::move(routing->hits);
    std::vector<std::size_t> asked = std::move(routing->asked);
    touches.assign(input->touches.begin(), input->touches.end());
    hits.assign(touches.size(), nullptr);
    // The hits of the touches still to handle that may want one (a finger
    // landing, or lifting from a button it holds or may come to hold) are
    // looked up together, and kept until a handler runs: a handler may move,
    // hide or add anything.
    bool batch_valid = false;  // hits[] holds for the asked touches
    auto mayWantHit = [&](std::size_t first, std::size_t j) {
        const Touch& t = touches[j];
        if (t.phase == TouchPhase::Began) return true;
        if (t.phase != TouchPhase::Ended) return false;
        if (std::any_of(held.begin(), held.end(), [&](const auto& h) { return h.finger == t.id; })) return true;
        for (std::size_t k = first; k < j; ++k)
            if (touches[k].id == t.id && touches[k].phase == TouchPhase::Began) return true;
        return false;
    };
    auto hitOf = [&](std::size_t i) {
        if (!batch_valid || std::find(asked.begin(), asked.end(), i) == asked.end()) {
            points.clear();
            asked.clear();
            for (std::size_t j = i; j < touches.size(); ++j) {
                if (j != i && !mayWantHit(i, j)) continue;
                asked.push_back(j);
                points.push_back(touches[j].screen);
            }
            // Answers land in hits[] by touch: the points are packed first.
            std::vector<SceneElement*>& found = routing->found;
            found.assign(points.size(), nullptr);
            hitTestPoints(scene, points.data(), points.size(), found.data());
            for (std::size_t k = 0; k < asked.size(); ++k) hits[asked[k]] = found[k];
            batch_valid = true;
        }
        return hits[i];
    };
    auto handled = [&] { batch_valid = false; };

    for (std::size_t i = 0; i < touches.size(); ++i) {
        const Touch& t = touches[i];
        auto it = std::find_if(held.begin(), held.end(), [&](const auto& h) { return h.finger == t.id; });
        switch (t.phase) {
            case TouchPhase::Began: {
                if (it != held.end()) {
                    // The Ended of this finger never came: let its button go quietly.
                    TouchButton* old = it->button;
                    const bool live = !it->alive.expired();
                    held.erase(it);
                    if (live) {
                        old->release();
                        handled();
                    }
                }
                if (TouchButton* b = buttonFor(hitOf(i))) {
                    held.push_back({t.id, b, b->lifeline()});
                    b->press();
                    handled();
                }
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Cancelled: {
                if (it == held.end()) break;
                TouchButton* b = it->button;
                const bool live = !it->alive.expired();
                held.erase(it);
                if (!live) break;
                // Judged before release: Released handlers may move things.
                const bool over = t.phase == TouchPhase::Ended && buttonFor(hitOf(i)) == b;
                b->release();
                handled();
                if (over && b->element().activeInHierarchy() && !b->element().isBeingRemoved()) b->click();
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary: break;  // drag-off is judged where the finger lifts
        }
    }
    routing->touches = std::move(touches);
    routing->points = std::move(points);
    routing->hits = std::move(hits);
    routing->asked = std::move(asked);
}

}  // namespace clutch
