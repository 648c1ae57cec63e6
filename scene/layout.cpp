#include "scene/layout.h"

#include "platform/single_instance.h"
#include "scene/content.h"

namespace clutch::layout {

SceneElement& childAt(SceneElement& root, std::string_view path) {
    SceneElement* e = &root;
    std::string_view rest = path;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        e = e->findChild(rest.substr(0, slash));
        if (!e) throw ContentError("scene: no element " + root.path() + "/" + std::string(path));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return *e;
}

void missingComponent(const SceneElement& at, const std::type_info& type) {
    throw ContentError("scene: " + at.path() + " has no " + single_instance_detail::typeName(type));
}

}  // namespace clutch::layout
