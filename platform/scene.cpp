#include "platform/scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/input.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/main_thread_queue.h"
#include "platform/text_label.h"
#include "platform/timed_routine.h"

namespace clutch {
namespace {

// A copy of an element's list of children or components, taken before hooks
// run (they may add to it); short lists, the usual ones, need no allocation.
template <class T>
class Snapshot {
public:
    template <class Owned>
    explicit Snapshot(const std::vector<std::unique_ptr<Owned>>& from) : size_(from.size()) {
        if (size_ > kInline) {
            heap_.resize(size_);
            data_ = heap_.data();
        }
        for (std::size_t i = 0; i < size_; ++i) data_[i] = from[i].get();
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    T* const* begin() const { return data_; }
    T* const* end() const { return data_ + size_; }

private:
    static constexpr std::size_t kInline = 8;
    T* inline_[kInline];
    std::vector<T*> heap_;
    T** data_ = inline_;
    std::size_t size_;
};

}  // namespace

Scene::Scene(std::string name, Services services)
    : name_(std::move(name)),
      services_(services),
      root_(std::make_unique<SceneElement>(this, "root")),
      templates_(std::make_unique<SceneElement>(this, "templates")) {
    templates_->active_self_ = false;
}

Scene::~Scene() {
    if (language_listener_ != 0 && services_.localizer) services_.localizer->removeListener(language_listener_);
    // Routines point at components of the tree: drop them before the tree.
    routines_.clear();
    root_.reset();
    templates_.reset();
}

void Scene::setScreen(const ScreenShape& shape) {
    std::string problem;
    const ScreenShape s = shape.checked(&problem);
    if (!problem.empty()) Log::write(problem);
    if (s == screen_) return;
    screen_ = s;
    ++screen_revision_;
}

SceneElement& Scene::addTemplate(const std::string& name) { return templates_->addChild(name); }

SceneElement* Scene::findTemplate(const std::string& name) const { return templates_->findChild(name); }

SceneElement* Scene::instantiate(const std::string& template_name, SceneElement& parent) {
    SceneElement* t = findTemplate(template_name);
    if (!t) {
        Log::write("Template not found: \"" + template_name + "\"");
        return nullptr;
    }
    SceneElement& copy = t->clone(&parent);
    return &copy;
}

namespace {
void collectByName(SceneElement& e, const std::string& name, std::vector<SceneElement*>& out) {
    if (e.name() == name) out.push_back(&e);
    for (std::size_t i = 0; i < e.childCount(); ++i) collectByName(*e.child(i), name, out);
}
}  // namespace

std::vector<SceneElement*> Scene::findAll(const std::string& name) const {
    std::vector<SceneElement*> out;
    collectByName(*root_, name, out);
    return out;
}

SceneElement* Scene::find(const std::string& name) const {
    if (root_->name() == name) return root_.get();
    return root_->findDescendant(name);
}

namespace {

// The outermost elements under `e` that keep across scenes.
void collectKept(SceneElement& e, std::vector<SceneElement*>& out) {
    for (std::size_t i = 0; i < e.childCount(); ++i) {
        SceneElement* c = e.child(i);
        if (c->isBeingRemoved()) continue;
        if (c->keepsAcrossScenes())
            out.push_back(c);
        else
            collectKept(*c, out);
    }
}

void collectSubtree(SceneElement& e, std::vector<SceneElement*>& out) {
    out.push_back(&e);
    for (std::size_t i = 0; i < e.childCount(); ++i) collectSubtree(*e.child(i), out);
}

}  // namespace

void Scene::start() {
    if (started_) return;
    started_ = true;
    if (services_.localizer)
        language_listener_ = services_.localizer->addListener([this] { languageChanged(); });
    if (root_->activeSelf()) propagateShow(*root_);
    const std::vector<SceneElement*> arrived = std::move(arrivals_);
    arrivals_.clear();
    for (SceneElement* e : arrived) {
        std::vector<SceneElement*> subtree;
        collectSubtree(*e, subtree);
        std::vector<Component*> comps;
        for (SceneElement* x : subtree)
            for (auto& c : x->components_) comps.push_back(c.get());
        for (Component* c : comps)
            if (c->created_ && !c->element_->removing_) c->onSceneChanged();
    }
}

void Scene::adoptSurvivors(Scene& from) {
    if (&from == this) return;
    std::vector<SceneElement*> kept;
    collectKept(*from.root_, kept);
    for (SceneElement* e : kept) {
        const Vec3 world = e->worldPosition();
        auto& siblings = e->parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [e](const std::unique_ptr<SceneElement>& p) { return p.get() == e; });
        std::unique_ptr<SceneElement> owned = std::move(*it);
        siblings.erase(it);
        // The old tree no longer holds its hit areas and cameras.
        e->parent_->addRoleCounts(-static_cast<std::int64_t>(e->hit_areas_below_),
                                  -static_cast<std::int64_t>(e->cameras_below_));
        if (e->hit_areas_below_ != 0u) from.hitAreasChanged();
        owned->position_ = world;
        adopt(from, std::move(owned));
    }
    if (!kept.empty()) from.hierarchyChanged();
}

void Scene::adopt(Scene& from, std::unique_ptr<SceneElement> owned) {
    std::vector<SceneElement*> elements;
    collectSubtree(*owned, elements);
    std::unordered_set<const SceneElement*> els(elements.begin(), elements.end());
    std::unordered_set<const Component*> comps;
    for (SceneElement* e : elements)
        for (auto& c : e->components_) comps.insert(c.get());
    // What was due in t seconds on the old clock is due in t on this one.
    const double shift = time_s_ - from.time_s_;
    from.scheduler_.moveOwnedTo(scheduler_, [&](const Component* c) { return comps.count(c) != 0; }, shift);
    for (auto it = from.routines_.begin(); it != from.routines_.end();) {
        if (comps.count(it->owner) == 0) {
            ++it;
            continue;
        }
        it->routine->shiftTime(shift);
        routines_.push_back(std::move(*it));
        it = from.routines_.erase(it);
    }
    from.tweens_.moveTo(tweens_, [&](const SceneElement* e) { return els.count(e) != 0; });
    for (auto it = from.removals_.begin(); it != from.removals_.end();) {
        if (els.count(it->element) == 0) {
            ++it;
            continue;
        }
        removals_.push_back({it->element, it->at_s + shift});
        it = from.removals_.erase(it);
    }
    // A manager that survives stays the one: this scene's own copy, created
    // at start, finds the type taken and removes itself.
    for (auto it = from.instances_.begin(); it != from.instances_.end();) {
        if (comps.count(it->second) == 0) {
            ++it;
            continue;
        }
        instances_.try_emplace(it->first, it->second);
        it = from.instances_.erase(it);
    }
    for (SceneElement* e : elements) {
        e->scene_ = this;
        e->active_version_ = 0;
    }
    owned->parent_ = root_.get();
    root_->addRoleCounts(owned->hit_areas_below_, owned->cameras_below_);
    if (owned->hit_areas_below_ != 0u) hitAreasChanged();
    arrivals_.push_back(owned.get());
    root_->children_.push_back(std::move(owned));
    hierarchyChanged();
}

void Scene::propagateShow(SceneElement& element) {
    if (!element.active_self_ || element.removing_) return;
    // Snapshot: hooks may add components or children, which start themselves.
    const Snapshot<Component> comps(element.components_);
    for (Component* c : comps) {
        if (!element.activeInHierarchy() || element.removing_) return;
        if (!c->created_) {
            c->created_ = true;
            c->onCreated();
        }
        if (!c->shown_ && element.activeInHierarchy() && !element.removing_) {
            c->shown_ = true;
            c->onShown();
        }
    }
    const Snapshot<SceneElement> kids(element.children_);
    for (SceneElement* ch : kids) {
        if (!element.activeInHierarchy()) return;
        if (ch->parent_ == &element) propagateShow(*ch);
    }
}

void Scene::propagateHide(SceneElement& element) {
    if (!element.active_self_) return;
    const Snapshot<Component> comps(element.components_);
    for (Component* c : comps) {
        stopRoutines(*c);
        if (c->shown_) {
            c->shown_ = false;
            c->onHidden();
        }
    }
    const Snapshot<SceneElement> kids(element.children_);
    for (SceneElement* ch : kids)
        if (ch->parent_ == &element) propagateHide(*ch);
}

void Scene::collectActive(SceneElement& element) {
    if (!element.active_self_ || element.removing_) return;
    for (auto& owned : element.components_) {
        Component* c = owned.get();
        if (!c->first_frame_done_) first_frame_components_.push_back(c);
        if (!c->no_physics_hook_) physics_components_.push_back(c);
        if (!c->no_frame_hook_) frame_components_.push_back(c);
    }
    for (auto& ch : element.children_) collectActive(*ch);
}

void Scene::frame(double dt_s) {
    if (!started_) start();
    // Network answers arrive between frames, before anything of this one.
    if (services_.main_queue) services_.main_queue->drain();
    ++frame_count_;
    time_s_ += dt_s;
    frame_dt_s_ = dt_s;

    // The components of the active tree, collected again only when the
    // hierarchy changed since the last frame.
    if (frame_components_version_ != hierarchy_version_) {
        first_frame_components_.clear();
        physics_components_.clear();
        frame_components_.clear();
        collectActive(*root_);
        frame_components_version_ = hierarchy_version_;
    }
    // Hooks may change the hierarchy as they run; the lists are only
    // collected again at the next frame, and nothing is destroyed before the
    // removals at the end of this one, so they stay valid to walk.
    // Removal and hiding during this frame are checked before every hook.
    // Hiding an element, or an ancestor, or removing it clears shown_ before
    // its active flag changes, so shown_ already says whether it is active.
    auto live = [](Component* c) { return c->shown_ && !c->element_->removing_; };

    for (Component* c : first_frame_components_) {
        if (!c->first_frame_done_ && live(c)) {
            c->first_frame_done_ = true;
            c->onFirstFrame();
        }
    }

    if (input_router_) input_router_(*this);

    physics_accumulator_s_ += dt_s;
    while (physics_accumulator_s_ + 1e-9 >= kPhysicsStep_s) {
        physics_accumulator_s_ -= kPhysicsStep_s;
        for (Component* c : physics_components_)
            if (live(c) && !c->no_physics_hook_) c->onPhysicsStep(static_cast<float>(kPhysicsStep_s));
    }

    for (Component* c : frame_components_)
        if (live(c) && c->first_frame_done_ && !c->no_frame_hook_) c->onFrame(static_cast<float>(dt_s));

    scheduler_.advance(time_s_);

    // Routines started during this frame wait for the next one.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
        TimedRoutine* r = routines_[i].routine.get();
        if (!r->finished()) r->run(time_s_, true);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RunningRoutine& r) { return r.routine->finished(); }),
                    routines_.end());

    tweens_.advance(dt_s);
    processRemovals();
    if (services_.input) services_.input->clearFrame();
}

