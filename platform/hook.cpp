/*
 * Ties hooks to their sets and sets to their components, so that unfilled ones can be found or
 * reported. Construction does the linking: a set adds its address to its owner's list, then each
 * hook adds its own to the set. The walk for empty hooks follows those lists down the element
 * tree, while a call on an empty hook follows the references back up to name the culprit.
 */
#include "platform/hook.h"

#include "platform/component.h"
#include "platform/element_path.h"
#include "platform/log.h"
#include "platform/scene_element.h"

namespace clutch {
namespace {

std::string placeOf(const Component& owner) {
    return owner.hasElement() ? fullPathOf(owner.element()) : std::string("a component on no element");
}

void collectEmpty(const SceneElement& e, std::vector<std::string>& out) {
    for (const auto& c : e.components())
        for (const HookSet* set : c->hookSets())
            for (const HookBase* h : set->hooks())
                if (!h->isFilled()) out.push_back(h->fullName() + " on " + placeOf(*c));
    for (std::size_t i = 0; i < e.childCount(); ++i) collectEmpty(*e.child(i), out);
}

}  // namespace

// Runs while the set's members are being built, so the HookSet base, and hooks_ with it, must
// already exist.
HookBase::HookBase(HookSet& set, const char* name) : set_(set), name_(name) { set.hooks_.push_back(this); }

std::string HookBase::fullName() const { return std::string(set_.name()) + "." + name_; }

void HookBase::throwMissing() const {
    const std::string message = "hook " + fullName() + " on " + placeOf(set_.owner()) +
                                " was called while empty: the builder of the screen it calls into did not fill it";
    Log::write("ERROR: " + message);
    throw MissingHook(message);
}

HookSet::HookSet(Component& owner, const char* name) : owner_(owner), name_(name) { owner.hook_sets_.push_back(this); }

std::vector<std::string> emptyHooks(const SceneElement& root) {
    std::vector<std::string> out;
    collectEmpty(root, out);
    return out;
}

}  // namespace clutch
