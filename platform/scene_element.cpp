/*
 * Implements a node of the element tree: it owns its children and components, stores its transform
 * relative to its parent and works out world values by walking up the parent links. Structural
 * changes raise version counters in the scene, and the cached active answer here is checked
 * against one of them. Hit area and camera counts are kept per subtree and move with it. Showing
 * and hiding a subtree is left to the scene once it has started: a hide runs before the change, a
 * show after it. Copies are built whole and relinked before they are shown.
 */
#include "platform/scene_element.h"

#include <algorithm>
#include <cmath>

#include "platform/element_path.h"
#include "platform/scene.h"
#include "platform/type_name.h"

namespace clutch {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Turns counter-clockwise for positive degrees with y up and leaves z alone: (1, 0) by 90 becomes
// about (0, 1). The early return keeps unrotated values free of rounding.
Vec3 rotateZ(Vec3 v, float deg) {
    if (deg == 0.0f) return v;
    const float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

SceneElement::SceneElement(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

SceneElement::~SceneElement() = default;

bool SceneElement::activeInHierarchy() const {
    // Asked for every component several times a frame: the answer is kept
    // until any element's active flag or parent changes.
    const std::uint64_t version = scene_->hierarchyVersion();
    if (active_version_ == version) return active_cached_;
    // The recursion stops at the first inactive element, and each ancestor it asks caches its own
    // answer for this version too.
    const bool active = active_self_ && (!parent_ || parent_->activeInHierarchy());
    active_version_ = version;
    active_cached_ = active;
    return active;
}

void SceneElement::setActive(bool active) {
    if (active == active_self_) return;
    const bool parent_active = !parent_ || parent_->activeInHierarchy();
    if (!active) {
        // Hooks see the element still active while they run, then it goes.
        if (parent_active && scene_->isStarted() && !removing_) scene_->propagateHide(*this);
        active_self_ = false;
        subtreeChanged();
        return;
    }
    active_self_ = true;
    // The version must grow before the show: with the old one, activeInHierarchy() could still
    // answer false from its cache while the hooks run.
    subtreeChanged();
    if (parent_active && scene_->isStarted() && !removing_) scene_->propagateShow(*this);
}

SceneElement* SceneElement::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

SceneElement* SceneElement::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Depth first: a child's whole subtree is searched before its next sibling. The element itself is
// not tested.
SceneElement* SceneElement::findDescendant(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (SceneElement* found = c->findDescendant(name)) return found;
    }
    return nullptr;
}

SceneElement& SceneElement::addChild(std::string name) {
    auto owned = std::make_unique<SceneElement>(scene_, std::move(name));
    owned->parent_ = this;
    owned->layer_ = layer_;
    SceneElement& ref = *owned;
    children_.push_back(std::move(owned));
    scene_->hierarchyChanged();
    // A new active child under a shown parent is shown at once.
    if (scene_->isStarted() && activeInHierarchy()) scene_->propagateShow(ref);
    return ref;
}

void SceneElement::setParent(SceneElement& new_parent) {
    // An element without a parent cannot be moved, because nothing in the tree holds the pointer
    // that would be handed over.
    if (&new_parent == parent_ || !parent_) return;
    for (const SceneElement* p = &new_parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world position and the active state have to be read while the old parent is still
    // linked.
    const Vec3 world = worldPosition();
    const bool was_active = activeInHierarchy();
    const bool will_be_active = active_self_ && new_parent.activeInHierarchy();
    const bool hooks = scene_->isStarted() && !removing_;
    if (hooks && was_active && !will_be_active) scene_->propagateHide(*this);
    auto& siblings = parent_->children_;
    std::unique_ptr<SceneElement> owned;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            owned = std::move(*it);
            siblings.erase(it);
            break;
        }
    }
    // The old ancestors give up the counts of the whole subtree before parent_ changes, then the
    // new ones gain them. The cast comes before the minus because negating an unsigned 2 would
    // give 4294967294.
    parent_->addRoleCounts(-static_cast<std::int64_t>(hit_areas_below_), -static_cast<std::int64_t>(cameras_below_));
    parent_ = &new_parent;
    new_parent.addRoleCounts(hit_areas_below_, cameras_below_);
    subtreeChanged();
    new_parent.children_.push_back(std::move(owned));
    // Only the position is kept in world terms. Rotation and scale stay as local values, so what
    // they amount to on screen follows the new parent.
    setWorldPosition(world);
    if (hooks && !was_active && will_be_active) scene_->propagateShow(*this);
}

std::size_t SceneElement::siblingIndex() const {
    if (!parent_) return 0;
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return i;
    return 0;
}

void SceneElement::setAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() != this) continue;
        if (it + 1 == siblings.end()) return;
        // Moves this element to the end and keeps the order of the others: A in [A, B, C] gives
        // [B, C, A].
        std::rotate(it, it + 1, siblings.end());
        subtreeChanged();
        return;
    }
}

