#include "scene/team_screens.h"

#include <fmt/format.h>

#include "core/main_menus.h"
#include "platform/hit_test.h"
#include "platform/localizer.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/content.h"
#include "scene/layout.h"
#include "scene/sprite_ids.h"
#include "store/store_upgrades.h"
#include "team/player_lists.h"
#include "team/team.h"
#include "tournaments/tournament_list.h"
#include "tournaments/tournaments.h"

namespace clutch {
namespace {

using namespace layout;

// An icon with its value beside it ("refresh" + "refresh-timer-text").
void iconWithText(SceneElement& entry, const char* name, const char* text_name, Vec3 at, int icon, Color color) {
    SceneElement& holder = node(entry, name, at);
    sprite(holder, sprites::kUi, icon, {1.125f, 1.125f});
    labelNode(holder, text_name, {0.875f, 0.0f, 0.0f}, "", 26.0f, color, TextAlign::Left);
}

}  // namespace

StoreUpgrades& buildStoreManager(SceneElement& managers, const Localizer* localizer) {
    const auto upgrades = parseUpgrades(readContentFile("upgrades.json"), contentDir() + "/upgrades.json");
    SceneElement& manager = node(managers, "StoreManager");
    SceneElement& section = node(manager, "upgrades_section", {0.0f, 3.0f, 0.0f}, false);
    auto& store = manager.addComponent<StoreUpgrades>();
    const float step = 3.75f;
    for (std::size_t i = 0; i < upgrades.size(); ++i) {
        const UpgradeContent& c = upgrades[i];
        SceneElement& row = node(section, fmt::format("Upgrade{}", i), {0.0f, 8.0f - step * static_cast<float>(i), 0.0f});
        sprite(row, sprites::kUi, sprites::kRowPanel, {21.0f, 3.5f});
        labelNode(row, "title-text", {-9.75f, 0.75f, 0.0f}, term(localizer, c.title), 32.0f, kInk, TextAlign::Left);
        labelNode(row, "description-text", {-9.75f, -0.625f, 0.0f}, "", 24.0f, kMuted, TextAlign::Left);
        SceneElement& yellow = node(row, "YellowBtn", {7.5f, 0.0f, 0.0f});
        sprite(yellow, sprites::kUi, sprites::kBuyButton, {5.0f, 2.5f});
        button(yellow, {5.0f, 2.5f});
        labelNode(yellow, "btn-text", {}, "", 28.0f, kInk);

        Upgrade u;
        u.name = c.name;
        u.increasedAmountArray = c.increasedAmountArray;
        u.costToBuy = c.costToBuy;
        u.multiplierToIncreaseBy = c.multiplierToIncreaseBy;
        u.upgradeObj = &row;
        store.upgradesArray.push_back(std::move(u));
    }
    SceneElement& prestige = node(section, "PrestigeBtn", {0.0f, 8.0f - step * static_cast<float>(upgrades.size()), 0.0f});
    sprite(prestige, sprites::kUi, sprites::kWideButton, {12.5f, 3.0f});
    button(prestige, {12.5f, 3.0f});
    // The price must be the first child: the store finds it there.
    labelNode(prestige, "prestige-price-text", {0.0f, -0.375f, 0.0f}, "", 34.0f, kGold);
    labelNode(prestige, "prestige-title-text", {0.0f, 0.75f, 0.0f}, term(localizer, "prestige_title"), 26.0f, kInk);
    store.PrestigeBtn = &prestige;
    return store;
}

// A player's figure in layers drawn in tree order: the body on the figure
// itself, then "PlayerEar", "Faces", "Hair" and "Appearances". The figure
// number picks skin, face, hair and look so every roster player differs.
void buildFigure(SceneElement& figure, std::int32_t n) {
    using namespace sprites;
    const Vec2 size{20.0f, 20.0f};
    const int hair = n % kHairStyles;
    const int skin = (n / kHairStyles + n * 2) % 3;
    const int face = (n * 5) % 6;
    int look = (n * 7 + 2) % 6;
    // A cap would sit on spiky hair or a bun: glasses instead.
    if (look == 1 && (hair == 1 || hair == 7)) look = 2;
    sprite(figure, kPlayerParts, kBodyFirst + skin, size);
    sprite(node(figure, "PlayerEar"), kPlayerParts, kEarFirst + skin, size);
    sprite(node(node(figure, "Faces"), "face"), kPlayerParts, kFaceFirst + face, size);
    sprite(node(node(figure, "Hair"), "hair"), kPlayerParts, kHairFirst + hair, size);
    sprite(node(node(figure, "Appearances"), "look"), kPlayerParts, kLookFirst + look, size);
}

namespace {

// The team menu's list area: under the tabs, above the bottom bar.
constexpr float kListTop = 3.0f;
constexpr float kListBottom = -18.5f;
constexpr float kListViewport = kListTop - kListBottom;
// One card of the lists; three go to a line, PlayerCreate::kColumnStep apart.
const Vec2 kCardSize{6.5f, 10.0f};

// The card the lists copy: frame and figure on top, then name, strength and
// price. Hidden; PlayerCreate shows it only while it builds.
SceneElement& buildTemplateCard(SceneElement& parent, Vec3 at, const std::string& in_team) {
    SceneElement& card = node(parent, "duplicatePlayer", at, false);
    sprite(card, sprites::kUi, sprites::kSmallPanel, kCardSize);
    // The whole card takes the tap.
    button(card, kCardSize);
    card.addComponent<PlayerNum>();
    card.addComponent<SelectedPlayerTeam>();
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
    SceneElement& name_tag = node(card, "NameTagGroup", {0.0f, -1.85f, 0.0f});
    sprite(name_tag, sprites::kUi, sprites::kDim, {6.0f, 1.1f}).setColorBytes(40, 44, 94, 255);
    labelNode(name_tag, "text-player-name", {}, "", 24.0f, kInk);
    labelNode(card, "text-strength", {0.0f, -3.05f, 0.0f}, "", 24.0f, kGold);
    labelNode(card, "text-cost", {0.0f, -4.15f, 0.0f}, "", 24.0f, kGold);
    // Over the figure too (a later draw order), and it eats the card's taps.
    SceneElement& lock = node(card, "lock_icon", {}, false);
    sprite(lock, sprites::kUi, sprites::kDim, kCardSize).setColorBytes(18, 20, 43, 215);
    lock.addComponent<Blocker>(kCardSize, Vec2{});
    SceneElement& padlock = node(lock, "lock_picture", {0.0f, 0.75f, 0.0f});
    sprite(padlock, sprites::kUi, sprites::kLockIcon, {2.75f, 2.75f});
    lock.setDrawOrder(1);
    padlock.setDrawOrder(1);
    // The fielded tag sits on the figure, so it draws after it as well.
    SceneElement& tag = node(active, "active_tag", {0.0f, -2.35f, 0.0f});
    sprite(tag, sprites::kUi, sprites::kDim, {4.5f, 0.9f}).setColorBytes(96, 232, 170, 255);
    labelNode(tag, "active_text", {}, in_team, 20.0f, Color::fromBytes(18, 20, 43));
    tag.setDrawOrder(1);
    tag.child(0)->setDrawOrder(1);
    return card;
}

// A tab of the team menu: its first child carries the title.
SceneElement& buildTab(SceneElement& parent, const char* name, Vec3 at, bool selected, const std::string& title) {
    SceneElement& tab = node(parent, name, at);
    sprite(tab, sprites::kTabs, selected ? 1 : 0, {12.0f, 3.0f});
    button(tab, {12.0f, 3.0f});
    labelNode(tab, "tab_text", {0.0f, 0.05f, 0.0f}, title, 34.0f,
          selected ? Color::fromBytes(255, 255, 255, 255) : Color::fromBytes(54, 58, 115, 255));
    return tab;
}

}  // namespace

Team& buildTeamMenu(Scene& scene, SceneElement& menus, const Localizer* localizer, SceneElement& store_manager) {
    const auto roster = parseRoster(readContentFile("roster.json"), contentDir() + "/roster.json");
    SceneElement& menu = node(menus, "team_menu");
    labelNode(menu, "title_text", {0.0f, 17.25f, 0.0f}, term(localizer, "menu_team"), 56.0f, kInk);
    TextLabel& strength = labelNode(menu, "totalStrengthText", {0.0f, 14.25f, 0.0f}, "", 44.0f, kGold);

    SceneElement& row = node(menu, "PlusIconRow", {0.0f, 9.5f, 0.0f});
    auto& team = menu.addComponent<Team>();
    for (int k = 0; k < Team::kSlots; ++k) {
        SceneElement& frame = node(row, fmt::format("TeamSlot{}", k), {-10.5f + 5.25f * static_cast<float>(k), 0.0f, 0.0f});
        sprite(frame, sprites::kUi, sprites::kSlotFrameEmpty, {4.75f, 4.75f});
        button(frame, {4.75f, 4.75f});
        frame.addComponent<PlusIconSelected>(k);
    }

    // The players tab starts selected; the tab state is not saved.
    SceneElement& players_tab = buildTab(menu, "players_tab", {-6.25f, 4.75f, 0.0f}, true, term(localizer, "tab_players"));
    SceneElement& hire_tab = buildTab(menu, "hire_tab", {6.25f, 4.75f, 0.0f}, false, term(localizer, "tab_hire"));
    SceneElement& badge = node(players_tab, "NewPlayerPurchasedNotification", {5.5f, 1.2f, 0.0f}, false);
    sprite(badge, sprites::kUi, sprites::kNewPlayerBadge, {1.75f, 1.75f});

    // Both lists scroll under the tabs. The content's origin is the
    // viewport's top edge: the scroll area measures from there down.
    SceneElement& scroll = node(menu, "team_scroll", {0.0f, (kListTop + kListBottom) * 0.5f, 0.0f});
    auto& area = scroll.addComponent<ScrollArea>(PlayerCreate::kMinContentLength, kListViewport);
    scroll.addComponent<HitBox>(Vec2{27.0f, kListViewport});
    SceneElement& content = node(node(scroll, "team_viewport"), "team_list", {0.0f, kListViewport * 0.5f, 0.0f});
    area.setContent(&content);
    SceneElement& card = buildTemplateCard(content, {-PlayerCreate::kColumnStep, -0.75f - kCardSize.y * 0.5f, 0.0f},
                                           term(localizer, "in_team"));
    // The cards' parents; PlayerCreate finds them as the template's siblings.
    SceneElement& players = node(content, "PlayersGroupTab");
    SceneElement& hire = node(content, "HireGroupTab", {}, false);

    team.PlusIconRow = &row;
    team.PlayersTabGroup = &players;
    team.HireTapGroup = &hire;
    team.GeneralStore = &store_manager;
    team.totalStrengthText = &strength;
    team.emptyFrameSprite = sprites::kSlotFrameEmpty;
    team.occupiedFrameSprite = sprites::kSlotFrameOccupied;
    for (std::size_t i = 0; i < roster.size(); ++i) {
        const PlayerContent& c = roster[i];
        SceneElement& figure = scene.addTemplate(fmt::format("player{}", i));
        buildFigure(figure, c.figure);
        // Tree order of the parts, kept when the details popup doubles them.
        auto& order = figure.addComponent<PlayerSortingOrder>();
        order.playerBody = 1;
        order.ear = 2;
        order.faces = 3;
        order.hair = 4;
        order.appearances = 5;
        Player p;
        p.playerAsset = &figure;
        p.playerBackOfHead = c.back_of_head;
        p.name = c.name;
        p.info = c.info;
        p.strength = c.strength;
        p.cost_to_purchase = c.cost_to_purchase;
        p.status = c.status;
        team.player.push_back(std::move(p));
    }

    // After Team on the same element: its creation has the statuses ready.
    auto& lists = menu.addComponent<PlayerCreate>();
    lists.duplicatePlayer = &card;
    lists.teamScript = &team;
    lists.scrollArea = &area;

    auto& tabs = menu.addComponent<PlayerMenuTabs>();
    tabs.playersTabGroup = &players;
    tabs.hireTabGroup = &hire;
    tabs.playersTabButton = &players_tab;
    tabs.hireTabButton = &hire_tab;
    tabs.scrollArea = &area;
    tabs.NewPlayerPurchasedNotification = &badge;
    return team;
}

Tournaments& buildTournamentMenu(SceneElement& menus, const Localizer* localizer,
                                 SceneElement& store_manager) {
    const auto table = parseTournaments(readContentFile("tournaments.json"), contentDir() + "/tournaments.json");
    SceneElement& menu = node(menus, "tournament_menu");
    labelNode(menu, "title_text", {0.0f, 17.25f, 0.0f}, term(localizer, "menu_tournaments"), 56.0f, kInk);

    // The list scrolls between the title and the bottom bar.
    const float viewport = 34.0f;
    SceneElement& scroll = node(menu, "tournament_scroll");
    auto& area = scroll.addComponent<ScrollArea>(0.0f, viewport);
    scroll.addComponent<HitBox>(Vec2{27.0f, viewport});
    // The scrolled list holds the entries and, beside them, the lock.
    // Its origin is the viewport's top edge: the list is measured from there down.
    SceneElement& list_root = node(node(scroll, "tournament_viewport"), "tournament_list", {0.0f, viewport * 0.5f, 0.0f});
    SceneElement& content = node(list_root, "tournamentContent");
    area.setContent(&list_root);

    auto& tournaments = menu.addComponent<Tournaments>();
    tournaments.generalStoreObj = &store_manager;
    tournaments.actionableButtonSprite = sprites::kTournamentButton;
    tournaments.inactiveButtonSprite = sprites::kTournamentButtonInactive;
    const float top = 12.25f - viewport * 0.5f;
    const float step = 5.5f;
    const std::string status_text = term(localizer, "Tournament");
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TournamentContent& c = table[i];
        SceneElement& entry = node(content, fmt::format("Tournament{}", i), {0.0f, top - step * static_cast<float>(i), 0.0f});
        sprite(node(entry, "row_bg"), sprites::kUi, sprites::kRowPanel, {25.5f, 5.125f});
        labelNode(entry, "league-name-text", {-11.75f, 1.5f, 0.0f}, term(localizer, c.name), 34.0f, kInk, TextAlign::Left);
        // The status line: "Tournament", or the countdown while it runs.
        labelNode(entry, "tournament-name-text", {-11.75f, 0.0f, 0.0f}, status_text, 28.0f, kMuted, TextAlign::Left);
        iconWithText(entry, "refresh", "refresh-timer-text", {-11.25f, -1.625f, 0.0f}, sprites::kClock, kInk);
        iconWithText(entry, "sword-level", "sword-level-text", {-6.25f, -1.625f, 0.0f}, sprites::kSwordIcon, kInk);
        iconWithText(entry, "earnings", "earnings-text", {-1.75f, -1.625f, 0.0f}, sprites::kCoin, kGold);
        SceneElement& btn = node(entry, "btn", {8.375f, 0.0f, 0.0f});
        SceneElement& bg = node(btn, "btn-bg-tournaments");
        sprite(bg, sprites::kUi, sprites::kTournamentButton, {8.0f, 3.5f});
        button(bg, {8.0f, 3.5f});
        labelNode(btn, "assign-team-text", {}, "", 24.0f, kInk);

        Tournament t;
        t.tournamentObj = &entry;
        t.name = c.name;
        t.earn = c.earn;
        t.timeTillEarningsInSeconds = c.timeTillEarningsInSeconds;
        t.strength = c.strength;
        t.amtOfTournamentsToWinToUnlockNextTournament = c.amtOfTournamentsToWinToUnlockNextTournament;
        tournaments.arrayOfTournaments.push_back(std::move(t));
    }
    area.setContentHeight(step * static_cast<float>(table.size()) + 2.0f);

    // The lock covers the entry at the unlock count and takes its taps.
    SceneElement& lock = node(list_root, "lock_icon", {0.0f, top, 0.0f});
    sprite(lock, sprites::kUi, sprites::kDim, {25.5f, 5.125f}).setColorBytes(18, 20, 43, 215);
    lock.addComponent<Blocker>(Vec2{25.5f, 5.125f}, Vec2{});
    sprite(node(lock, "lock_picture"), sprites::kUi, sprites::kLockIcon, {2.75f, 2.75f});
    lock.setDrawOrder(1);
    auto& list = menu.addComponent<ShowHideTournaments>();
    list.scrollableArea = &area;
    list.tournamentContent = &content;
    list.lock_icon = &lock;
    ShowHideTournaments* list_ptr = &list;
    tournaments.hooks.TurnOnNextTournament = [list_ptr](std::int32_t index) { list_ptr->TurnOnNextTournament(index); };
    return tournaments;
}

}  // namespace clutch
