#pragma once
// The single-instance rule: the first component of a type in a scene
// registers; a later duplicate removes its own element (with everything on
// it) so that only one manager ever runs. Call from onCreated().
#include <typeindex>

#include "platform/component.h"
#include "platform/scene.h"
#include "platform/scene_element.h"

namespace clutch {

template <class T>
bool claimSingleInstance(T& self) {
    if (self.scene().claimInstance(std::type_index(typeid(T)), self)) return true;
    self.element().remove();
    return false;
}

}  // namespace clutch
