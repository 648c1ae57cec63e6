#include "scene/tournament_menu.h"

#include <fmt/format.h>

#include "core/game_manager.h"
#include "platform/hit_test.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/consent.h"
#include "scene/sprite_ids.h"
#include "services/push_manager.h"
#include "store/gem_items.h"
#include "store/store_upgrades.h"
#include "team/team.h"
#include "tournaments/coming_up.h"
#include "tournaments/tournament_list.h"
#include "tournaments/tournaments.h"

namespace clutch {
namespace {

using namespace layout;

// An icon with its value beside it ("refresh" + "refresh-timer-text").
void iconWithText(SceneElement& entry, const char* name, const char* text_name, Vec3 at, int icon, Color color) {
    SceneElement& holder = node(entry, name, at);
    sprite(holder, sprites::kUi, icon, {1.125f, 1.125f});
    labelNode(holder, text_name, {0.875f, 0.0f, 0.0f}, "", 34.0f, color, TextAlign::Left);
}

// The entry's parts the engine works on, by the names the design gives them.
void bindEntry(Tournament& t, SceneElement& entry) {
    t.tournamentObj = &entry;
    t.button = &componentAt<TouchButton>(entry, "btn/btn-bg-tournaments");
    t.buttonBackground = &componentAt<SpriteView>(entry, "btn/btn-bg-tournaments");
    t.assignText = &componentAt<TextLabel>(entry, "btn/assign-team-text");
    t.statusText = &componentAt<TextLabel>(entry, "tournament-name-text");
    t.refreshText = &componentAt<TextLabel>(entry, "refresh/refresh-timer-text");
    t.swordText = &componentAt<TextLabel>(entry, "sword-level/sword-level-text");
    t.earningsText = &componentAt<TextLabel>(entry, "earnings/earnings-text");
}

}  // namespace

TournamentMenu buildTournamentMenu(const BuildContext& ctx, SceneElement& menus,
                                   const std::vector<TournamentContent>& table, const Managers& managers,
                                   const StoreManager& store, const TeamMenu& team_menu) {
    SceneElement& menu = node(menus, "tournament_menu");
    // The menu keeps to the header; its list runs down to the bottom bar.
    menu.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Top, 24.0f);
    // Clear of the list's top edge, which entries scroll up to.
    labelNode(menu, "title_text", {0.0f, 17.9f, 0.0f}, ctx.term("menu_tournaments"), 56.0f, kInk);

    // The list scrolls between the title and the bottom bar.
    const float viewport = 34.0f;
    SceneElement& scroll = node(menu, "tournament_scroll");
    auto& area = scroll.addComponent<ScrollArea>(0.0f, viewport);
    scroll.addComponent<HitBox>(Vec2{27.0f, viewport});
    // The scrolled list holds the entries and, beside them, the lock.
    // Its origin is the viewport's top edge: the list is measured from there down.
    SceneElement& list_root =
        node(node(scroll, "tournament_viewport"), "tournament_list", {0.0f, viewport * 0.5f, 0.0f});
    SceneElement& content = node(list_root, "tournamentContent");
    area.setContent(&list_root);
    scroll.addComponent<ScreenFill>(24.0f - viewport * 0.5f, 24.0f - viewport * 0.5f);

    auto& tournaments = menu.addComponent<Tournaments>();
    // The chance of winning reads the team's strength and the store's focus upgrade.
    const Team& team = *team_menu.team;
    const StoreUpgrades& upgrades = *store.upgrades;
    tournaments.hooks.TeamStrength = [&team] { return team.totalStrength; };
    tournaments.hooks.FocusStrength = [&upgrades] { return upgrades.WholeUpgradeValue(StoreUpgrades::kFocusStrength); };
    tournaments.actionableButtonSprite = sprites::kTournamentButton;
    tournaments.inactiveButtonSprite = sprites::kTournamentButtonInactive;
    const float top = 12.25f - viewport * 0.5f;
    const float step = 5.5f;
    const std::string status_text = ctx.term("Tournament");
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TournamentContent& c = table[i];
        SceneElement& entry =
            node(content, fmt::format("Tournament{}", i), {0.0f, top - step * static_cast<float>(i), 0.0f});
        sprite(node(entry, "row_bg"), sprites::kUi, sprites::kRowPanel, {25.5f, 5.125f});
        // Up to the assign button, in every language.
        labelNode(entry, "league-name-text", {-11.75f, 1.5f, 0.0f}, ctx.term(c.name), 34.0f, kInk, TextAlign::Left)
            .setRoom(15.7f);
        // The status line: "Tournament", or the countdown while it runs.
        labelNode(entry, "tournament-name-text", {-11.75f, 0.0f, 0.0f}, status_text, 34.0f, kMuted, TextAlign::Left);
        iconWithText(entry, "refresh", "refresh-timer-text", {-11.25f, -1.625f, 0.0f}, sprites::kClock, kInk);
        iconWithText(entry, "sword-level", "sword-level-text", {-6.25f, -1.625f, 0.0f}, sprites::kSwordIcon, kInk);
        iconWithText(entry, "earnings", "earnings-text", {-1.75f, -1.625f, 0.0f}, sprites::kCoin, kGold);
        SceneElement& btn = node(entry, "btn", {8.375f, 0.0f, 0.0f});
        SceneElement& bg = node(btn, "btn-bg-tournaments");
        sprite(bg, sprites::kUi, sprites::kTournamentButton, {8.0f, 3.5f});
        button(bg, {8.0f, 3.5f});
        // Two lines when the chance does not fit beside "Assign Team".
        labelNode(btn, "assign-team-text", {}, "", 34.0f, kInk).setWrapWidth(7.4f);

