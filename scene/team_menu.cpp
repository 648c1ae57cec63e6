#include "scene/team_menu.h"

#include <utility>

#include <fmt/format.h>

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/main_menus.h"
#include "platform/hit_test.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/sprite_ids.h"
#include "store/store_upgrades.h"
#include "team/create_team_name.h"
#include "team/player_lists.h"
#include "team/team.h"
#include "ui/store_shortcut.h"

namespace clutch {

using namespace layout;

void buildFigure(SceneElement& figure, const FigureParts& parts) {
    using namespace sprites;
    const Vec2 size{20.0f, 20.0f};
    sprite(figure, kPlayerParts, kBodyFirst + parts.skin, size);
    sprite(node(figure, "PlayerEar"), kPlayerParts, kEarFirst + parts.skin, size);
    sprite(node(node(figure, "Faces"), "face"), kPlayerParts, parts.face, size);
    sprite(node(node(figure, "Hair"), "hair"), kPlayerParts, parts.hair, size);
    sprite(node(node(figure, "Appearances"), "look"), kPlayerParts, parts.look, size);
}

namespace {

// The team menu's list area: under the tabs, above the bottom bar.
constexpr float kListTop = 3.0f;
constexpr float kListBottom = -18.5f;
constexpr float kListViewport = kListTop - kListBottom;
// One card of the lists; three go to a line, PlayerCreate::kColumnStep apart.
const Vec2 kCardSize{7.0f, 10.0f};

// The card the lists copy: frame and figure on top, then name, strength and
// price. Hidden; PlayerCreate shows it only while it builds.
SceneElement& buildTemplateCard(const BuildContext& ctx, SceneElement& parent, Vec3 at, const TermText& in_team) {
    SceneElement& card = node(parent, "duplicatePlayer", at, false);
    sprite(card, sprites::kUi, sprites::kSmallPanel, kCardSize);
    // The whole card takes the tap.
    button(card, kCardSize);
    auto& num = card.addComponent<PlayerNum>();
    auto& tapped = card.addComponent<SelectedPlayerTeam>();
    auto& parts = card.addComponent<PlayerCard>();
    tapped.num = &num;
    tapped.parts = &parts;
    // Stands in for the figure; each copy swaps in its player's own.
    node(card, "player");
    // Low enough that the raised figure stays inside the card's top edge.
    const Vec3 frame_at{0.0f, 1.6f, 0.0f};
    // Before the frame, so the halo of a fielded player lies under it.
    SceneElement& active = node(card, "WhenPlayerActive", frame_at, false);
    sprite(node(active, "active_glow"), sprites::kUi, sprites::kGlow, {7.25f, 7.25f})
        .setColor(Color::fromBytes(96, 232, 170, 200));
    SceneElement& assets = node(card, "PlayerAssets", frame_at);
    // White at rest: a refused sub in flashes it red and back to white.
    sprite(node(assets, "PlayerBorder"), sprites::kUi, sprites::kSlotFrameOccupied, {5.75f, 5.75f});
    SceneElement& name_tag = node(card, "NameTagGroup", {0.0f, -2.0f, 0.0f});
    solid(name_tag, {6.8f, 1.15f}, Color::fromBytes(40, 44, 94, 255));
    labelNode(name_tag, "text-player-name", {}, "", 34.0f, kInk);
    labelNode(card, "text-strength", {0.0f, -3.2f, 0.0f}, "", 34.0f, kGold);
    labelNode(card, "text-cost", {0.0f, -4.3f, 0.0f}, "", 34.0f, kGold);
    // Over the figure too (a later draw order). It takes the card's taps:
    // a locked player is unlocked by an upgrade, so it opens the store there.
    SceneElement& lock = node(card, "lock_icon", {}, false);
    solid(lock, kCardSize, Color::fromBytes(18, 20, 43, 215));
    button(lock, kCardSize);
    lock.addComponent<StoreShortcut>(StoreShortcut::Opens::Upgrades);
    SceneElement& padlock = node(lock, "lock_picture", {0.0f, 3.0f, 0.0f});
    sprite(padlock, sprites::kUi, sprites::kLockIcon, {2.5f, 2.5f});
    SceneElement& hint_plate = node(lock, "lock_hint", {0.0f, 0.35f, 0.0f});
    solid(hint_plate, {6.1f, 2.3f}, Color::fromBytes(12, 13, 32, 235));
    TextLabel& hint = labelNode(hint_plate, "lock_hint_text", {}, ctx.term("locked_card_hint"), 34.0f, kGold);
    hint.setWrapWidth(5.6f);
    for (SceneElement* e : {&lock, &padlock, &hint_plate, &hint.element()}) e->setDrawOrder(1);
    // The fielded tag sits on the figure, so it draws after it as well.
    SceneElement& tag = node(active, "active_tag", {0.0f, -2.2f, 0.0f});
    solid(tag, {5.0f, 1.1f}, Color::fromBytes(96, 232, 170, 255));
    labelNode(tag, "active_text", {}, in_team, 34.0f, Color::fromBytes(18, 20, 43));
    tag.setDrawOrder(1);
    tag.child(0)->setDrawOrder(1);

    // The parts every copy works on, by the names the design gives them.
    parts.player = &childAt(card, "player");
    parts.WhenPlayerActive = &childAt(card, "WhenPlayerActive");
    parts.PlayerBorder = &componentAt<SpriteView>(card, "PlayerAssets/PlayerBorder");
    parts.lock_icon = &childAt(card, "lock_icon");
    parts.nameText = &componentAt<TextLabel>(card, "NameTagGroup/text-player-name");
    parts.strengthText = &componentAt<TextLabel>(card, "text-strength");
    parts.costText = &componentAt<TextLabel>(card, "text-cost");
    return card;
}

// A tab of the team menu: its first child carries the title.
SceneElement& buildTab(SceneElement& parent, const char* name, Vec3 at, bool selected, const TermText& title) {
    SceneElement& tab = node(parent, name, at);
    sprite(tab, sprites::kTabs, selected ? 1 : 0, {12.0f, 3.0f});
    button(tab, {12.0f, 3.2f});
    labelNode(tab, "tab_text", {0.0f, 0.05f, 0.0f}, title, 34.0f,
              selected ? Color::fromBytes(255, 255, 255, 255) : Color::fromBytes(54, 58, 115, 255));
    return tab;
}

// A roster player's figure template with the draw orders of its parts.
SceneElement& buildFigureTemplate(Scene& scene, std::size_t index, const FigureParts& parts) {
    SceneElement& figure = scene.addTemplate(fmt::format("player{}", index));
    buildFigure(figure, parts);
    // Tree order of the parts, kept when the details popup doubles them.
    auto& order = figure.addComponent<PlayerSortingOrder>();
    order.playerBody = 1;
    order.ear = 2;
    order.faces = 3;
    order.hair = 4;
    order.appearances = 5;
    order.PlayerEar = &childAt(figure, "PlayerEar");
    order.Hair = &childAt(figure, "Hair");
    order.Appearances = &childAt(figure, "Appearances");
    order.Faces = &childAt(figure, "Faces");
    return figure;
}

}  // namespace

TeamMenu buildTeamMenu(const BuildContext& ctx, SceneElement& menus, const std::vector<PlayerContent>& roster,
                       const Managers& managers, const StoreManager& store) {
    TeamMenu out;
    SceneElement& menu = node(menus, "team_menu");
    // The menu keeps to the header; its list runs down to the bottom bar.
    menu.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Top, 24.0f);
    // The title is the team's name, with its pencil: a tap renames it.
    SceneElement& title = node(menu, "team_name_text", {0.0f, 17.25f, 0.0f});
    TextLabel& title_label =
        label(title, ctx.term("setup_team"), 56.0f, kInk, TextAlign::Centre, CreateTeamName::kEditIcon);
    title_label.setRoom(25.0f);
    auto& naming = title.addComponent<CreateTeamName>();
    naming.setupYourTeamText = &title_label;
    naming.uiItem = &button(title, {24.0f, 3.2f});
    out.team_name = &naming;
    TextLabel& strength = labelNode(menu, "totalStrengthText", {0.0f, 14.25f, 0.0f}, "", 44.0f, kGold);

