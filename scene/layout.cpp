/*
 * Holds the checked lookup of elements by path and the set-up of a buy button's two looks. Both
 * report a missing part through ContentError, so a scene that lacks one fails while it is being
 * built.
 */
#include "scene/layout.h"

#include "ui/affordable_look.h"

#include "platform/single_instance.h"
#include "scene/content.h"

namespace clutch::layout {

// Goes down one name per turn: "A/B" finds A under the root, then B under A. An empty path gives
// the root itself.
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

void affordableLook(SceneElement& button) {
    auto* art = button.getComponent<SpriteView>();
    if (!art) missingComponent(button, typeid(SpriteView));
    auto& look = button.addComponent<AffordableLook>();
    look.art = art;
    look.enabledSet = art->spriteSet();
    // The enabled look is read from the button as it stands, so its sprite must be set before this
    // call.
    look.enabledId = art->spriteId();
    look.disabledSet = sprites::kUi;
    look.disabledId = art->spriteSet() == sprites::kUi && art->spriteId() == sprites::kWideButton
                          ? sprites::kWideButtonDisabled
                          : sprites::kButtonDisabled;
    look.disabledTextColor = kMuted;
    // Direct children only, and only those already added: a label made later would keep its
    // colour. Texts and colours stay paired by index.
    for (std::size_t i = 0; i < button.childCount(); ++i) {
        if (auto* text = button.child(i)->getComponent<TextLabel>()) {
            look.texts.push_back(text);
            look.enabledColors.push_back(text->color());
        }
    }
    // Over the corner, so it never covers the price.
    const Vec2 size = art->size();
    // For a 6.4 by 3.25 button this gives (-2.85, 1.325). It starts hidden.
    SceneElement& lock = node(button, "lock_badge", {-size.x * 0.5f + 0.35f, size.y * 0.5f - 0.3f, 0.0f}, false);
    sprite(lock, sprites::kUi, sprites::kLockIcon, {1.3f, 1.3f});
    look.lock = &lock;
}

}  // namespace clutch::layout
