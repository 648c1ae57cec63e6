#include "scene/popups.h"

#include <string>

#include "income/timer_popup.h"
#include "platform/hit_test.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/effects.h"
#include "scene/income_menu.h"

namespace clutch {

using namespace layout;

AwayPopup buildAwayPopup(const BuildContext& ctx, SceneElement& parent) {
    AwayPopup a;
    SceneElement& afk = node(parent, "popup_afk", {}, false);
    a.popup_afk = &afk;
    SceneElement& afk_dim = node(afk, "afk_backdrop");
    solid(afk_dim, {27.0f, 48.0f}, Color::fromBytes(8, 10, 30, 190));
    afk_dim.addComponent<ScreenFill>(0.0f, 0.0f, false);
    afk_dim.addComponent<Blocker>();
    sprite(node(afk, "afk_panel"), sprites::kUi, sprites::kPopupPanel, {23.0f, 21.5f});
    labelNode(afk, "title_text", {0.0f, 8.625f, 0.0f}, ctx.term("afk_title"), 58.0f, kGold);
    a.away_for_text = &node(afk, "away_for_text", {0.0f, 5.0f, 0.0f});
    label(*a.away_for_text, "", 38.0f, kInk).setWrapWidth(20.0f);
    a.earnings__away_text = &labelNode(afk, "earnings__away_text", {0.0f, 1.75f, 0.0f}, "$0", 72.0f, kGold);
    SceneElement& cont = node(afk, "tk_continue_btn", {0.0f, -2.5f, 0.0f});
    sprite(cont, sprites::kUi, sprites::kWideButton, {12.5f, 3.0f});
    a.tk_continue_btn = &button(cont, {12.5f, 3.2f});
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
    return a;
}

TimerPopup& buildTimerPopup(SceneElement& root, const Popups& popups, const IncomeMenu& income,
                            const CanvasEffects& effects) {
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
    TimerPopup* tp_ptr = &tp;
    away.double_free_btn->subscribe(ButtonEvent::Clicked, [tp_ptr] { tp_ptr->OnClickWatchAdToDoubleEarningsAfk(); });
    away.double_gems_btn->subscribe(ButtonEvent::Clicked, [tp_ptr] { tp_ptr->GemsDoubleEarnings(); });
    return tp;
}

}  // namespace clutch