    SceneElement& row = node(menu, "PlusIconRow", {0.0f, 9.5f, 0.0f});
    auto& team = menu.addComponent<Team>();
    for (int k = 0; k < Team::kSlots; ++k) {
        SceneElement& frame =
            node(row, fmt::format("TeamSlot{}", k), {-10.5f + 5.25f * static_cast<float>(k), 0.0f, 0.0f});
        team.slotFrames[static_cast<std::size_t>(k)] =
            &sprite(frame, sprites::kUi, sprites::kSlotFrameEmpty, {4.75f, 4.75f});
        button(frame, {4.75f, 4.75f});
        frame.addComponent<PlusIconSelected>(k);
    }

    // The players tab starts selected; the tab state is not saved.
    SceneElement& players_tab = buildTab(menu, "players_tab", {-6.25f, 4.75f, 0.0f}, true, ctx.term("tab_players"));
    SceneElement& hire_tab = buildTab(menu, "hire_tab", {6.25f, 4.75f, 0.0f}, false, ctx.term("tab_hire"));
    SceneElement& badge = node(players_tab, "NewPlayerPurchasedNotification", {5.5f, 1.2f, 0.0f}, false);
    sprite(badge, sprites::kUi, sprites::kNewPlayerBadge, {1.75f, 1.75f});

