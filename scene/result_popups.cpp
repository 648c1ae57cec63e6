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

// The choice for gems: its art and button, the gem with its glow at the
// left and the words beside it.
struct GemChoice {
    SceneElement* element = nullptr;
    SpriteView* art = nullptr;
    TouchButton* button = nullptr;
    SpriteView* light = nullptr;
    SpriteView* gem = nullptr;
    TextLabel* text = nullptr;
};

GemChoice gemChoice(const BuildContext& ctx, SceneElement& parent, const char* name, Vec3 at, const char* term) {
    GemChoice c;
    SceneElement& choice = node(parent, name, at);
    c.element = &choice;
    c.art = &sprite(choice, sprites::kUi, sprites::kGemButton, kChoiceSize);
    c.button = &button(choice, kChoiceHit);
    c.light = &sprite(node(choice, "gemLight", {kGemX, 0.0f, 0.0f}), sprites::kUi, sprites::kGlow, {2.25f, 2.25f});
    c.gem = &sprite(node(choice, "gemIcon", {kGemX, 0.0f, 0.0f}), sprites::kUi, sprites::kGem, {1.25f, 1.25f});
    c.text = &labelNode(choice, "gemBtnText", {kGemTextX, 0.0f, 0.0f}, ctx.term(term), 34.0f, kInk);
    c.text->setRoom(kGemTextRoom);
    return c;
}

// The free choice: a reward button of the kind `reward` names, its gift at
// the left and its words beside it.
struct FreeChoice {
    SceneElement* element = nullptr;
    SpriteView* art = nullptr;
    TextLabel* text = nullptr;
    SpriteView* gift = nullptr;
};

FreeChoice freeChoice(SceneElement& parent, const char* name, Vec3 at, const char* reward, bool always_available) {
    FreeChoice c;
    SceneElement& choice = node(parent, name, at);
    c.element = &choice;
    c.art = &sprite(choice, sprites::kUi, sprites::kRewardButton, kChoiceSize);
    button(choice, kChoiceHit);
    c.text = &labelNode(choice, "label_text", {kGemTextX, 0.0f, 0.0f}, "", 34.0f, kInk);
    c.text->setRoom(kGemTextRoom);
    c.gift = &addGiftIcon(choice, {kGemX, 0.05f, 0.0f}, always_available);
    choice.addComponent<OnClickWatchAd>().typeOfAd = reward;
    return c;
}

}  // namespace

// The prize, double it for gems or free, close to the list.
WonPopup buildWonPopup(const BuildContext& ctx, SceneElement& parent) {
    SceneElement& popup = node(parent, "tournamentResultsSuccess", {}, false);
    sprite(popup, sprites::kUi, sprites::kPopupPanel, {23.0f, 21.5f});
    labelNode(popup, "title_text", {0.0f, 8.6f, 0.0f}, ctx.term("won_title"), 64.0f, kGold);
    labelNode(popup, "prize_text", {0.0f, 4.6f, 0.0f}, ctx.term("won_prize"), 36.0f, kMuted);
    TextLabel& amount = labelNode(popup, "earnedAmtText", {0.0f, 2.2f, 0.0f}, "$0", 80.0f, kGold);
    const GemChoice gems = gemChoice(ctx, popup, "btn", {-kChoiceX, -2.5f, 0.0f}, "double_for_gems");
    freeChoice(popup, "double_free_btn", {kChoiceX, -2.5f, 0.0f}, "DoubleTournamentEarnings", true);
    primaryButton(popup, "close_btn", {0.0f, -7.0f, 0.0f}, {6.0f, 3.25f}, ctx.term("ok"))
        .addComponent<ClosePopup>()
        .isTournamentResultsPopup = true;
    auto& won = popup.addComponent<TournamentsResultsSuccessPopup>();
    won.btn = gems.element;
    won.btnArt = gems.art;
    won.earnedAmtText = &amount;
    won.gemIcon = gems.gem;
    won.gemLight = gems.light;
    won.gemBtnText = gems.text;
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
    const GemChoice gems = gemChoice(ctx, buttons, "retry_gems_btn", {-kChoiceX, 0.0f, 0.0f}, "retry_for_gems");
    // The free retry can be used up: the popup dims its button itself.
    const FreeChoice free = freeChoice(buttons, "retry_free_btn", {kChoiceX, 0.0f, 0.0f}, "RetryTournament", false);
    SceneElement& close_btn = primaryButton(popup, "close_btn", {0.0f, -7.0f, 0.0f}, {6.0f, 3.25f}, ctx.term("ok"));
    close_btn.addComponent<ClosePopup>().isTournamentResultsPopupFail = true;
    auto& fail = popup.addComponent<TournamentFailPopup>(tournaments);
    fail.percentChangeOfWinningText = &message;
    fail.uiItemGemBtn = gems.button;
    fail.gemBtnArt = gems.art;
    fail.adBtnArt = free.art;
    fail.adBtnText = free.text;
    fail.adBtnIcon = free.gift;
    fail.gemBtnText = gems.text;
    fail.gemIcon = gems.gem;
    fail.gemLight = gems.light;
    fail.gemBtnLook = &affordableLook(*gems.element);
    fail.adBtnLook = &affordableLook(*free.element);
    // After a loss the next loss offers a retry again.
    close_btn.getComponent<TouchButton>()->subscribe(ButtonEvent::Clicked, [&fail] { fail.ResetCounter(); });
    tournaments.hooks.ResetRetriedUsingGems = [&fail] { fail.ResetCounter(); };
    ads.hooks.RetryTournament = [&fail] { fail.WatchedAdCompleted(); };
    ads.hooks.CanRetryTournament = [&fail] { return fail.CanWatchAd(); };
    return {&popup, &fail};
}

}  // namespace clutch