        Tournament t(c);
        bindEntry(t, entry);
        tournaments.arrayOfTournaments.push_back(std::move(t));
    }
    area.setContentHeight(step * static_cast<float>(table.size()) + 2.0f);

    // The lock covers the entry at the unlock count and takes its taps.
    SceneElement& lock = node(list_root, "lock_icon", {0.0f, top, 0.0f});
    solid(lock, {25.5f, 5.125f}, Color::fromBytes(18, 20, 43, 215));
    lock.addComponent<Blocker>(Vec2{25.5f, 5.125f}, Vec2{});
    sprite(node(lock, "lock_picture", {0.0f, 0.85f, 0.0f}), sprites::kUi, sprites::kLockIcon, {2.2f, 2.2f});
    // What opens it, under the padlock.
    TextLabel& lock_hint = labelNode(lock, "lock_hint_text", {0.0f, -1.35f, 0.0f}, "", 34.0f, kGold);
    lock_hint.setRoom(24.5f);
    setDrawOrderDeep(lock, 1);

    // Under the lock: the next locked tournaments and what opens each.
    SceneElement& coming = node(list_root, "coming_up", {0.0f, top, 0.0f});
    auto& coming_up = coming.addComponent<ComingUpTournaments>(tournaments);
    SceneElement& heading = node(coming, "coming_up_heading");
    labelNode(heading, "heading_text", {-11.75f, 0.0f, 0.0f}, ctx.term("coming_up_title"), 40.0f, kMuted,
              TextAlign::Left)
        .setRoom(23.5f);
    coming_up.heading = &heading;
    for (std::size_t k = 0; k < ComingUpTournaments::kShown; ++k) {
        SceneElement& card = node(coming, fmt::format("upcoming{}", k), {0.0f, -2.6f - coming_up.cardStep * static_cast<float>(k), 0.0f}, false);
        // A quiet card: drawn like an entry under a veil, never like one to tap.
        solid(card, {25.5f, 3.7f}, Color::fromBytes(40, 44, 94)).setCornerRadius(0.35f);
        solid(node(card, "face"), {25.38f, 3.58f}, Color::fromBytes(24, 27, 58)).setCornerRadius(0.29f);
        sprite(node(card, "lock_picture", {-11.2f, 0.75f, 0.0f}), sprites::kUi, sprites::kLockIcon, {1.1f, 1.1f});
        ComingUpTournaments::Card c;
        c.card = &card;
        c.name = &labelNode(card, "name_text", {-10.3f, 0.75f, 0.0f}, "", 34.0f, kInk, TextAlign::Left);
        c.name->setRoom(12.3f);
        c.opens = &labelNode(card, "opens_text", {-11.75f, -0.85f, 0.0f}, "", 34.0f, kMuted, TextAlign::Left);
        c.opens->setRoom(23.5f);
        sprite(node(card, "sword", {2.3f, 0.75f, 0.0f}), sprites::kUi, sprites::kSwordIcon, {1.1f, 1.1f});
        c.strength = &labelNode(card, "strength_text", {3.1f, 0.75f, 0.0f}, "", 34.0f, kInk, TextAlign::Left);
        c.strength->setRoom(2.6f);
        sprite(node(card, "coin", {6.2f, 0.75f, 0.0f}), sprites::kUi, sprites::kCoin, {1.1f, 1.1f});
        c.prize = &labelNode(card, "prize_text", {7.0f, 0.75f, 0.0f}, "", 34.0f, kGold, TextAlign::Left);
        c.prize->setRoom(5.5f);
        coming_up.cards.push_back(c);
    }
    coming_up.lockHint = &lock_hint;

    auto& list = menu.addComponent<ShowHideTournaments>(tournaments);
    list.scrollableArea = &area;
    list.tournamentContent = &content;
    list.lock_icon = &lock;
    list.comingUp = &coming_up;
    tournaments.hooks.TurnOnNextTournament = [&list](std::int32_t index) { list.TurnOnNextTournament(index); };

    GameManager& gm = *managers.game;
    gm.tournament_menu = &menu;
    gm.hooks.UpdateTournamentListScrollLength = [&list] { list.UpdateScrollableAreaContentLength(); };
    // The gem items act on the tournaments; the reminder reads the assignment.
    GemItemHooks& gems = store.gems->hooks;
    gems.SetBonusPercentChancePremiumGemPurchase = [&tournaments] {
        tournaments.SetBonusPercentChancePremiumGemPurchase(1);
    };
    gems.AssignedTournament = [&tournaments] { return tournaments.assignedObjIndex; };
    gems.TournamentTimeLeft = [&tournaments] { return tournaments.timeLeft; };
    gems.SubtractFromTimeLeft = [&tournaments](std::int32_t s) { tournaments.SubtractFromTimeLeft(s); };
    gems.LastUnlockedTournamentPrize = [&tournaments] { return tournaments.LastUnlockedTournamentPrize(); };
    managers.push->hooks.AssignedTournament = [&tournaments] { return tournaments.assignedObjIndex; };
    return {&menu, &tournaments, &list, &area};
}

}  // namespace clutch
