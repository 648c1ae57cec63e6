/*
 * Builds the small popups that show a title, an icon and a short message: the two success
 * messages, the 2x confirmation and the one for too few gems. Each builder starts from
 * messagePanel, which makes the hidden popup with its art, title and icon, then adds its own text
 * and buttons. The popups come back as references or pointers into the tree, for the caller to
 * hand to the popup controller. addGiftIcon also serves reward buttons built outside these popups.
 */
#include <string>

#include <fmt/format.h>

#include "income/clock_count_down.h"
#include "scene/popups.h"
#include "services/ad_manager.h"
#include "ui/close_popup.h"

namespace clutch {

using namespace layout;

namespace {

constexpr Vec2 kPanel{23.0f, 17.0f};

// A message popup: panel, the title in its top band, the icon under it.
struct Message {
    SceneElement& popup;
};

// The panel's top band: 129 of the art's 860 rows.
constexpr float kBandHeight = kPanel.y * 129.0f / 860.0f;
// The middle of the band: it is 17 x 129 / 860 = 2.55 high, the panel's top edge is at 8.5, so the
// title sits at 8.5 - 1.275 = 7.225.
constexpr float kTitleY = kPanel.y * 0.5f - kBandHeight * 0.5f;

Message messagePanel(const BuildContext& ctx, SceneElement& parent, const std::string& name, const char* set,
                     int icon, const char* title, Color title_color) {
    SceneElement& popup = node(parent, name, {}, false);
    sprite(popup, sprites::kUi, sprites::kPopupPanel, kPanel);
    // Clear of the close button at the band's right end.
    labelNode(popup, "title_text", {0.0f, kTitleY, 0.0f}, ctx.term(title), 64.0f, title_color).setRoom(16.0f);
    sprite(node(popup, "icon", {0.0f, 3.7f, 0.0f}), set, icon, {3.2f, 3.2f});
    return {popup};
}

// For fixed wording: the term is looked up once, when the popup is built. The wrap width of 20
// leaves 1.5 free at each side of the 23 wide panel.
TextLabel& termLine(const BuildContext& ctx, const Message& m, const char* name, Vec3 at, const char* t) {
    TextLabel& l = labelNode(m.popup, name, at, ctx.term(t), 40.0f, kInk);
    l.setWrapWidth(20.0f);
    return l;
}

// With its centre at -5.6 and a height of 3.25 the button ends at -7.225, inside the panel's
// bottom edge at -8.5.
void okButton(const BuildContext& ctx, const Message& m) {
    SceneElement& ok = primaryButton(m.popup, "close_btn", {0.0f, -5.6f, 0.0f}, {6.5f, 3.25f}, ctx.term("ok"));
    ok.addComponent<ClosePopup>();
}

}  // namespace

SpriteView& addGiftIcon(SceneElement& reward_button, Vec3 at, bool always_available) {
    SceneElement& gift = node(reward_button, "gift_icon", at);
    SpriteView& icon = sprite(gift, sprites::kStore, sprites::kGiftIcon, {1.7f, 1.7f});
    // Without these two components nothing here keeps the look up to date, so a caller that passes
    // false has to use the returned icon and dim it itself.
    if (always_available) {
        gift.addComponent<AdAvailable>();
        reward_button.addComponent<CheckIfAdAvailableBtn>();
    }
    return icon;
}

SuccessPopup buildSuccessPopup(const BuildContext& ctx, SceneElement& parent) {
    const Message m = messagePanel(ctx, parent, "success_popup", sprites::kStore, sprites::kGiftIcon, "success_title", kGold);
    // What was gained, big; the controller fills it and hides it when empty.
    TextLabel& gain = labelNode(m.popup, "gain_text", {0.0f, -1.0f, 0.0f}, "", 80.0f, kGold);
    okButton(ctx, m);
    return {&m.popup, &gain};
}

SceneElement& buildSuccessMultiplierPopup(const BuildContext& ctx, SceneElement& parent) {
    const Message m = messagePanel(ctx, parent, "success_multiplier_popup", sprites::kStore, sprites::kBoostIcon,
                                   "success_title", kGold);
    // Named like the label of the plain success popup, but its words are fixed here and no pointer
    // to it is returned.
    termLine(ctx, m, "gain_text", {0.0f, -0.9f, 0.0f}, "multiplier_started");
    okButton(ctx, m);
    return m.popup;
}

MultiplierPopup buildMultiplierPopup(const BuildContext& ctx, SceneElement& parent, ClockCountDown& clock) {
    const Message m = messagePanel(ctx, parent, "confirmation_multiplier_popup", sprites::kStore, sprites::kBoostIcon,
                                   "multiplier_confirm_title", kGold);
    termLine(ctx, m, "message_text", {0.0f, -0.5f, 0.0f}, "multiplier_confirm_text");
    // Free, as every reward is; or for gems.
    SceneElement& free = node(m.popup, "multiplier_free_btn", {-4.0f, -4.9f, 0.0f});
    // Both choices are 7 wide and centred at -4 and 4, so they cover -7.5 to -0.5 and 0.5 to 7.5,
    // with a gap of 1 between them.
    sprite(free, sprites::kUi, sprites::kRewardButton, {7.0f, 3.25f});
    button(free, {7.0f, 3.25f});
    // The first child: the reward button writes "Free" there.
    labelNode(free, "label_text", {0.7f, 0.05f, 0.0f}, ctx.term("Free"), 40.0f, kInk);
    addGiftIcon(free, {-2.2f, 0.1f, 0.0f});
    free.addComponent<OnClickWatchAd>().typeOfAd = "Multiplier";
    SceneElement& gems = node(m.popup, "multiplier_gems_btn", {4.0f, -4.9f, 0.0f});
    sprite(gems, sprites::kUi, sprites::kGemButton, {7.0f, 3.25f});
    button(gems, {7.0f, 3.25f});
    MultiplierPopup out;
    // Added before the label below, which reads the price from this component. The text is
    // formatted once, so a later change to the amount would not show in it.
    out.gem_button = &gems.addComponent<OnClickGemsBtn>(clock);
    labelNode(gems, "label_text", {0.0f, 0.05f, 0.0f},
              fmt::format("<sprite=\"ui\" index={}> {}", sprites::kGem, out.gem_button->gem_amount_to_activate), 40.0f,
              kInk);
    // Both lower buttons are offers, so closing gets its own button in the title band. Its art
    // covers x 8.3 to 11.1, past the title's room, which ends at 8. The touch area of 3.4 is a
    // little larger than the art.
    SceneElement& close = node(m.popup, "close_btn", {9.7f, kTitleY, 0.0f});
    sprite(close, sprites::kStore, sprites::kCloseButton, {2.8f, 2.8f});
    button(close, {3.4f, 3.4f});
    close.addComponent<ClosePopup>();
    out.popup = &m.popup;
    return out;
}

SceneElement& buildNotEnoughGemsPopup(const BuildContext& ctx, SceneElement& parent) {
    const Message m =
        messagePanel(ctx, parent, "not_enough_gems_popup", sprites::kUi, sprites::kGem, "not_enough_gems", kInk);
    termLine(ctx, m, "message_text", {0.0f, -0.9f, 0.0f}, "not_enough_gems_text");
    okButton(ctx, m);
    return m.popup;
}

}  // namespace clutch
