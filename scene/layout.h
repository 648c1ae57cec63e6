#pragma once
// Small builders the scene code lays its screens out with, so a screen reads
// as a list of elements, the screens' shared palette, and the checked lookup
// that binds a component to the children the design names.
#include <algorithm>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/localizer.h"
#include "platform/math.h"
#include "platform/particle_effect.h"
#include "platform/scene.h"
#include "platform/scene_element.h"
#include "platform/screen_layout.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/sprite_ids.h"

namespace clutch {

class AffordableLook;
class DoneLook;

// A translation that remembers its term: a label made from it is bound to
// the term and follows the language. Anywhere else it is the plain text.
struct TermText {
    std::string term;
    std::string text;
    const Localizer* localizer = nullptr;
    operator const std::string&() const { return text; }
};

inline TermText termText(const Localizer* localizer, const std::string& t) {
    return {t, clutch::term(localizer, t), localizer};
}

// What a screen builder is given: the scene (for its templates) and the
// translations of the texts it lays out.
struct BuildContext {
    Scene& scene;
    const Localizer* localizer = nullptr;
    TermText term(const std::string& t) const { return termText(localizer, t); }
};

}  // namespace clutch

namespace clutch::layout {

// The element at `path` ("PlayerAssets/PlayerBorder") under `root`: a child
// whose name the design fixes, bound when the scene is built. A missing one
// throws ContentError naming the whole path, so the game never starts with
// a component that would look for it in vain.
SceneElement& childAt(SceneElement& root, std::string_view path);

// The same, for the component of type T on that child.
template <class T>
T& componentAt(SceneElement& root, std::string_view path);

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

// A plain rectangle in `color` (veils, tags, locks, flat buttons): the draw
// list hands it over as a fill, with no picture.
inline SpriteView& solid(SceneElement& e, Vec2 size, Color color) {
    SpriteView& s = sprite(e, sprites::kUi, sprites::kDim, size, color);
    s.setSolid(true);
    return s;
}

// A label on an element that exists.
inline TextLabel& label(SceneElement& e, std::string text, float size, Color color,
                        TextAlign align = TextAlign::Centre) {
    auto& l = e.addComponent<TextLabel>(std::move(text));
    l.setFontSize(size);
    l.setColor(color);
    l.setAlignment(align);
    return l;
}

// A label bound to a term, followed by `suffix` (an icon, say).
inline TextLabel& label(SceneElement& e, const TermText& text, float size, Color color,
                        TextAlign align = TextAlign::Centre, std::string suffix = {}) {
    TextLabel& l = label(e, std::string(), size, color, align);
    l.setTerm(text.term, text.localizer, std::move(suffix));
    return l;
}

// A new element that is a label.
inline TextLabel& labelNode(SceneElement& parent, const std::string& name, Vec3 at, std::string text, float size,
                            Color color, TextAlign align = TextAlign::Centre) {
    return label(node(parent, name, at), std::move(text), size, color, align);
}
inline TextLabel& labelNode(SceneElement& parent, const std::string& name, Vec3 at, const TermText& text, float size,
                            Color color, TextAlign align = TextAlign::Centre, std::string suffix = {}) {
    return label(node(parent, name, at), text, size, color, align, std::move(suffix));
}

inline TouchButton& button(SceneElement& e, Vec2 hit) {
    auto& b = e.addComponent<TouchButton>();
    b.hit_size = hit;
    return b;
}

// The family of buttons: primary (yellow, the offer), secondary (panel
// colour with an edge: quiet actions, the one beside an offer), gem
// (violet), reward (green, with the gift), close (round), tab, toggle. No
// button is a flat square. A shape past 2.6:1 takes the wide art.
inline bool isWideButton(Vec2 size) { return size.x > 2.6f * size.y; }

// A label on a button: it shrinks to the button's room.
inline TextLabel& buttonLabel(SceneElement& btn, Vec2 size, const TermText& text, float font, Color color) {
    TextLabel& l = labelNode(btn, "label_text", {0.0f, 0.1f, 0.0f}, text, font, color);
    l.setRoom(size.x - 0.4f);
    return l;
}

// A yellow button with a dark label (the primary look).
inline SceneElement& primaryButton(SceneElement& parent, const std::string& name, Vec3 at, Vec2 size,
                                   const TermText& text, float font = 36.0f) {
    SceneElement& btn = node(parent, name, at);
    sprite(btn, sprites::kUi, size.x > 8.0f ? sprites::kWideButton : sprites::kBuyButton, size);
    button(btn, size);
    buttonLabel(btn, size, text, font, kOnYellow);
    return btn;
}

// The secondary look's art on a button element of `size`.
inline SpriteView& secondaryArt(SceneElement& btn, Vec2 size) {
    return sprite(btn, sprites::kUi, isWideButton(size) ? sprites::kSecondaryWideButton : sprites::kSecondaryButton,
                  size);
}

// A quiet button in the panel colour with a white label (the secondary look).
inline SceneElement& secondaryButton(SceneElement& parent, const std::string& name, Vec3 at, Vec2 size,
                                     const TermText& text, float font = 36.0f) {
    SceneElement& btn = node(parent, name, at);
    secondaryArt(btn, size);
    button(btn, {size.x, std::max(size.y, 3.2f)});
    buttonLabel(btn, size, text, font, kInk);
    return btn;
}

// A burst of particles, as the effects set one up: the emitter's settings a
// burst changes from their defaults, by name ({.count = 10, .gravity = -8}).
struct BurstLook {
    int count = 0;  // particles at the start
    float duration_s = 1.0f;
    float emission_rate = 0.0f;  // none after the first: a burst
    float lifetime_min_s = 1.0f;
    float lifetime_max_s = 1.0f;
    float speed_min = 2.0f;
    float speed_max = 2.0f;
    float spread_deg = 60.0f;
    float gravity = 0.0f;
    const char* sprite_set = sprites::kUi;
    int sprite_id = 4;
    float particle_size = 0.9f;
    bool play_on_show = false;
};
ParticleEffect& burst(SceneElement& e, const BurstLook& look);

// Gives a buy button (art, texts and hit box built) its enabled and disabled
// looks: the disabled art of its shape, its texts muted and a lock at its
// top-left corner while it cannot buy (ui/affordable_look.h).
AffordableLook& affordableLook(SceneElement& button);

// A popup on the store panel's art (`size`, its touches kept from what is
// under it) with its title term in the band at `title_y` and the round close
// button across from it, hidden until the controller opens it.
SceneElement& titledPanelPopup(const BuildContext& ctx, SceneElement& parent, const std::string& name, Vec2 size,
                               float title_y, const std::string& title);

// The done look of a price button (ui/done_look.h): a check over `word`
// ("Maxed") in the button's place, beside it in its parent, hidden until
// the item is finished.
DoneLook& doneLook(SceneElement& button, const TermText& word);

[[noreturn]] void missingComponent(const SceneElement& at, const std::type_info& type);

template <class T>
T& componentAt(SceneElement& root, std::string_view path) {
    SceneElement& e = childAt(root, path);
    if (T* found = e.getComponent<T>()) return *found;
    missingComponent(e, typeid(T));
}

}  // namespace clutch::layout
