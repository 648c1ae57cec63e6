#pragma once
// Element paths as tools name them: element names joined by "/". A path
// matches every element whose trailing names are those, so "Row0/buy_button"
// is the element buy_button directly under an element Row0, wherever that is.
#include <string>
#include <string_view>
#include <vector>

namespace clutch {

class Scene;
class SceneElement;

std::vector<SceneElement*> findByPath(const Scene& scene, std::string_view path);
// The full path from the top of the scene ("Canvas/Header/money_text").
std::string fullPathOf(const SceneElement& element);

}  // namespace clutch