std::vector<Component*> Scene::treeComponents() {
    std::vector<Component*> comps;
    std::vector<SceneElement*> stack{root_.get()};
    while (!stack.empty()) {
        SceneElement* e = stack.back();
        stack.pop_back();
        if (e->removing_) continue;
        for (auto& c : e->components_) comps.push_back(c.get());
        for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it) stack.push_back(it->get());
    }
    return comps;
}

void Scene::appPause(bool paused) {
    // A snapshot: hooks may add or remove elements.
    for (Component* c : treeComponents())
        if (c->created_ && !c->element_->removing_) c->onAppPause(paused);
}

void Scene::languageChanged() {
    const Localizer* localizer = services_.localizer;
    // Labels first, everywhere: a component rebuilding its texts below, or
    // copying a template, finds the words of the new language.
    std::vector<SceneElement*> stack{templates_.get(), root_.get()};
    while (!stack.empty()) {
        SceneElement* e = stack.back();
        stack.pop_back();
        for (auto& c : e->components_)
            if (auto* label = dynamic_cast<TextLabel*>(c.get())) label->rereadTerm(localizer);
        for (auto& ch : e->children_) stack.push_back(ch.get());
    }
    for (Component* c : treeComponents())
        if (c->created_ && !c->element_->removing_) c->onLanguageChanged();
}

