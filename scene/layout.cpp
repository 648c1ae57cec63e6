/*
 * Assembles elements and components into pieces that several screens share, and resolves children
 * by path while a scene is being built. A failed lookup ends in a ContentError, so the caller can
 * use the returned reference without a test. The builders that extend an existing button read its
 * sprite at that moment, so the button's art has to be in place first. The lock, the done badge
 * and the popup all start inactive, and something else shows them later.
 */
#include "scene/layout.h"

#include "ui/affordable_look.h"
#include "ui/close_popup.h"
#include "ui/done_look.h"

#include "platform/hit_test.h"
#include "platform/single_instance.h"
#include "scene/content.h"

namespace clutch::layout {

// Each turn takes the name up to the next slash and steps down one child: "A/B" finds "A" under
// the root, then "B" under that. An empty path returns the root itself.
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

// Has to throw on every path: componentAt has no return after calling it.
void missingComponent(const SceneElement& at, const std::type_info& type) {
    throw ContentError("scene: " + at.path() + " has no " + single_instance_detail::typeName(type));
}

ParticleEffect& burst(SceneElement& e, const BurstLook& look) {
    auto& p = e.addComponent<ParticleEffect>();
    p.burst_count = look.count;
    p.duration_s = look.duration_s;
    p.emission_rate = look.emission_rate;
    p.lifetime_min_s = look.lifetime_min_s;
    p.lifetime_max_s = look.lifetime_max_s;
    p.speed_min = look.speed_min;
    p.speed_max = look.speed_max;
    p.spread_deg = look.spread_deg;
    p.gravity = look.gravity;
    p.sprite_set = look.sprite_set;
    p.sprite_id = look.sprite_id;
    p.particle_size = look.particle_size;
    p.play_on_show = look.play_on_show;
    return p;
}

AffordableLook& affordableLook(SceneElement& button) {
    auto* art = button.getComponent<SpriteView>();
    if (!art) missingComponent(button, typeid(SpriteView));
    auto& look = button.addComponent<AffordableLook>();
    look.art = art;
    look.enabledSet = art->spriteSet();
    look.enabledId = art->spriteId();
    look.disabledSet = sprites::kUi;
    look.disabledId = art->spriteSet() == sprites::kUi && art->spriteId() == sprites::kWideButton
                          ? sprites::kWideButtonDisabled
                          : sprites::kButtonDisabled;
    look.disabledTextColor = kMuted;
    // Only direct children are searched. Both vectors grow together, so the colour at an index
    // belongs to the text at the same index.
    for (std::size_t i = 0; i < button.childCount(); ++i) {
        if (auto* text = button.child(i)->getComponent<TextLabel>()) {
            look.texts.push_back(text);
            look.enabledColors.push_back(text->color());
        }
    }
    // On the top-left corner, half outside, so it never covers the words.
    const Vec2 size = art->size();
    // For a 6 by 3 button the lock's centre lands at (-2.9, 1.45).
    SceneElement& lock = node(button, "lock_badge", {-size.x * 0.5f + 0.1f, size.y * 0.5f - 0.05f, 0.0f}, false);
    sprite(lock, sprites::kUi, sprites::kLockIcon, {1.05f, 1.05f});
    look.lock = &lock;
    return look;
}

SceneElement& titledPanelPopup(const BuildContext& ctx, SceneElement& parent, const std::string& name, Vec2 size,
                               float title_y, const std::string& title) {
    SceneElement& popup = node(parent, name, {}, false);
    sprite(popup, sprites::kStore, sprites::kStorePanel, size);
    popup.addComponent<Blocker>(size, Vec2{});
    labelNode(popup, "title_text", {0.0f, title_y, 0.0f}, ctx.term(title), 64.0f, kInk).setRoom(14.0f);
    // On a panel 24 wide the centre is at x = 9.6, and the 3.6 hit box, larger than the drawn 3.0,
    // ends 0.6 short of the edge.
    SceneElement& close = node(popup, "close_btn", {size.x * 0.5f - 2.4f, title_y, 0.0f});
    sprite(close, sprites::kStore, sprites::kCloseButton, {3.0f, 3.0f});
    button(close, {3.6f, 3.6f});
    close.addComponent<ClosePopup>();
    return popup;
}

DoneLook& doneLook(SceneElement& button, const TermText& word) {
    SceneElement* holder = button.parent();
    if (!holder) throw ContentError("scene: " + button.path() + " has no parent to hold its done look");
    const auto* art = button.getComponent<SpriteView>();
    // Without a sprite to measure, the word gets a room of 6.
    const float width = art ? art->size().x : 6.0f;
    // The position is copied once, so a button moved afterwards leaves its badge behind.
    const Vec3 at = button.localPosition();
    SceneElement& badge = node(*holder, "done_badge", at, false);
    sprite(node(badge, "check", {0.0f, 0.65f, 0.0f}), sprites::kGoals, sprites::kDoneCheck, {1.6f, 1.6f});
    labelNode(badge, "done_text", {0.0f, -0.85f, 0.0f}, word, 34.0f, kMint).setRoom(width);
    auto& look = badge.addComponent<DoneLook>();
    look.button = &button;
    return look;
}

}  // namespace clutch::layout
