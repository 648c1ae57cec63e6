#include "scene/popups.h"

#include <string>

#include "income/away_details.h"
#include "income/timer_popup.h"
#include "platform/hit_test.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/effects.h"
#include "scene/income_menu.h"
#include "services/ad_manager.h"
#include "services/analytics_manager.h"

namespace clutch {

using namespace layout;

namespace {

// Over the popup's panel, hidden until its button is tapped: the title, one
// line per share (name at the left, amount at the right), the cap and the
// way back. `line_count` lines: every business and the earlier sum.
AwayDetails& buildAwayDetails(const BuildContext& ctx, SceneElement& afk, std::size_t line_count) {
    SceneElement& open =
        secondaryButton(afk, "details_btn", {0.0f, -9.35f, 0.0f}, {8.0f, 3.1f}, ctx.term("afk_details"), 38.0f);
    TouchButton& open_button = *open.getComponent<TouchButton>();

    // In the popup's place while open, as tall as what it lists: the title,
    // the lines, the total and the cap, and the way back. Its children hang
    // from its top edge (y 0); the details place it and size its face.
    SceneElement& panel = node(afk, "afk_details", {}, false);
    const float step = 1.4f;
    SpriteView& edge = solid(node(panel, "details_edge"), {23.0f, 1.0f}, Color::fromBytes(54, 58, 115));
    edge.setCornerRadius(0.35f);
    SpriteView& face = solid(node(panel, "details_bg"), {23.0f - 2.0f * AwayDetails::kEdge, 1.0f},
                             Color::fromBytes(30, 33, 71));
    face.setCornerRadius(0.35f - AwayDetails::kEdge);
    labelNode(panel, "title_text", {0.0f, -1.9f, 0.0f}, ctx.term("afk_details_title"), 48.0f, kGold);
    // On the popup: it is created when the popup first shows, the panel only
    // when it opens.
    auto& details = afk.addComponent<AwayDetails>();
    details.details_panel = &panel;
    details.details_btn = &open_button;
    details.panel_edge = &edge;
    details.panel_face = &face;
    // Where the popup's own panel stands (23.4 high about -0.6).
    details.panel_top = -0.6f + 23.4f * 0.5f;
    details.panel_centre = -0.6f;
    const float top = -4.1f;
    for (std::size_t i = 0; i < line_count; ++i) {
        SceneElement& line = node(panel, "line" + std::to_string(i), {0.0f, top - step * static_cast<float>(i), 0.0f});
        details.lines.push_back(&line);
        // A name and its amount share the line: 12.6 and 7.0 of its 20.
        TextLabel& name = labelNode(line, "name_text", {-10.0f, 0.0f, 0.0f}, "", 34.0f, kInk, TextAlign::Left);
        name.setRoom(12.6f);
        details.line_names.push_back(&name);
        TextLabel& amount = labelNode(line, "amount_text", {10.0f, 0.0f, 0.0f}, "", 34.0f, kGold, TextAlign::Right);
        amount.setRoom(7.0f);
        details.line_amounts.push_back(&amount);
    }
    details.line_step = step;
    // Placed under the last line used when the list is filled.
    details.total_rule = &node(panel, "total_rule");
    solid(*details.total_rule, {20.0f, 0.08f}, kMuted);
    details.total_line = &node(panel, "total_line");
    labelNode(*details.total_line, "name_text", {-10.0f, 0.0f, 0.0f}, ctx.term("afk_details_total"), 34.0f, kInk,
              TextAlign::Left)
        .setRoom(12.6f);
    details.total_amount =
        &labelNode(*details.total_line, "amount_text", {10.0f, 0.0f, 0.0f}, "", 34.0f, kGold, TextAlign::Right);
    details.total_amount->setRoom(7.0f);
    details.capped_text = &labelNode(panel, "capped_text", {}, "", 34.0f, kMuted);
    details.capped_text->setRoom(20.0f);
    details.details_back_btn =
        primaryButton(panel, "details_back_btn", {}, {8.0f, 3.1f}, ctx.term("arena_back"), 40.0f).getComponent<TouchButton>();
    return details;
}

}  // namespace

AwayPopup buildAwayPopup(const BuildContext& ctx, SceneElement& parent, std::size_t business_count,
                         const Managers& managers) {
    AwayPopup a;
    SceneElement& afk = node(parent, "popup_afk", {}, false);
    a.popup_afk = &afk;
    SceneElement& afk_dim = node(afk, "afk_backdrop");
    solid(afk_dim, {27.0f, 48.0f}, Color::fromBytes(8, 10, 30, 190));
    afk_dim.addComponent<ScreenFill>(0.0f, 0.0f, false);
    afk_dim.addComponent<Blocker>();
    sprite(node(afk, "afk_panel", {0.0f, -0.6f, 0.0f}), sprites::kUi, sprites::kPopupPanel, {23.0f, 23.4f});
    labelNode(afk, "title_text", {0.0f, 8.625f, 0.0f}, ctx.term("afk_title"), 58.0f, kGold);
    a.away_for_text = &node(afk, "away_for_text", {0.0f, 5.0f, 0.0f});
    label(*a.away_for_text, "", 38.0f, kInk).setWrapWidth(20.0f);
    a.earnings__away_text = &labelNode(afk, "earnings__away_text", {0.0f, 1.75f, 0.0f}, "$0", 72.0f, kGold);
    SceneElement& cont = node(afk, "tk_continue_btn", {0.0f, -2.5f, 0.0f});
    sprite(cont, sprites::kUi, sprites::kWideButton, {12.5f, 3.0f});
    a.tk_continue_btn = &button(cont, {12.5f, 3.2f});
    // Before the popup's own handler collects: the money as the player saw it.
    AnalyticsManager& analytics = *managers.analytics;
    a.tk_continue_btn->subscribe(ButtonEvent::Clicked, [&analytics] { analytics.SelectedContinueInAfkPopup(); });
    labelNode(cont, "label_text", {0.0f, 0.1f, 0.0f}, ctx.term("afk_continue"), 44.0f, kOnYellow);
    SceneElement& free = node(afk, "double_free_btn", {-3.25f, -6.25f, 0.0f});
    sprite(free, sprites::kUi, sprites::kRewardButton, {6.0f, 2.75f});
    a.double_free_btn = &button(free, {6.0f, 3.2f});
    a.doubleEarningsAdText = &labelNode(free, "doubleEarningsAdText", {0.6f, 0.0f, 0.0f}, "", 34.0f, kInk);
    addGiftIcon(free, {-1.9f, 0.05f, 0.0f});
    SceneElement& gems_double = node(afk, "double_gems_btn", {3.25f, -6.25f, 0.0f});
    sprite(gems_double, sprites::kUi, sprites::kGemButton, {6.0f, 2.75f});
    a.double_gems_btn = &button(gems_double, {6.0f, 3.2f});
    labelNode(gems_double, "label_text", {0.0f, 0.0f, 0.0f}, ctx.term("afk_double_gems"), 34.0f, kInk,
              TextAlign::Centre, " <sprite=\"ui\" index=" + std::to_string(sprites::kGem) + ">");
    a.details = &buildAwayDetails(ctx, afk, business_count + 1);
    // The details stand in the popup's place: its panel and parts go while they show.
    for (std::size_t i = 0; i < afk.childCount(); ++i) {
        SceneElement* part = afk.child(i);
        if (part != &afk_dim && part != a.details->details_panel) a.details->popup_face.push_back(part);
    }
    return a;
}

TimerPopup& buildTimerPopup(SceneElement& root, const Popups& popups, const IncomeMenu& income,
                            const CanvasEffects& effects, const Managers& managers) {
    auto& tp = node(root, "TimerPopup").addComponent<TimerPopup>();
    const AwayPopup& away = popups.away;
    tp.popup_afk = away.popup_afk;
    tp.main_popups_container_middle_content = popups.main_popups_container_middle_content;
    tp.away_for_text = away.away_for_text;
    tp.residual_income_main_folder = income.folder;
    tp.tk_continue_btn = away.tk_continue_btn;
    tp.doubleEarningsAdText = away.doubleEarningsAdText;
    tp.earnings__away_text = away.earnings__away_text;
    tp.coinBlastParticleSystem = effects.coinBlastParticleSystem;
    tp.gdpr = popups.gdprPopup;
    tp.away_details = away.details;
    // The free double is a reward like the others: its kind goes through the
    // reward dispatcher.
    away.double_free_btn->element().addComponent<DoubleEarnings>();
    away.double_gems_btn->subscribe(ButtonEvent::Clicked, [&tp] { tp.GemsDoubleEarnings(); });
    managers.ads->hooks.DoubleEarningsAFK = [&tp] { return tp.EarningsSinceAwayResetAd(); };
    return tp;
}

}  // namespace clutch
