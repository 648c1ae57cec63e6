#pragma once
// A named node of the screen hierarchy.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace clutch {

class Scene;

// Copying an element whose subtree holds a component that is never copied
// (ComponentBase): a fault of the code that copies it. Nothing is made.
class NotCopyable : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// One address per component type, for getComponent's answers.
template <class T>
inline char kComponentTypeKey = 0;  // not const: never merged with another
template <class T>
const void* componentTypeKey() {
    return &kComponentTypeKey<T>;
}

// Draw layers, back to front; each has its own camera. Notices (the
// milestone banner) lie over everything and take no touch.
enum class DrawLayer { Menus = 0, Arena = 1, Popups = 2, Notices = 3 };
inline constexpr int kDrawLayerCount = 4;

class SceneElement {
public:
    SceneElement(Scene* scene, std::string name);
    ~SceneElement();
    SceneElement(const SceneElement&) = delete;
    SceneElement& operator=(const SceneElement&) = delete;

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    // --- activity ---
    bool activeSelf() const { return active_self_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    bool isBeingRemoved() const { return removing_; }

    // --- hierarchy ---
    SceneElement* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    SceneElement* child(std::size_t index) const;
    SceneElement* findChild(std::string_view name) const;  // direct children only
    SceneElement* findDescendant(std::string_view name) const;  // depth first, self excluded
    SceneElement& addChild(std::string name);
    // Moves this element under a new parent (at the end of its children).
    void setParent(SceneElement& new_parent);
    std::size_t siblingIndex() const;
    // Moves it after its siblings: drawn over them, later in tree order.
    void setAsLastSibling();
    // Path of names from the root, joined by "/".
    std::string path() const;

    // --- transform (z is depth only; rotation is about z, in degrees) ---
    Vec3 localPosition() const { return position_; }
    void setLocalPosition(Vec3 p) { position_ = p; }
    float localRotationDeg() const { return rotation_deg_; }
    void setLocalRotationDeg(float r) { rotation_deg_ = r; }
    // All three angles; x and y turn the element out of the screen's plane
    // (a coin spinning about its vertical axis looks narrower).
    Vec3 localEulerDeg() const { return {tilt_deg_.x, tilt_deg_.y, rotation_deg_}; }
    void setLocalEulerDeg(Vec3 e) {
        tilt_deg_ = {e.x, e.y};
        rotation_deg_ = e.z;
    }
    Vec3 localScale() const { return scale_; }
    void setLocalScale(Vec3 s) { scale_ = s; }
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 p);
    Vec3 worldScale() const;
    // Both of the above in one walk up the parents (hit tests want both).
    void worldPositionAndScale(Vec3& position, Vec3& scale) const;
    float worldRotationDeg() const;

    DrawLayer layer() const { return layer_; }
    // Sets the layer of this element and its whole subtree. Layer, draw
    // order, activity, parent, children and components all count as the
    // hierarchy: changing any of them moves Scene::hierarchyVersion().
    void setLayer(DrawLayer layer);
    int drawOrder() const { return draw_order_; }
    void setDrawOrder(int order);

    // --- components ---
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    // The first component that is a T (a derived class counts), else null.
    // Each element remembers its answers, found or not, until a component
    // is added: the draw list and the hit tests ask every frame.
    template <class T>
    T* getComponent() const {
        const void* type = componentTypeKey<T>();
        for (const FoundComponent& f : found_)
            if (f.type == type) return static_cast<T*>(f.component);
        T* found = nullptr;
        for (auto& c : components_)
            if ((found = dynamic_cast<T*>(c.get()))) break;
        found_.push_back({type, const_cast<void*>(static_cast<const void*>(found))});
        return found;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren() const {
        std::vector<T*> out;
        collectInChildren(out);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Whether a component of the element has one of the roles (Component::Role).
    bool hasRole(unsigned role) const { return (roles_ & role) != 0u; }
    // How many hit areas and cameras its subtree holds, itself included:
    // walks looking for them pass the rest by.
    std::uint32_t hitAreasBelow() const { return hit_areas_below_; }
    std::uint32_t camerasBelow() const { return cameras_below_; }

    // --- copies and removal ---
    // Copies this element, its children and their components under `parent`
    // (this element's parent when null). The copy is shown if its flags say so.
    // Throws NotCopyable, with nothing made, when a component of the subtree
    // is never copied.
    SceneElement& clone(SceneElement* parent = nullptr) const;
    // Marks the element for removal at the end of the current frame.
    void remove();
    // Whether the element goes along to the next scene at a scene switch
    // (with its subtree, calls, routines and tweens) instead of ending with
    // this one. Its components should reach nothing outside its subtree.
    bool keepsAcrossScenes() const { return keep_across_scenes_; }
    void setKeepAcrossScenes(bool keep) { keep_across_scenes_ = keep; }
    // Removes it after delay_s seconds of scene time.
    void removeAfter(double delay_s);

private:
    friend class Scene;
    void attach(std::unique_ptr<Component> component);
    SceneElement& cloneInto(SceneElement& parent, CloneMap& map) const;
    void checkCopyable() const;
    // Adds to the counts of this element and its ancestors.
    void addRoleCounts(std::int64_t hit_areas, std::int64_t cameras);
    // Its activity, place, layer or order changed: for the hierarchy, and
    // for the hit areas when its subtree holds any.
    void subtreeChanged() const;
    template <class T>
    void collectInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->collectInChildren(out);
    }

    Scene* scene_;
    std::string name_;
    std::string tag_;
    bool active_self_ = true;
    bool removing_ = false;
    bool keep_across_scenes_ = false;
    bool in_removal_batch_ = false;  // due in the scene's removal pass under way
    bool destroying_ = false;
    SceneElement* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneElement>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 position_{};
    float rotation_deg_ = 0.0f;
    Vec2 tilt_deg_{};
    Vec3 scale_{1.0f, 1.0f, 1.0f};
    DrawLayer layer_ = DrawLayer::Menus;
    int draw_order_ = 0;
    unsigned roles_ = 0u;  // of its components, together
    // getComponent's answers by type (the component as a T*, or null).
    struct FoundComponent {
        const void* type;
        void* component;
    };
    mutable std::vector<FoundComponent> found_;
    std::uint32_t hit_areas_below_ = 0u;
    std::uint32_t cameras_below_ = 0u;
    // activeInHierarchy() as last worked out, and the scene's hierarchy
    // version it holds for.
    mutable std::uint64_t active_version_ = 0;
    mutable bool active_cached_ = false;
};

// Remaps a reference to a component after a copy: it follows its element
// (helper for remapReferences, beside remapRef for elements).
template <class T>
void remapComponent(T*& ref, const CloneMap& map) {
    if (!ref) return;
    SceneElement* e = &ref->element();
    remapRef(e, map);
    if (auto* moved = e->template getComponent<T>()) ref = moved;
}

}  // namespace clutch