void Scene::requestRemoval(SceneElement& element, double delay_s) {
    if (element.removing_ || &element == root_.get()) return;
    if (delay_s <= 0.0) {
        removals_.push_back({&element, time_s_});
        if (element.activeInHierarchy()) propagateHide(element);
        element.removing_ = true;
        element.subtreeChanged();
    } else {
        removals_.push_back({&element, time_s_ + delay_s});
    }
}

void Scene::processRemovals() {
    auto due = [this](const PendingRemoval& r) { return r.at_s <= time_s_ + 1e-7; };
    // Most frames have nothing due: one look says so.
    if (std::none_of(removals_.begin(), removals_.end(), due)) return;
    std::vector<SceneElement*> batch = std::move(removal_batch_);
    // An element may be removed by a hook of another's removal: loop until settled.
    for (int guard = 0; guard < 16 && !removals_.empty(); ++guard) {
        // The elements due, each once (one may have been asked twice), in the
        // order asked; what waits keeps its order.
        batch.clear();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < removals_.size(); ++i) {
            const PendingRemoval r = removals_[i];
            if (!due(r)) {
                removals_[kept++] = r;
            } else if (!r.element->in_removal_batch_) {
                r.element->in_removal_batch_ = true;
                batch.push_back(r.element);
            }
        }
        removals_.resize(kept);
        if (batch.empty()) break;
        for (SceneElement* e : batch) {
            if (!e->removing_) {
                if (e->activeInHierarchy()) propagateHide(*e);
                e->removing_ = true;
                e->subtreeChanged();
            }
        }
        // Remove outermost first; children of a removed element go with it.
        // Decided before any goes: a destroyed element takes its children.
        std::size_t outermost = 0;
        for (SceneElement* e : batch) {
            bool ancestor_due = false;
            for (const SceneElement* p = e->parent_; p && !ancestor_due; p = p->parent_) ancestor_due = p->in_removal_batch_;
            if (!ancestor_due) batch[outermost++] = e;
        }
        batch.resize(outermost);
        for (SceneElement* e : batch) destroyElement(*e);
    }
    batch.clear();
    removal_batch_ = std::move(batch);
}