void SceneElement::addRoleCounts(std::int64_t hit_areas, std::int64_t cameras) {
    if (hit_areas == 0 && cameras == 0) return;
    // Starts at this element, so a count covers the element's own components as well as those
    // below it.
    for (SceneElement* e = this; e; e = e->parent_) {
        e->hit_areas_below_ = static_cast<std::uint32_t>(e->hit_areas_below_ + hit_areas);
        e->cameras_below_ = static_cast<std::uint32_t>(e->cameras_below_ + cameras);
    }
}

void SceneElement::subtreeChanged() const {
    scene_->hierarchyChanged();
    // Subtrees without a hit area leave this version alone, so moving them does not make hit areas
    // look changed.
    if (hit_areas_below_ != 0u) scene_->hitAreasChanged();
}

std::string SceneElement::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

Vec3 SceneElement::worldScale() const {
    Vec3 s = scale_;
    for (const SceneElement* p = parent_; p; p = p->parent_) s = {s.x * p->scale_.x, s.y * p->scale_.y, s.z * p->scale_.z};
    return s;
}

float SceneElement::worldRotationDeg() const {
    float r = rotation_deg_;
    for (const SceneElement* p = parent_; p; p = p->parent_) r += p->rotation_deg_;
    return r;
}

// Each ancestor applies its scale, then its rotation, then its position, from the nearest
// outwards. A local (1, 0) under a parent with scale 2, rotation 90 and position (10, 0) goes to
// (2, 0), (0, 2) and finally (10, 2).
Vec3 SceneElement::worldPosition() const {
    Vec3 p = position_;
    for (const SceneElement* e = parent_; e; e = e->parent_) {
        p = {p.x * e->scale_.x, p.y * e->scale_.y, p.z * e->scale_.z};
        p = rotateZ(p, e->rotation_deg_) + e->position_;
    }
    return p;
}

void SceneElement::worldPositionAndScale(Vec3& position, Vec3& scale) const {
    // The same arithmetic, in the same order, as worldPosition() and worldScale().
    Vec3 p = position_;
    Vec3 s = scale_;
    for (const SceneElement* e = parent_; e; e = e->parent_) {
        p = {p.x * e->scale_.x, p.y * e->scale_.y, p.z * e->scale_.z};
        p = rotateZ(p, e->rotation_deg_) + e->position_;
        s = {s.x * e->scale_.x, s.y * e->scale_.y, s.z * e->scale_.z};
    }
    position = p;
    scale = s;
}

void SceneElement::setWorldPosition(Vec3 world) {
    if (!parent_) {
        position_ = world;
        return;
    }
    const Vec3 parent_world = parent_->worldPosition();
    const Vec3 s = parent_->worldScale();
    // Undoes the parent's steps in reverse order: (10, 2) under a parent at (10, 0), rotated 90
    // with scale 2, becomes (0, 2), then (2, 0), then (1, 0).
    Vec3 local = rotateZ(world - parent_world, -parent_->worldRotationDeg());
    // An axis the parents scale to zero cannot be divided back, so its local value becomes 0.
    local = {s.x != 0 ? local.x / s.x : 0.0f, s.y != 0 ? local.y / s.y : 0.0f, s.z != 0 ? local.z / s.z : 0.0f};
    position_ = local;
}

void SceneElement::setLayer(DrawLayer layer) {
    layer_ = layer;
    // Overwrites the layer of every descendant. There is no early return for an unchanged layer,
    // since descendants may carry a different one.
    for (auto& c : children_) c->setLayer(layer);
    subtreeChanged();
}

