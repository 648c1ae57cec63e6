#include "scene/popups.h"

#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "services/ad_manager.h"
#include "tournaments/result_popups.h"
#include "tournaments/tournaments.h"
#include "ui/close_popup.h"

namespace clutch {

using namespace layout;

namespace {
// The two choices of a result: for gems (the gem at the left, the words
// between it and the edge) and free.
constexpr float kChoiceX = 4.4f;
const Vec2 kChoiceSize{8.0f, 2.75f};
// A finger tall, a little over the art.
const Vec2 kChoiceHit{8.0f, 3.2f};
constexpr float kGemX = -2.9f;
constexpr float kGemTextX = 0.85f;
constexpr float kGemTextRoom = 5.9f;
}  // namespace

// The prize, double it for gems or free, close to the list.
WonPopup buildWonPopup(const BuildContext& ctx, SceneElement& parent) {
    SceneElement& popup = node(parent, "tournamentResultsSuccess", {}, false);
    sprite(popup, sprites::kUi, sprites::kPopupPanel, {23.0f, 21.5f});
    labelNode(popup, "title_text", {0.0f, 8.6f, 0.0f}, ctx.term("won_title"), 64.0f, kGold);
    labelNode(popup, "prize_text", {0.0f, 4.6f, 0.0f}, ctx.term("won_prize"), 36.0f, kMuted);
    TextLabel& amount = labelNode(popup, "earnedAmtText", {0.0f, 2.2f, 0.0f}, "$0", 80.0f, kGold);
    SceneElement& gem_btn = node(popup, "btn", {-kChoiceX, -2.5f, 0.0f});
    SpriteView& gem_art = sprite(gem_btn, sprites::kUi, sprites::kGemButton, kChoiceSize);
    button(gem_btn, kChoiceHit);
    SpriteView& light =
        sprite(node(gem_btn, "gemLight", {kGemX, 0.0f, 0.0f}), sprites::kUi, sprites::kGlow, {2.25f, 2.25f});
    SpriteView& gem =
        sprite(node(gem_btn, "gemIcon", {kGemX, 0.0f, 0.0f}), sprites::kUi, sprites::kGem, {1.25f, 1.25f});
    TextLabel& gem_text =
        labelNode(gem_btn, "gemBtnText", {kGemTextX, 0.0f, 0.0f}, ctx.term("double_for_gems"), 34.0f, kInk);
    gem_text.setRoom(kGemTextRoom);
    SceneElement& free = node(popup, "double_free_btn", {kChoiceX, -2.5f, 0.0f});
    sprite(free, sprites::kUi, sprites::kRewardButton, kChoiceSize);
    button(free, kChoiceHit);
    labelNode(free, "label_text", {kGemTextX, 0.0f, 0.0f}, "", 34.0f, kInk).setRoom(kGemTextRoom);
    addGiftIcon(free, {kGemX, 0.05f, 0.0f});
    free.addComponent<OnClickWatchAd>().typeOfAd = "DoubleTournamentEarnings";
    primaryButton(popup, "close_btn", {0.0f, -7.0f, 0.0f}, {6.0f, 3.25f}, ctx.term("ok"))
        .addComponent<ClosePopup>()
        .isTournamentResultsPopup = true;
    auto& won = popup.addComponent<TournamentsResultsSuccessPopup>();
    won.btn = &gem_btn;
    won.btnArt = &gem_art;
    won.earnedAmtText = &amount;
    won.gemIcon = &gem;
    won.gemLight = &light;
    won.gemBtnText = &gem_text;
    return {&popup, &won};
}

// The chance, one retry for gems or free.
LostPopup buildLostPopup(const BuildContext& ctx, SceneElement& parent, Tournaments& tournaments, AdManager& ads) {
    SceneElement& popup = node(parent, "tournamentResultsFail", {}, false);
    sprite(popup, sprites::kUi, sprites::kPopupPanel, {23.0f, 21.5f});
    labelNode(popup, "title_text", {0.0f, 8.6f, 0.0f}, ctx.term("lost_title"), 64.0f, kInk);
    TextLabel& message = labelNode(popup, "percentChangeOfWinningText", {0.0f, 3.5f, 0.0f}, "", 34.0f, kInk);
    message.setWrapWidth(20.0f);
    SceneElement& buttons = node(popup, "retry_buttons", {0.0f, -1.5f, 0.0f});
    SceneElement& gem_btn = node(buttons, "retry_gems_btn", {-kChoiceX, 0.0f, 0.0f});
    SpriteView& gem_art = sprite(gem_btn, sprites::kUi, sprites::kGemButton, kChoiceSize);
    auto& gem_button = button(gem_btn, kChoiceHit);
    SpriteView& light =
        sprite(node(gem_btn, "gemLight", {kGemX, 0.0f, 0.0f}), sprites::kUi, sprites::kGlow, {2.25f, 2.25f});
    SpriteView& gem =
        sprite(node(gem_btn, "gemIcon", {kGemX, 0.0f, 0.0f}), sprites::kUi, sprites::kGem, {1.25f, 1.25f});
    TextLabel& gem_text =
        labelNode(gem_btn, "gemBtnText", {kGemTextX, 0.0f, 0.0f}, ctx.term("retry_for_gems"), 34.0f, kInk);
    gem_text.setRoom(kGemTextRoom);
    SceneElement& free = node(buttons, "retry_free_btn", {kChoiceX, 0.0f, 0.0f});
    SpriteView& free_art = sprite(free, sprites::kUi, sprites::kRewardButton, kChoiceSize);
    button(free, kChoiceHit);
    TextLabel& free_text = labelNode(free, "label_text", {kGemTextX, 0.0f, 0.0f}, "", 34.0f, kInk);
    free_text.setRoom(kGemTextRoom);
    SpriteView& free_gift = addGiftIcon(free, {kGemX, 0.05f, 0.0f}, false);
    auto& retry_free = free.addComponent<OnClickWatchAd>();
    retry_free.typeOfAd = "RetryTournament";
    SceneElement& close_btn = primaryButton(popup, "close_btn", {0.0f, -7.0f, 0.0f}, {6.0f, 3.25f}, ctx.term("ok"));
    close_btn.addComponent<ClosePopup>().isTournamentResultsPopupFail = true;
    auto& fail = popup.addComponent<TournamentFailPopup>(tournaments);
    fail.percentChangeOfWinningText = &message;
    fail.uiItemGemBtn = &gem_button;
    fail.gemBtnArt = &gem_art;
    fail.adBtnArt = &free_art;
    fail.adBtnText = &free_text;
    fail.adBtnIcon = &free_gift;
    fail.gemBtnText = &gem_text;
    fail.gemIcon = &gem;
    fail.gemLight = &light;
    // After a loss the next loss offers a retry again.
    close_btn.getComponent<TouchButton>()->subscribe(ButtonEvent::Clicked, [&fail] { fail.ResetCounter(); });
    tournaments.hooks.ResetRetriedUsingGems = [&fail] { fail.ResetCounter(); };
    ads.hooks.RetryTournament = [&fail] { fail.WatchedAdCompleted(); };
    ads.hooks.CanRetryTournament = [&fail] { return fail.CanWatchAd(); };
    return {&popup, &fail};
}

}  // namespace clutch