void Scene::forgetComponent(Component& c) {
    scheduler_.cancelAll(&c);
    stopRoutines(c);
    if (!c.registered_instance_) return;
    for (auto it = instances_.begin(); it != instances_.end();) {
        if (it->second == &c)
            it = instances_.erase(it);
        else
            ++it;
    }
}

bool Scene::claimInstance(std::type_index type, Component& component) {
    auto [it, inserted] = instances_.try_emplace(type, &component);
    if (inserted) component.registered_instance_ = true;
    return inserted || it->second == &component;
}

void Scene::destroyElement(SceneElement& element) {
    element.subtreeChanged();
    // The subtree, in the order its hooks hear of the removal.
    std::vector<SceneElement*> stack = std::move(destroy_stack_);
    std::vector<SceneElement*> subtree = std::move(destroy_subtree_);
    stack.assign(1, &element);
    subtree.clear();
    while (!stack.empty()) {
        SceneElement* e = stack.back();
        stack.pop_back();
        subtree.push_back(e);
        e->destroying_ = true;
        for (auto& ch : e->children_) stack.push_back(ch.get());
    }
    for (SceneElement* e : subtree) {
        for (auto& c : e->components_) {
            if (c->created_) c->onRemoved();
            forgetComponent(*c);
        }
        tweens_.killFor(e);
    }
    // Drop pending removals that point inside the subtree.
    removals_.erase(std::remove_if(removals_.begin(), removals_.end(),
                                   [](const PendingRemoval& r) { return r.element->destroying_; }),
                    removals_.end());
    subtree.clear();
    destroy_stack_ = std::move(stack);
    destroy_subtree_ = std::move(subtree);
    SceneElement* parent = element.parent_;
    if (!parent) return;
    parent->addRoleCounts(-static_cast<std::int64_t>(element.hit_areas_below_),
                          -static_cast<std::int64_t>(element.cameras_below_));
    auto& siblings = parent->children_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [&](const std::unique_ptr<SceneElement>& p) { return p.get() == &element; }),
                   siblings.end());
}

TimedRoutine* Scene::startRoutine(Component& owner, TimedRoutine routine) {
    auto owned = std::make_unique<TimedRoutine>(std::move(routine));
    TimedRoutine* ptr = owned.get();
    routines_.push_back({&owner, std::move(owned)});
    ptr->run(time_s_, false);
    return ptr->finished() ? nullptr : ptr;
}

void Scene::stopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner) r.routine->stop();
}

std::size_t Scene::runningRoutineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const RunningRoutine& r) { return !r.routine->finished(); }));
}

void Scene::numberNotationChanged() {
    // A snapshot: a component may add or remove elements while it rewrites.
    for (Component* c : treeComponents())
        if (c->created_ && !c->element_->removing_) c->onNumberNotationChanged();
}

}  // namespace clutch