    // Both lists scroll under the tabs. The content's origin is the
    // viewport's top edge: the scroll area measures from there down.
    SceneElement& scroll = node(menu, "team_scroll", {0.0f, (kListTop + kListBottom) * 0.5f, 0.0f});
    auto& area = scroll.addComponent<ScrollArea>(PlayerCreate::kMinContentLength, kListViewport);
    scroll.addComponent<HitBox>(Vec2{27.0f, kListViewport});
    SceneElement& content = node(node(scroll, "team_viewport"), "team_list", {0.0f, kListViewport * 0.5f, 0.0f});
    area.setContent(&content);
    scroll.addComponent<ScreenFill>(24.0f - kListTop, 24.0f + kListBottom);
    SceneElement& card = buildTemplateCard(ctx, content, {-PlayerCreate::kColumnStep, -0.75f - kCardSize.y * 0.5f, 0.0f},
                                           ctx.term("in_team"));
    // The cards' parents, the template's siblings.
    SceneElement& players = node(content, "PlayersGroupTab");
    SceneElement& hire = node(content, "HireGroupTab", {}, false);

    team.PlayersTabGroup = &players;
    team.HireTapGroup = &hire;
    team.totalStrengthText = &strength;
    team.emptyFrameSprite = sprites::kSlotFrameEmpty;
    team.occupiedFrameSprite = sprites::kSlotFrameOccupied;
    for (std::size_t i = 0; i < roster.size(); ++i) {
        const PlayerContent& c = roster[i];
        Player p(c);
        p.playerAsset = &buildFigureTemplate(ctx.scene, i, c.figure);
        team.player.push_back(std::move(p));
    }

    // After Team on the same element: its creation has the statuses ready.
    auto& lists = menu.addComponent<PlayerCreate>();
    lists.duplicatePlayer = &card;
    lists.parentPlayersTab = &players;
    lists.parentHireTab = &hire;
    lists.scrollArea = &area;

    auto& tabs = menu.addComponent<PlayerMenuTabs>();
    tabs.playersTabGroup = &players;
    tabs.hireTabGroup = &hire;
    for (auto [tab, parts] : {std::pair{&players_tab, &tabs.playersTab}, std::pair{&hire_tab, &tabs.hireTab}}) {
        parts->button = &componentAt<TouchButton>(*tab, "");
        parts->art = &componentAt<SpriteView>(*tab, "");
        parts->title = &componentAt<TextLabel>(*tab, "tab_text");
    }
    tabs.scrollArea = &area;
    tabs.NewPlayerPurchasedNotification = &badge;
    AudioManager& audio = *managers.audio;
    tabs.hooks.ChangeTabsSound = [&audio] { audio.ChangeTabsSound(); };

    managers.game->team_menu = &menu;
    // The store's allowance: the team asks it, and a purchase of it opens the hire list's locks.
    StoreUpgrades& upgrades = *store.upgrades;
    team.hooks.HireAllowance = [&upgrades] { return upgrades.GetAmtOfUnlockedPlayers(); };
    upgrades.hooks.UpdateLocks = [&team] { team.UpdateLocks(); };

    out.menu = &menu;
    out.team = &team;
    out.lists = &lists;
    out.tabs = &tabs;
    out.NewPlayerPurchasedNotification = &badge;
    return out;
}

}  // namespace clutch