void SceneElement::setDrawOrder(int order) {
    if (order == draw_order_) return;
    draw_order_ = order;
    subtreeChanged();
}

void SceneElement::attach(std::unique_ptr<Component> component) {
    component->element_ = this;
    const unsigned roles = component->roles();
    roles_ |= roles;
    // A component with both roles counts once in each.
    addRoleCounts((roles & Component::kHitArea) != 0u ? 1 : 0, (roles & Component::kCameraRole) != 0u ? 1 : 0);
    subtreeChanged();
    // The reference stays good after the move below, and when hooks attach more components,
    // because the vector holds pointers and the component itself does not move.
    Component& ref = *component;
    components_.push_back(std::move(component));
    found_.clear();  // an answer "none" may be this one now
    // A component added to a shown element starts at once, as at scene start.
    if (scene_->isStarted() && activeInHierarchy() && !removing_) {
        ref.created_ = true;
        ref.onCreated();
        // Checked again because onCreated() may have hidden the element, asked for its removal or
        // already led to this component being shown.
        if (!ref.shown_ && activeInHierarchy() && !removing_) {
            ref.shown_ = true;
            ref.onShown();
        }
    }
}

SceneElement& SceneElement::cloneInto(SceneElement& parent, CloneMap& map) const {
    auto owned = std::make_unique<SceneElement>(scene_, name_);
    SceneElement& copy = *owned;
    copy.tag_ = tag_;
    copy.active_self_ = active_self_;
    copy.position_ = position_;
    copy.rotation_deg_ = rotation_deg_;
    copy.tilt_deg_ = tilt_deg_;
    copy.scale_ = scale_;
    copy.layer_ = layer_;
    copy.draw_order_ = draw_order_;
    copy.roles_ = roles_;
    // The subtree is copied whole: its counts are the original's.
    copy.hit_areas_below_ = hit_areas_below_;
    copy.cameras_below_ = cameras_below_;
    copy.parent_ = &parent;
    // Records original to copy, so that references inside the subtree can be pointed at the copies
    // later.
    map[this] = &copy;
    for (auto& c : components_) {
        auto cc = c->cloneComponent();
        cc->element_ = &copy;
        copy.components_.push_back(std::move(cc));
    }
    // The children first, then the copy joins its parent: a copy made inside
    // its own subtree (a template copied as its own child) must not copy
    // itself too, or grow the list being walked.
    for (auto& ch : children_) ch->cloneInto(copy, map);
    parent.children_.push_back(std::move(owned));
    return copy;
}

void SceneElement::checkCopyable() const {
    for (const auto& c : components_) {
        if (c->isCopyable()) continue;
        // The component itself, not the pointer's call: typeid of it alone.
        const Component& component = *c;
        throw NotCopyable(shortTypeName(typeid(component)) + " on " + fullPathOf(*this) +
                          " is never copied (a ComponentBase): its element cannot be copied");
    }
    for (const auto& ch : children_) ch->checkCopyable();
}

SceneElement& SceneElement::clone(SceneElement* parent) const {
    // Checked for the whole subtree before anything is built, so a refusal leaves the tree
    // untouched.
    checkCopyable();
    SceneElement* target = parent ? parent : parent_;
    if (!target) target = &scene_->root();
    CloneMap map;
    // Built detached from hooks, then shown in one go once references are fixed.
    SceneElement& copy = cloneInto(*target, map);
    // The copy already carries its own counts; only the target and its ancestors still need them
    // added.
    target->addRoleCounts(copy.hit_areas_below_, copy.cameras_below_);
    copy.subtreeChanged();
    std::vector<SceneElement*> stack{&copy};
    while (!stack.empty()) {
        SceneElement* e = stack.back();
        stack.pop_back();
        // Runs after the whole subtree is copied, because a component may refer to an element that
        // comes later in the tree and the map must already hold it.
        for (auto& c : e->components_) c->remapReferences(map);
        for (auto& ch : e->children_) stack.push_back(ch.get());
    }
    if (scene_->isStarted() && copy.activeInHierarchy()) scene_->propagateShow(copy);
    return copy;
}

void SceneElement::remove() { scene_->requestRemoval(*this, 0.0); }

void SceneElement::removeAfter(double delay_s) { scene_->requestRemoval(*this, delay_s); }

}  // namespace clutch
