/*
 * Assembles the popup layer and connects it to the popup controller. buildPopups makes the dimmed
 * container and the parent of the popups, calls one builder per popup, and then stores the results
 * both in the returned Popups and in the controller's fields. The controller's hooks come last,
 * since they call into components the builders have made. The managers, the header, the team menu
 * and the tournament menu must already be built, because several popups keep or act on their
 * parts.
 */
#include "scene/popups.h"

#include "core/startup.h"
#include "platform/hit_test.h"
#include "platform/screen_layout.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "scene/consent.h"
#include "scene/header.h"
#include "scene/team_menu.h"
#include "scene/tournament_menu.h"
#include "team/player_lists.h"
#include "tournaments/result_popups.h"
#include "ui/close_popup.h"
#include "ui/popups_control.h"

namespace clutch {

using namespace layout;

SceneElement& buildPlaceholderPopup(const BuildContext& ctx, SceneElement& parent, const std::string& name,
                                    const char* title) {
    SceneElement& popup = node(parent, name, {}, false);
    // The panel is 15 high, so its top edge is at 7.5. The title lies 15 x 45 / 600 = 1.125 below
    // that, at 6.375, the middle of the band.
    sprite(popup, sprites::kUi, sprites::kSmallPanel, {22.0f, 15.0f});
    // In the panel's top band (90 of the art's 600 rows).
    labelNode(popup, "title_text", {0.0f, 7.5f - 15.0f * 45.0f / 600.0f, 0.0f}, ctx.term(title), 48.0f, kInk);
    primaryButton(popup, "close_btn", {0.0f, -4.5f, 0.0f}, {6.0f, 3.25f}, ctx.term("ok")).addComponent<ClosePopup>();
    return popup;
}

Popups buildPopups(const BuildContext& ctx, SceneElement& root, const Managers& managers, std::size_t business_count,
                   const TournamentMenu& tournaments, const TeamMenu& team, const Header& header) {
    PopupsControl& pc = *managers.popups;
    Popups p;
    p.layer = &node(root, "PopupLayer");
    SceneElement& container = node(*p.layer, "main_popups_container", {}, false);
    solid(container, {27.0f, 48.0f}, Color::fromBytes(8, 10, 30, 190));
    container.addComponent<ScreenFill>(0.0f, 0.0f, false);
    container.addComponent<Blocker>();
    p.main_popups_container = &container;
    p.main_popups_container_middle_content = &node(container, "main_popups_container_middle_content");
    // A sibling of the container, not its child, so the container and the popups' parent are two
    // separate elements to show and hide. Both start hidden.
    SceneElement& parent = node(*p.layer, "popups_parent", {}, false);
    p.popups_parent = &parent;

    // The controller finds the popups as the children of "popups_parent",
    // in this order.
    p.away = buildAwayPopup(ctx, parent, business_count, managers);
    const SuccessPopup success = buildSuccessPopup(ctx, parent);
    pc.success_popup = success.popup;
    pc.success_gain_text = success.gain_text;
    // The title is the whole error message; the placeholder has no other text.
    pc.error_popup = &buildPlaceholderPopup(ctx, parent, "error_popup", "failure_title");
    pc.success_multiplier_popup = &buildSuccessMultiplierPopup(ctx, parent);
    p.player = buildPlayerPopup(ctx, parent, team);
    // header.multiplier is dereferenced here, as team.team_name and tournaments.tournaments are
    // below, so none of them may be null.
    p.multiplier = buildMultiplierPopup(ctx, parent, *header.multiplier);
    pc.confirmation_multiplier_popup = p.multiplier.popup;
    pc.not_enough_gems_popup = &buildNotEnoughGemsPopup(ctx, parent);
    // Created empty at this point to hold its place among the children; moving it would shift the
    // popups after it.
    p.generalStore = &node(parent, "generalStore", {}, false);
    pc.generalStore = p.generalStore;
    p.settings = buildSettingsPopup(ctx, parent, managers);
    pc.settings_menu_popup = p.settings.popup;
    p.won = buildWonPopup(ctx, parent);
    // This builder also sets hooks on the tournaments and the ad manager, so both must exist by
    // now.
    p.lost = buildLostPopup(ctx, parent, *tournaments.tournaments, *managers.ads);
    // For a save that reaches the main scene without consent (the loading
    // scene asks first): nothing is recorded until the player agrees here.
    const ConsentPanel consent = buildConsentPanel(parent, "gdprPopup", {}, false);
    // The main scene is loaded already: consent has nothing more to start.
    consent.gdpr->hooks.ConsentGiven = [] {};
    // Closes through the controller, which hides the other popups along with the consent panel.
    consent.gdpr->hooks.HideConsentScreen = [&pc] { pc.SetAllPopUpsToInactive(); };
    p.gdprPopup = consent.panel;
    p.team_name = buildTeamNamePopup(ctx, parent, *team.team_name);
    pc.teamCreate = p.team_name.popup;
    p.layer->setLayer(DrawLayer::Popups);

    // The remaining fields the controller needs; the others were set above as their popups were
    // made.
    pc.main_popups_container = &container;
    pc.popups_parent = &parent;
    pc.team_popup = p.player.popup;
    pc.tournamentResultsSuccess = p.won.popup;
    pc.tournamentResultsFail = p.lost.popup;
    pc.gdprPopup = p.gdprPopup;
    PlayerDetailsPopup& details = *p.player.details;
    // details, like won and lost below, refers to a component in the tree and not to the local p,
    // which is returned by value. Fill's result is passed back to the controller.
    pc.hooks.FillTeamPopup = [&details](int plrNum, SceneElement* figure) { return details.Fill(plrNum, figure); };
    TournamentsResultsSuccessPopup& won = *p.won.won;
    pc.hooks.ShowWonAmount = [&won](float amount) { won.UpdateText(amount); };
    TournamentFailPopup& lost = *p.lost.lost;
    pc.hooks.ShowLostChance = [&lost](float chance, int index) { lost.UpdateText(chance, index); };
    return p;
}

}  // namespace clutch
