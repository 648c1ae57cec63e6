#include "scene/income_menu.h"

#include <fmt/format.h>

#include "core/game_manager.h"
#include "income/buy_aids.h"
#include "income/residual_income_row.h"
#include "income/unlock_rows.h"
#include "platform/hit_test.h"
#include "platform/progress_bar.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/sprite_ids.h"
#include "store/store_upgrades.h"
#include "ui/store_shortcut.h"

namespace clutch {
namespace {

using namespace layout;

// The menu body between the header (above 19.75) and the bottom bar (below -18.5).
constexpr float kIncomeViewport = 38.0f;
constexpr float kBottomBarHeight = 5.5f;

// One income row; its component goes on the shared folder.
ResidualIncomeRow& buildIncomeRow(const BuildContext& ctx, SceneElement& folder, const IncomeRowContent& c, int index,
                                  float y, const EffectTemplates& effects) {
    SceneElement& row = node(folder, fmt::format("Row{}", index), {0.0f, y, 0.0f});
    sprite(node(row, "row_bg"), sprites::kUi, sprites::kRowPanel, {25.5f, 5.125f});

    SceneElement& icon = node(row, "icon", {-10.375f, 0.55f, 0.0f});
    sprite(icon, sprites::kIncomeIcons, c.icon, {3.25f, 3.25f});
    button(icon, {3.75f, 3.75f});
    SceneElement& level_bar = node(row, "progressbar_current_level", {-10.375f, -1.85f, 0.0f});
    sprite(level_bar, sprites::kUi, sprites::kLevelBar, {3.75f, 1.0f});
    auto& level = level_bar.addComponent<ProgressBar>();
    level.fill_color = Color::fromBytes(176, 108, 255);
    TextLabel& level_text = labelNode(level_bar, "level_up_progress_bar_text", {0.0f, 0.0f, 0.0f}, "0", 34.0f, kInk);

    // Up to the buy button, in every language.
    labelNode(row, "name_text", {-7.75f, 1.55f, 0.0f}, ctx.term(c.name), 34.0f, kInk, TextAlign::Left).setRoom(13.5f);
    SceneElement& bar = node(row, "timer_progress_bar", {-1.375f, -0.25f, 0.0f});
    SpriteView& bar_track = sprite(bar, sprites::kUi, sprites::kCycleBar, {12.5f, 1.55f});
    auto& timer = bar.addComponent<ProgressBar>();
    timer.fill_color = Color::fromBytes(4, 253, 140);
    TextLabel& payout = labelNode(bar, "timer_progress_bar_earnings_text", {0.0f, 0.0f, 0.0f}, "", 36.0f, kInk);
    // White whether bought or not: the dimmed bar already says "not yet".
    TextLabel& clock =
        labelNode(row, "timer_progress_bar_clock_text", {-1.375f, -1.8f, 0.0f}, "", 34.0f, kInk, TextAlign::Left);

    // Wide enough for the longest wait it tells ("en 23h 59min").
    SceneElement& buy = node(row, "buy_button", {9.375f, -0.45f, 0.0f});
    // A little lower than the art, so the best-buy tag has the room above.
    sprite(buy, sprites::kUi, sprites::kBuyButton, {6.4f, 3.0f});
    button(buy, {6.4f, 3.25f});
    TextLabel& buy_text = labelNode(buy, "buy_text", {0.0f, 0.62f, 0.0f}, ctx.term("buy"), 34.0f, kOnYellow);
    buy_text.setRoom(6.0f);
    TextLabel& price = labelNode(buy, "buy_button_upgrade_cost_text", {0.0f, -0.5f, 0.0f}, "", 36.0f, kOnYellow);
    // The longest price ("$999.99 Quad") shrinks a little to fit.
    price.setRoom(6.0f);
    AffordableLook& buy_look = affordableLook(buy);
    DoneLook& buy_done = doneLook(buy, ctx.term("Maxed"));
    // A tag over the buy button, inside the row's top edge, while this
    // row's next level pays back fastest (clear of names in every language).
    SceneElement& best = node(row, "best_mark", {9.375f, 1.85f, 0.0f}, false);
    solid(best, {6.4f, 1.0f}, Color::fromBytes(96, 232, 170)).setCornerRadius(0.3f);
    labelNode(best, "best_text", {0.0f, 0.0f, 0.0f}, ctx.term("best_buy"), 34.0f, Color::fromBytes(8, 40, 30));

    auto& r = folder.addComponent<ResidualIncomeRow>(*effects.coin_burst, *effects.time_skip);
    r.buy_button = &buy;
    r.buy_button_look = &buy_look;
    r.buy_button_done = &buy_done;
    r.icon = &icon;
    r.buy_button_upgrade_cost_text = &price;
    r.timer_progress_bar = &bar;
    r.timer_progress_bar_sprite = &bar_track;
    r.timer_progress_bar_earnings_text = &payout;
    r.timer_progress_bar_clock_text = &clock;
    r.level_up_progress_bar_text = &level_text;
    r.tuning = c;
    r.name_term = c.name;
    r.progressbar_timer = &timer;
    r.progressbar_current_level = &level;
    r.buy_text = &buy_text;
    r.best_mark = &best;
    return r;
}

}  // namespace

IncomeMenu buildIncomeMenu(const BuildContext& ctx, SceneElement& menus, const std::vector<IncomeRowContent>& rows,
                           const EffectTemplates& effects, const Managers& managers, const StoreManager& store) {
    IncomeMenu out;
    // The menu sits three levels under its scroll area: area, viewport,
    // content, menu.
    SceneElement& scroll = node(menus, "income_scroll", {0.0f, 0.375f, 0.0f});
    auto& area = scroll.addComponent<ScrollArea>(0.0f, kIncomeViewport);
    // The content's origin is the viewport's top edge: a scroll area
    // measures its content from there down.
    SceneElement& viewport = node(scroll, "income_viewport");
    SceneElement& content = node(viewport, "income_content", {0.0f, kIncomeViewport * 0.5f, 0.0f});
    area.setContent(&content);
    SceneElement& menu = node(content, "residual_income_menu", {0.0f, -kIncomeViewport * 0.5f - 0.375f, 0.0f});
    const float top = 13.875f;
    const float step = 5.5f;
    // Where a drag grabs the list: inside the menu, so it hides with it
    // and never catches touches meant for another menu. From above the
    // title to below the last business, however many there are.
    const float drag_top = 26.0f;
    const float drag_bottom = top - step * static_cast<float>(rows.empty() ? 0 : rows.size() - 1) - 8.0f;
    node(menu, "drag_area", {0.0f, (drag_top + drag_bottom) * 0.5f, 0.0f})
        .addComponent<HitBox>(Vec2{27.0f, drag_top - drag_bottom});
    labelNode(menu, "title_text", {0.0f, 18.0f, 0.0f}, ctx.term("income_title"), 56.0f, kInk);
    // How many levels a tap buys: x1, x10, Max (a tap moves on). Between
    // the header and the first row, left of the title (the right side is
    // the best-payback tag's).
    SceneElement& amount = node(menu, "buy_amount_btn", {-10.25f, 17.9f, 0.0f});
    secondaryArt(amount, {4.5f, 2.8f});
    TouchButton& amount_button = button(amount, {4.5f, 3.2f});
    TextLabel& amount_text = labelNode(amount, "buy_amount_text", {0.0f, 0.1f, 0.0f}, "x1", 40.0f, kGold);
    amount_text.setRoom(4.1f);
    SceneElement& folder = node(menu, "residual_income_main_folder");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ResidualIncomeRow& row =
            buildIncomeRow(ctx, folder, rows[i], static_cast<int>(i), top - step * static_cast<float>(i), effects);
        out.rows.push_back(&row);
        // Rows open in order; the unlocker shows the open ones at start.
        folder.child(i)->setActive(false);
    }
    // The one child after the rows: it sits above the last open row's middle.
    SceneElement& expand = node(folder, "expandTeamObj", {0.0f, 0.0f, 0.0f});
    // The card opens the store on its upgrades, where prestige is bought;
    // it names the prestige's price.
    SceneElement& expand_card = node(expand, "expand_card", {0.0f, -5.7f, 0.0f});
    sprite(expand_card, sprites::kUi, sprites::kExpandRow, {25.5f, 3.0f});
    button(expand_card, {25.5f, 3.2f});
    expand_card.addComponent<StoreShortcut>(StoreShortcut::Opens::Upgrades);
    // Right of the card's plus.
    labelNode(expand_card, "expand_text", {-10.0f, 0.0f, 0.0f}, ctx.term("more_businesses"), 36.0f, kMuted,
              TextAlign::Left)
        .setRoom(15.1f);
    TextLabel& prestige_price =
        labelNode(expand_card, "prestige_price_text", {12.1f, 0.0f, 0.0f}, "", 36.0f, kGold, TextAlign::Right);
    prestige_price.setRoom(6.6f);
    // Under it, the businesses that prestige opens, locked.
    auto& next = expand.addComponent<NextBusinesses>();
    next.prestigePrice = &prestige_price;
    for (int k = 0; k < 2; ++k) {
        SceneElement& card = node(expand, fmt::format("next_business{}", k), {0.0f, -9.6f - 5.0f * static_cast<float>(k), 0.0f});
        solid(card, {25.5f, 4.5f}, Color::fromBytes(40, 44, 94)).setCornerRadius(0.35f);
        solid(node(card, "face"), {25.38f, 4.38f}, Color::fromBytes(24, 27, 58)).setCornerRadius(0.29f);
        SceneElement& icon = node(card, "icon", {-10.375f, 0.0f, 0.0f});
        NextBusinesses::Card c;
        c.card = &card;
        c.icon = &sprite(icon, sprites::kIncomeIcons, 0, {3.0f, 3.0f}, Color::white(90));
        sprite(node(icon, "lock_picture"), sprites::kUi, sprites::kLockIcon, {1.5f, 1.5f});
        c.name = &labelNode(card, "name_text", {-7.75f, 0.8f, 0.0f}, "", 34.0f, kInk, TextAlign::Left);
        c.name->setRoom(19.5f);
        c.payout = &labelNode(card, "payout_text", {-7.75f, -0.85f, 0.0f}, "", 34.0f, kMuted, TextAlign::Left);
        c.payout->setRoom(19.5f);
        next.cards.push_back(c);
    }
    next.later = &labelNode(expand, "later_text", {0.0f, -9.6f - 5.0f * 2.0f + 1.3f, 0.0f}, "", 34.0f, kMuted);
    next.later->setRoom(24.0f);
    // A taller phone shows more rows: the list runs from under the header
    // down to the bottom bar (set up last: it moves the content with it).
    // It ends at the bottom bar's top edge (5.5 high), never under it.
    scroll.addComponent<ScreenFill>(24.0f - 0.375f - kIncomeViewport * 0.5f, kBottomBarHeight);
    auto& unlock = viewport.addComponent<UnlockResidualIncomeContent>();
    unlock.mainContent = &folder;
    unlock.expandTeamObj = &expand;
    unlock.next = &next;
    next.rows = out.rows;
    for (const IncomeRowContent& c : rows) next.icons.push_back(c.icon);
    StoreUpgrades& upgrades = *store.upgrades;
    next.hooks.PrestigePrice = [&upgrades] { return upgrades.GetCostOfPrestigeUpgrade(); };
    // Before the rows on the same element: their first texts already ask it.
    auto& aids = menu.addComponent<IncomeBuyAids>();
    aids.buy_amount_btn = &amount_button;
    aids.buy_amount_text = &amount_text;
    aids.unlocker = &unlock;
    aids.rows = out.rows;
    for (ResidualIncomeRow* row : out.rows) row->buy_aids = &aids;
    area.setContentHeight(step * static_cast<float>(rows.size()) + 5.0f);

    managers.game->residual_income_menu = &menu;
    managers.game->residual_income_scroll = &area;
    StoreHooks& prestige = store.upgrades->hooks;
    prestige.RowsAvailableToUnlock = [&unlock] { return unlock.RowsAvailableToUnlock(); };
    prestige.SetupNewRowsUnlocked = [&unlock] { unlock.SetupNewRowsUnlocked(); };

    out.menu = &menu;
    out.folder = &folder;
    out.unlocker = &unlock;
    out.scroll = &area;
    out.buy_aids = &aids;
    return out;
}

}  // namespace clutch
