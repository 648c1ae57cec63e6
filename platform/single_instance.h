#pragma once
// The single-instance rule: the first component of a type in a scene
// registers with that scene; a later duplicate removes its own element (with
// everything on it) so that only one manager ever runs.
//
// A manager belongs to its scene and is found through it, never through a
// process-wide pointer: two scenes in one process (two hosts side by side)
// each keep their own.
#include <stdexcept>
#include <string>
#include <typeindex>

#include "platform/component.h"
#include "platform/scene.h"
#include "platform/scene_element.h"

namespace clutch {

// Asked for a manager its scene does not have: a fault of the scene's
// builder, not something a caller can skip.
class MissingInstance : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace single_instance_detail {
// "GameManager" for clutch::GameManager.
std::string typeName(const std::type_info& type);
[[noreturn]] void throwMissing(const std::type_info& type, const Scene& scene);
}  // namespace single_instance_detail

// Call from the hook the component registers in. True for the scene's one
// T; false for a later copy, which removes its own element.
template <class T>
bool claimSingleInstance(T& self) {
    if (self.scene().claimInstance(std::type_index(typeid(T)), self)) return true;
    self.element().remove();
    return false;
}

// The base of every manager: one registration and one way to find it.
template <class T>
class SingleInstance : public ComponentBase<T> {
public:
    // The scene's T. A scene without one throws MissingInstance naming the
    // type and the scene (and logs it), so a wrongly built scene fails at
    // its first use instead of skipping payments in silence.
    static T& In(const Scene& scene) {
        if (T* found = scene.instanceOf<T>()) return *found;
        single_instance_detail::throwMissing(typeid(T), scene);
    }

    // True for the scene's registered T; a duplicate never is.
    bool isRegisteredInstance() const { return this->scene().template instanceOf<T>() == this; }

protected:
    bool claimInstance() { return claimSingleInstance(static_cast<T&>(*this)); }
};

}  // namespace clutch
