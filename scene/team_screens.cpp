#include "scene/team_screens.h"

#include <fmt/format.h>

#include "platform/hit_test.h"
#include "platform/localizer.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/content.h"
#include "scene/sprite_ids.h"
#include "store/store_upgrades.h"
#include "team/team.h"
#include "tournaments/tournament_list.h"
#include "tournaments/tournaments.h"

namespace clutch {
namespace {

// The screens' palette (the same as the other menus).
const Color kInk = Color::fromBytes(255, 255, 255);
const Color kMuted = Color::fromBytes(168, 174, 214);
const Color kGold = Color::fromBytes(255, 204, 64);

std::string term(const Localizer* localizer, const std::string& t) {
    return localizer ? localizer->translate(t) : t;
}

SceneElement& node(SceneElement& parent, const std::string& name, Vec3 at = {}, bool active = true) {
    SceneElement& e = parent.addChild(name);
    e.setLocalPosition(at);
    e.setActive(active);
    return e;
}

SpriteView& sprite(SceneElement& e, const char* set, int id, Vec2 size) {
    auto& s = e.addComponent<SpriteView>(set, id);
    s.setSize(size);
    return s;
}

TextLabel& label(SceneElement& parent, const std::string& name, Vec3 at, std::string text, float size, Color color,
                 TextAlign align = TextAlign::Centre) {
    auto& l = node(parent, name, at).addComponent<TextLabel>(std::move(text));
    l.setFontSize(size);
    l.setColor(color);
    l.setAlignment(align);
    return l;
}

TouchButton& button(SceneElement& e, Vec2 hit) {
    auto& b = e.addComponent<TouchButton>();
    b.hit_size = hit;
    return b;
}

// An icon with its value beside it ("refresh" + "refresh-timer-text").
void iconWithText(SceneElement& entry, const char* name, const char* text_name, Vec3 at, int icon, Color color) {
    SceneElement& holder = node(entry, name, at);
    sprite(holder, sprites::kUi, icon, {1.125f, 1.125f});
    label(holder, text_name, {0.875f, 0.0f, 0.0f}, "", 26.0f, color, TextAlign::Left);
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
        label(row, "title-text", {-9.75f, 0.75f, 0.0f}, term(localizer, c.title), 32.0f, kInk, TextAlign::Left);
        label(row, "description-text", {-9.75f, -0.625f, 0.0f}, "", 24.0f, kMuted, TextAlign::Left);
        SceneElement& yellow = node(row, "YellowBtn", {7.5f, 0.0f, 0.0f});
        sprite(yellow, sprites::kUi, sprites::kBuyButton, {5.0f, 2.5f});
        button(yellow, {5.0f, 2.5f});
        label(yellow, "btn-text", {}, "", 28.0f, kInk);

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
    label(prestige, "prestige-price-text", {0.0f, -0.375f, 0.0f}, "", 34.0f, kGold);
    label(prestige, "prestige-title-text", {0.0f, 0.75f, 0.0f}, term(localizer, "prestige_title"), 26.0f, kInk);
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

Team& buildTeamMenu(Scene& scene, SceneElement& menus, const Localizer* localizer, SceneElement& store_manager) {
    const auto roster = parseRoster(readContentFile("roster.json"), contentDir() + "/roster.json");
    SceneElement& menu = node(menus, "team_menu");
    label(menu, "title_text", {0.0f, 17.25f, 0.0f}, term(localizer, "menu_team"), 56.0f, kInk);
    TextLabel& strength = label(menu, "totalStrengthText", {0.0f, 14.25f, 0.0f}, "", 44.0f, kGold);

    SceneElement& row = node(menu, "PlusIconRow", {0.0f, 9.5f, 0.0f});
    auto& team = menu.addComponent<Team>();
    Team* team_ptr = &team;
    for (int k = 0; k < Team::kSlots; ++k) {
        SceneElement& frame = node(row, fmt::format("TeamSlot{}", k), {-10.5f + 5.25f * static_cast<float>(k), 0.0f, 0.0f});
        sprite(frame, sprites::kUi, sprites::kSlotFrameEmpty, {4.75f, 4.75f});
        button(frame, {4.75f, 4.75f}).subscribe(ButtonEvent::Clicked, [team_ptr, k] { team_ptr->SubOutPlayerUsingIndex(k); });
    }
    // The player lists fill these with their cards.
    SceneElement& players = node(menu, "PlayersGroupTab", {0.0f, 4.0f, 0.0f});
    SceneElement& hire = node(menu, "HireGroupTab", {0.0f, -6.0f, 0.0f});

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
    return team;
}

Tournaments& buildTournamentMenu(SceneElement& menus, const Localizer* localizer,
                                 SceneElement& store_manager) {
    const auto table = parseTournaments(readContentFile("tournaments.json"), contentDir() + "/tournaments.json");
    SceneElement& menu = node(menus, "tournament_menu");
    label(menu, "title_text", {0.0f, 17.25f, 0.0f}, term(localizer, "menu_tournaments"), 56.0f, kInk);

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
        label(entry, "league-name-text", {-11.75f, 1.5f, 0.0f}, term(localizer, c.name), 34.0f, kInk, TextAlign::Left);
        // The status line: "Tournament", or the countdown while it runs.
        label(entry, "tournament-name-text", {-11.75f, 0.0f, 0.0f}, status_text, 28.0f, kMuted, TextAlign::Left);
        iconWithText(entry, "refresh", "refresh-timer-text", {-11.25f, -1.625f, 0.0f}, sprites::kClock, kInk);
        iconWithText(entry, "sword-level", "sword-level-text", {-6.25f, -1.625f, 0.0f}, sprites::kSwordIcon, kInk);
        iconWithText(entry, "earnings", "earnings-text", {-1.75f, -1.625f, 0.0f}, sprites::kCoin, kGold);
        SceneElement& btn = node(entry, "btn", {8.375f, 0.0f, 0.0f});
        SceneElement& bg = node(btn, "btn-bg-tournaments");
        sprite(bg, sprites::kUi, sprites::kTournamentButton, {8.0f, 3.5f});
        button(bg, {8.0f, 3.5f});
        label(btn, "assign-team-text", {}, "", 24.0f, kInk);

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
