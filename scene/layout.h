#pragma once
// Small builders the scene code lays its screens out with, so a screen reads
// as a list of elements, and the screens' shared palette.
#include <string>

#include "platform/localizer.h"
#include "platform/math.h"
#include "platform/scene_element.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"

namespace clutch::layout {

inline const Color kInk = Color::fromBytes(255, 255, 255);
inline const Color kMuted = Color::fromBytes(168, 174, 214);
inline const Color kGold = Color::fromBytes(255, 204, 64);
inline const Color kMint = Color::fromBytes(96, 232, 170);
// Text on the yellow primary buttons.
inline const Color kOnYellow = Color::fromBytes(58, 42, 0);

inline SceneElement& node(SceneElement& parent, const std::string& name, Vec3 at = {}, bool active = true) {
    SceneElement& e = parent.addChild(name);
    e.setLocalPosition(at);
    e.setActive(active);
    return e;
}

inline SpriteView& sprite(SceneElement& e, const char* set, int id, Vec2 size, Color color = Color::white()) {
    auto& s = e.addComponent<SpriteView>(set, id);
    s.setSize(size);
    s.setColor(color);
    return s;
}

// A label on an element that exists.
inline TextLabel& label(SceneElement& e, std::string text, float size, Color color, TextAlign align = TextAlign::Centre) {
    auto& l = e.addComponent<TextLabel>(std::move(text));
    l.setFontSize(size);
    l.setColor(color);
    l.setAlignment(align);
    return l;
}

// A new element that is a label.
inline TextLabel& labelNode(SceneElement& parent, const std::string& name, Vec3 at, std::string text, float size,
                            Color color, TextAlign align = TextAlign::Centre) {
    return label(node(parent, name, at), std::move(text), size, color, align);
}

inline TouchButton& button(SceneElement& e, Vec2 hit) {
    auto& b = e.addComponent<TouchButton>();
    b.hit_size = hit;
    return b;
}

}  // namespace clutch::layout
