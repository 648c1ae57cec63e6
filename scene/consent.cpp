/*
 * Builds the consent panel as a tree of sprites, labels and buttons and wires it to the GDPR
 * component on the panel. The labels start empty and GDPR fills them later, so its pointers have
 * to be set before its first frame. The panel is returned together with that component. A separate
 * helper gives a whole subtree one draw order.
 */
#include "scene/consent.h"

#include "core/diagnostics.h"
#include "core/startup.h"
#include "platform/hit_test.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"

namespace clutch {

using namespace layout;

// Recurses depth first and reaches only the children present at the time of the call: an element
// added later keeps its own order, so call it once the tree is complete.
void setDrawOrderDeep(SceneElement& e, int order) {
    e.setDrawOrder(order);
    for (std::size_t i = 0; i < e.childCount(); ++i) setDrawOrderDeep(*e.child(i), order);
}

ConsentPanel buildConsentPanel(SceneElement& parent, const std::string& name, Vec3 at, bool active) {
    constexpr const char* kSet = "consent";
    SceneElement& panel = node(parent, name, at, active);
    const Vec2 panel_size{24.5f, 21.0f};
    sprite(panel, sprites::kUi, sprites::kPopupPanel, panel_size);
    // The panel takes the taps that miss its controls.
    panel.addComponent<Blocker>(panel_size, Vec2{});
    auto& gdpr = panel.addComponent<GDPR>();

    gdpr.titleText = &labelNode(panel, "title_text", {0.0f, 8.55f, 0.0f}, "", 52.0f, kInk);
    if (kTestingBuild) {
        // A probe on the title: a tap writes "Selected" to the debug log.
        button(childAt(panel, "title_text"), {14.0f, 3.2f});
        childAt(panel, "title_text").addComponent<DebugTouch>();
    }
    TextLabel& body = labelNode(panel, "body_text", {0.0f, 3.9f, 0.0f}, "", 36.0f, kMuted);
    body.setWrapWidth(21.5f);
    gdpr.bodyText = &body;

    // The box and its label: the whole row takes the tap.
    SceneElement& box = node(panel, "checkBox", {-9.75f, -1.4f, 0.0f});
    sprite(box, kSet, 0, {2.4f, 2.4f});
    // The tap area is shifted to cover the label too: its centre lies at -9.75 + 8.75 = -1 in the
    // panel, so it spans x from -11.25 to 9.25, within the panel's half width of 12.25.
    auto& box_button = button(box, {20.5f, 3.4f});
    box_button.hit_offset = {8.75f, 0.0f};
    // Starts hidden, in step with the waiting look the agree button is given below.
    SceneElement& mark = node(box, "checkMark", {0.1f, 0.1f, 0.0f}, false);
    sprite(mark, kSet, 1, {2.2f, 2.2f});
    TextLabel& box_text = labelNode(box, "checkBox_text", {1.9f, 0.05f, 0.0f}, "", 36.0f, kInk, TextAlign::Left);
    box_text.setWrapWidth(17.5f);
    gdpr.checkBoxText = &box_text;

    // The two pages, as links.
    auto link = [&](const char* link_name, float x) -> SceneElement& {
        SceneElement& b = node(panel, link_name, {x, -4.6f, 0.0f});
        button(b, {10.5f, 3.2f});
        labelNode(b, "label_text", {}, "", 36.0f, kMint);
        solid(node(b, "underline", {0.0f, -0.75f, 0.0f}), {7.5f, 0.12f}, kMint);
        return b;
    };
    SceneElement& privacy = link("privacyPolicyBtn", -5.6f);
    SceneElement& eula = link("eulaBtn", 5.6f);
    // Both links name their label "label_text", so each is looked up under its own button.
    gdpr.privacyText = &componentAt<TextLabel>(privacy, "label_text");
    gdpr.eulaText = &componentAt<TextLabel>(eula, "label_text");

    // Waiting until the box is ticked.
    SceneElement& agree = node(panel, "agreeButton", {0.0f, -8.0f, 0.0f});
    sprite(agree, kSet, GDPR::kAgreeWaitingSprite, {13.0f, 3.4f});
    button(agree, {13.0f, 3.4f});
    gdpr.agreeText = &labelNode(agree, "label_text", {0.0f, 0.1f, 0.0f}, "", 40.0f, gdpr.agreeWaitingTextColor);
    gdpr.agreeText->setRoom(12.6f);

    gdpr.checkBox = &box;
    gdpr.checkMark = &mark;
    gdpr.agreeButton = &agree;
    gdpr.privacyPolicyBtn = &privacy;
    gdpr.eulaBtn = &eula;
    return {&panel, &gdpr};
}

}  // namespace clutch
