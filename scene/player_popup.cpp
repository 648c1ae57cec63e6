#include "scene/popups.h"

#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/team_menu.h"
#include "team/player_lists.h"
#include "ui/affordable_look.h"
#include "ui/close_popup.h"

namespace clutch {

using namespace layout;

// The figure, name, description and strength of a player for hire, and the
// hire button with his price.
PlayerPopup buildPlayerPopup(const BuildContext& ctx, SceneElement& parent, const TeamMenu& team) {
    SceneElement& popup = node(parent, "team_popup", {}, false);
    sprite(popup, sprites::kUi, sprites::kPopupPanel, {23.0f, 21.5f});
    auto& details = popup.addComponent<PlayerDetailsPopup>();
    labelNode(popup, "text-name", {0.0f, 8.6f, 0.0f}, "", 56.0f, kGold);
    // The figure's copy stands here, drawn over the panel.
    SceneElement& frame = node(popup, "frameTeamPopup", {0.0f, 2.4f, 0.0f});
    sprite(frame, sprites::kUi, sprites::kSlotFrameOccupied, {9.0f, 9.0f});
    labelNode(popup, "text-plr-description", {0.0f, -3.4f, 0.0f}, "", 34.0f, kMuted).setWrapWidth(20.0f);
    labelNode(popup, "text-strength", {0.0f, -5.0f, 0.0f}, "", 40.0f, kGold);
    SceneElement& add = node(popup, "AddToTeam", {-3.0f, -8.0f, 0.0f});
    sprite(add, sprites::kUi, sprites::kWideButton, {10.5f, 3.0f});
    button(add, {10.5f, 3.2f});
    labelNode(add, "text-btn", {0.0f, 0.1f, 0.0f}, "", 36.0f, kOnYellow);
    AffordableLook& hire_look = affordableLook(add);
    auto& hire = add.addComponent<TeamPopupButton>(*team.lists);
    hire.look = &hire_look;
    hire.NewPlayerPurchasedNotification = team.NewPlayerPurchasedNotification;
    // A quiet button: the yellow one is the offer.
    secondaryButton(popup, "close_btn", {6.75f, -8.0f, 0.0f}, {5.5f, 3.0f}, ctx.term("close"))
        .addComponent<ClosePopup>();

    // The parts the popup fills, by the names the design gives them.
    details.nameText = &componentAt<TextLabel>(popup, "text-name");
    details.frameTeamPopup = &childAt(popup, "frameTeamPopup");
    details.descriptionText = &componentAt<TextLabel>(popup, "text-plr-description");
    details.strengthText = &componentAt<TextLabel>(popup, "text-strength");
    details.hireButton = &hire;
    details.hireText = &componentAt<TextLabel>(popup, "AddToTeam/text-btn");
    return {&popup, &details};
}

}  // namespace clutch
