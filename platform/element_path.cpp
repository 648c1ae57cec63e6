/*
 * Finds elements by a slash-separated tail of names, and builds the full path of one. findByPath
 * splits the path, walks the whole tree under the root and tests an element's ancestors from the
 * last name backwards.
 */
#include "platform/element_path.h"

#include "platform/scene.h"
#include "platform/scene_element.h"

namespace clutch {
namespace {

// Empty parts vanish: "/a//b/" gives a and b. The views point into the caller's text and must not
// outlive it.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Reaching top before the names run out is a mismatch, so the root's own name can't be part of a
// path.
bool trailingNamesMatch(const SceneElement& e, const std::vector<std::string_view>& parts, const SceneElement& top) {
    const SceneElement* at = &e;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!at || at == &top || at->name() != *it) return false;
        at = at->parent();
    }
    return true;
}

void collect(const SceneElement& e, const std::vector<std::string_view>& parts, const SceneElement& top,
             std::vector<SceneElement*>& out) {
    for (std::size_t i = 0; i < e.childCount(); ++i) {
        SceneElement* c = e.child(i);
        if (c->name() == parts.back() && trailingNamesMatch(*c, parts, top)) out.push_back(c);
        collect(*c, parts, top, out);
    }
}

}  // namespace

std::vector<SceneElement*> findByPath(const Scene& scene, std::string_view path) {
    std::vector<SceneElement*> out;
    const auto parts = splitPath(path);
    if (parts.empty()) return out;
    collect(scene.root(), parts, scene.root(), out);
    return out;
}

std::string fullPathOf(const SceneElement& element) {
    std::string out;
    // The root has no parent and is left out; its own path is empty.
    for (const SceneElement* at = &element; at && at->parent(); at = at->parent())
        out = out.empty() ? at->name() : at->name() + "/" + out;
    return out;
}

}  // namespace clutch
