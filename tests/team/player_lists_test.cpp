// The player lists, the card taps, the details popup's hire button and the
// slot frames, on the real main scene.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/main_menus.h"
#include "platform/scroll_area.h"
#include "scene/content.h"
#include "scene/sprite_ids.h"
#include "team/player_lists.h"
#include "tests/tournaments/game_fixture.h"
#include "ui/popups_control.h"
#include "ui/toast.h"

namespace clutch {
namespace {

using testing_game::GameFixture;
using testing_game::teamOf;

// Tests the team menu from saved player statuses to what the player sees and can do there. Each
// test writes every player's status and the money to the prefs, launches, and runs a frame so that
// the locks settle; after that it taps cards, tabs or slots and checks the team's arrays, the
// scene and the prefs against each other. A player's status decides the list his card is in and
// what a tap on it does, and the number of owned players against the store's allowance decides
// which hire cards are locked. Scene changes may take until the end of a frame or the next one,
// which is why frames are run between steps.
const std::string kIcon = "<sprite=\"trophyIcon\" index=0>  ";

// The shipped roster's size: the hire list holds every player not owned.
int rosterSize() {
    // Parsed once and kept, since the tests call this inside loops.
    static const int n = static_cast<int>(parseRoster(readContentFile("roster.json"), "roster.json").size());
    return n;
}

// Sets up ownership through the prefs and finds cards by list or by player id. Call ownedPlayers()
// before start(), because the saved statuses are what the lists are built from; a test that starts
// several times kills the running game first.
class PlayerLists : public GameFixture {
protected:
    // A returning player on the team menu with exactly these players owned;
    // the rest of the roster is not hired.
    void ownedPlayers(float money, const std::map<int, int>& statuses) {
        returningPlayer(money, GameManager::kTeamMenu);
        // Marks the team as saved already, to go with the statuses written below.
        keys::TeamDataSavedYet.set(prefs(), 1);
        // Every player gets a status first and the owned ones are overwritten after, so none is
        // left without a saved value. The two loops must keep this order.
        for (int id = 0; id < rosterSize(); ++id) keys::playerStatus(id).set(prefs(), kNotHired);
        for (const auto& [id, status] : statuses) keys::playerStatus(id).set(prefs(), status);
    }
    // Built on the first frame, locks refreshed on the next.
    void start() {
        launch();
        // Locks read before this second frame would still be those of the card template.
        host_.frames(1);
    }
    // The cards a list shows now (a rebuild's old cards go at the frame's end).
    std::vector<SceneElement*> cards(const std::string& group) {
        std::vector<SceneElement*> out;
        SceneElement& g = at(group);
        for (std::size_t i = 0; i < g.childCount(); ++i)
            if (!g.child(i)->isBeingRemoved()) out.push_back(g.child(i));
        return out;
    }
    // Cards are named after the player's id, not their place in a list, so this finds the same
    // player after he has moved from one list to the other.
    SceneElement& card(int id) { return at("Card" + std::to_string(id)); }
    // Calls the button directly, so it works whether or not the card is in view. Tests that need
    // the real path from the screen use host_.touch with centreOnScreen instead.
    void tap(SceneElement& e) {
        TouchButton& b = *e.getComponent<TouchButton>();
        b.press();
        b.release();
        b.click();
    }
    void tap(const std::string& path) { tap(at(path)); }
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    PopupsControl& pc() { return PopupsControl::PC(scene()); }
    SpriteView& hireSprite() { return *at("team_popup/AddToTeam").getComponent<SpriteView>(); }
    // Counts only the figures that will stay: one replaced by a later opening may still be a child
    // of the popup until the frame ends.
    int popupFigures() {
        int n = 0;
        SceneElement& popup = at("team_popup");
        for (std::size_t i = 0; i < popup.childCount(); ++i)
            n += popup.child(i)->name() == "player" && !popup.child(i)->isBeingRemoved() ? 1 : 0;
        return n;
    }
    // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so a missing
    // box is recorded as a failure and the screen origin is returned to let the test go on.
    Vec2 centreOnScreen(const SceneElement& e) {
        auto box = screenBoxOf(e);
        EXPECT_TRUE(box.has_value());
        return box ? box->centre() : Vec2{};
    }
};

TEST_F(PlayerLists, EveryPlayerHasACardInLinesOfThreeWithTheRemainderOnALastLine) {
    // Four and five owned players leave one and two cards on the last line, so both kinds of
    // incomplete line are covered.
    const struct {
        std::map<int, int> owned;
        std::vector<int> players;  // roster order of the players list
    } cases[] = {
        {{{0, kFielded}, {3, kOnBench}, {7, kOnBench}, {12, kFielded}}, {0, 3, 7, 12}},
        {{{1, kFielded}, {2, kFielded}, {4, kOnBench}, {16, kOnBench}, {23, kFielded}}, {1, 2, 4, 16, 23}},
    };
    for (const auto& c : cases) {
        // The hire list: everyone else, in roster order.
        std::vector<int> hires;
        // Walking the ids upwards gives the hire list in roster order, which is the order the
        // cards are compared in.
        for (int id = 0; id < rosterSize(); ++id)
            if (!c.owned.count(id)) hires.push_back(id);
        host_.kill();
        ownedPlayers(0.0f, c.owned);
        start();
        // The template card is hidden, but its position still marks where the first card of either
        // list goes.
        const Vec3 origin = at("duplicatePlayer").worldPosition();
        EXPECT_FALSE(at("duplicatePlayer").activeSelf());
        const struct {
            const char* group;
            // A reference to one of the two id lists. Both outlive this array, so nothing is
            // copied.
            const std::vector<int>& ids;
            float step;
        } lists[] = {{"PlayersGroupTab", c.players, 11.0f}, {"HireGroupTab", hires, 12.0f}};
        for (const auto& l : lists) {
            const auto shownCards = cards(l.group);
            // Stops the test on a wrong count, since the loop below indexes the cards by the
            // expected ids.
            ASSERT_EQ(shownCards.size(), l.ids.size()) << l.group;
            for (std::size_t k = 0; k < l.ids.size(); ++k) {
                SceneElement& e = *shownCards[k];
                EXPECT_EQ(e.getComponent<PlayerNum>()->number, l.ids[k]) << l.group << k;
                // Three cards to a line, 7.5 apart, filled from the left. For k = 4 the remainder
                // is 1 and the whole quotient is 1, so the card stands 7.5 to the right and one
                // step down, which is 11 in the players list and 12 in the hire list.
                const Vec3 want = origin + Vec3{7.5f * static_cast<float>(k % 3), -l.step * static_cast<float>(k / 3), 0.0f};
                EXPECT_FLOAT_EQ(e.worldPosition().x, want.x) << l.group << k;
                EXPECT_FLOAT_EQ(e.worldPosition().y, want.y) << l.group << k;
                // The player's own figure, standing in the frame.
                SceneElement* figure = e.findChild("player");
                ASSERT_NE(figure, nullptr);
                EXPECT_NE(figure->getComponent<PlayerSortingOrder>(), nullptr);
                EXPECT_FLOAT_EQ(figure->localScale().x, 0.297524f);
                const Vec3 border = e.findChild("PlayerAssets")->findChild("PlayerBorder")->worldPosition();
                EXPECT_FLOAT_EQ(figure->worldPosition().y, border.y + 0.4f);
                const int status = team().player[static_cast<std::size_t>(l.ids[k])].status;
                // The mark is for fielded players only; a benched one is in the same list without
                // it.
                EXPECT_EQ(e.findChild("WhenPlayerActive")->activeSelf(), status == kFielded) << l.ids[k];
            }
        }
    }
}

TEST_F(PlayerLists, CardsShowTheStrengthRangeAndOnlyHireCardsAPrice) {
    // The pairs are lowest and highest strength. A highest of 0 or one equal to the lowest shows a
    // single number, as for players 4 and 5; only a real range gets the dash, as in 12 - 15.
    tweak_ = [](Scene& s) {
        Team& t = teamOf(s);
        t.player[4].strength = {12, 0};
        t.player[5].strength = {12, 12};
        t.player[6].strength = {12, 15};
        t.player[1].strength = {7, 9};
    };
    ownedPlayers(0.0f, {{0, kFielded}, {1, kOnBench}});
    start();
    const struct {
        int id;
        std::string strength;
        bool priced;
    } cases[] = {
        {4, kIcon + "12", true}, {5, kIcon + "12", true}, {6, kIcon + "12 - 15", true}, {1, kIcon + "7 - 9", false},
    };
    for (const auto& c : cases) {
        SceneElement& e = card(c.id);
        EXPECT_EQ(e.findChild("text-strength")->getComponent<TextLabel>()->text(), c.strength) << c.id;
        SceneElement* cost = e.findChild("text-cost");
        // Player 1 is owned, so his card hides the price. Its text is not checked then, as nobody
        // sees it.
        EXPECT_EQ(cost->activeSelf(), c.priced) << c.id;
        if (c.priced) {
            EXPECT_EQ(cost->getComponent<TextLabel>()->text(),
                      gm().format.FormatNumbertoText(static_cast<float>(team().player[static_cast<std::size_t>(c.id)].cost_to_purchase)));
        }
        EXPECT_EQ(e.findDescendant("text-player-name")->getComponent<TextLabel>()->text(),
                  team().player[static_cast<std::size_t>(c.id)].name);
    }
}

TEST_F(PlayerLists, TheScrollLengthIsTheShownListStretchedButNeverShort) {
    std::map<int, int> everyone;
    // Eighteen owned players fill six whole lines of three; the first five of them take all the
    // slots.
    for (int id = 0; id < 18; ++id) everyone[id] = id < 5 ? kFielded : kOnBench;
    const struct {
        std::map<int, int> owned;
        int lines;  // of the players list
    } cases[] = {{{{0, kFielded}, {1, kOnBench}}, 1}, {everyone, 6}};
    for (const auto& c : cases) {
        host_.kill();
        ownedPlayers(0.0f, c.owned);
        start();
        auto& area = *at("team_scroll").getComponent<ScrollArea>();
        // From the list's top edge to the bottom of the last line of cards.
        const float top = area.content()->worldPosition().y;
        const float card_half = at("duplicatePlayer").getComponent<SpriteView>()->size().y * 0.5f;
        const float lowest = at("duplicatePlayer").worldPosition().y - 11.0f * static_cast<float>(c.lines - 1) - card_half;
        const float measured = top - lowest;
        // The measured length is stretched by 2.4 but never goes under 51, which is what keeps a
        // list of one line from becoming too short.
        EXPECT_FLOAT_EQ(area.contentHeight(), std::max(measured * 2.4f, 51.0f)) << c.lines;
    }
    // The scene of the six-line case is still running. This makes sure that the stretched length
    // was used there, as otherwise both cases could pass on the minimum alone.
    EXPECT_GT(at("team_scroll").getComponent<ScrollArea>()->contentHeight(), 51.0f);
}

TEST_F(PlayerLists, TheHireListScrollsNoFurtherThanItsLastLineOfCards) {
    ownedPlayers(0.0f, {{0, kFielded}});
    start();
    tap("hire_tab");
    host_.frames(1);
    auto& area = *at("team_scroll").getComponent<ScrollArea>();
    // The set length must exceed the cards by more than a whole view, or else the scroll limit
    // would have nothing to cut off and the check below would prove little.
    ASSERT_GT(area.contentHeight(), area.measureContentHeight() + area.viewportHeight());
    // Far past any end, so the area has to stop at its own limit.
    area.scrollTo(1.0e6f);
    // The last card's bottom edge stands on the view's bottom edge.
    const SceneElement& last = *cards("HireGroupTab").back();
    // Positions are centres, so half the height leads to the bottom edge; the view's edge is found
    // in the same way.
    const float bottom = last.worldPosition().y - last.getComponent<SpriteView>()->size().y * 0.5f;
    const float view_bottom = at("team_scroll").worldPosition().y - area.viewportHeight() * 0.5f;
    EXPECT_NEAR(bottom, view_bottom, 1e-3f);
}

TEST_F(PlayerLists, ATapOpensFieldsOrBenchesByTheCardsStatus) {
    ownedPlayers(0.0f, {{0, kFielded}, {3, kOnBench}});
    start();
    tap("hire_tab");
    host_.frames(1);
    played("");

    // Not hired: the details popup, with one copy of his figure however often it opens.
    for (int opening = 0; opening < 2; ++opening) tap(card(4));
    // Checked before and after a frame, so that the figure is neither doubled at once nor lost
    // when the old one is taken away.
    EXPECT_EQ(popupFigures(), 1);
    host_.frames(1);
    EXPECT_EQ(popupFigures(), 1);
    EXPECT_TRUE(shown("team_popup"));
    EXPECT_EQ(pc().GetAmtOfPopupsActive(), 1);
    EXPECT_EQ(played("popupOpened"), 2);
    const Player& pam = team().player[4];
    EXPECT_EQ(text("team_popup/text-name"), pam.name);
    EXPECT_EQ(text("team_popup/text-plr-description"), pam.info);
    EXPECT_EQ(text("team_popup/text-strength"), kIcon + "10 - 16");
    EXPECT_EQ(text("AddToTeam/text-btn"),
              "Hire (" + gm().format.FormatNumbertoText(static_cast<float>(pam.cost_to_purchase)) + ")");
    auto& hire = *at("AddToTeam").getComponent<TeamPopupButton>();
    // The hire button carries the price and the player's id itself, so both must be set again for
    // each card that opens the popup.
    EXPECT_EQ(hire.cost, pam.cost_to_purchase);
    EXPECT_EQ(hire.plrNum, 4);
    // The copy: on the popup layer at the frame, drawn at twice its orders, half as large again.
    SceneElement& copy = at("team_popup/player");
    const SceneElement& in_list = *card(4).findChild("player");
    EXPECT_FLOAT_EQ(copy.localScale().x, in_list.localScale().x * 1.5f);
    // Doubling the player's own orders keeps his body parts in the same order among themselves.
    EXPECT_EQ(copy.drawOrder(), 2 * copy.getComponent<PlayerSortingOrder>()->playerBody);
    EXPECT_EQ(copy.findChild("Hair")->child(0)->drawOrder(), 2 * copy.getComponent<PlayerSortingOrder>()->hair);
    for (const SpriteView* s : copy.getComponentsInChildren<SpriteView>()) EXPECT_EQ(s->element().layer(), DrawLayer::Popups);
    EXPECT_FLOAT_EQ(copy.worldPosition().y, at("frameTeamPopup").worldPosition().y);
    // Opening the details changes nothing about the player; only the hire button does.
    EXPECT_EQ(team().player[4].status, kNotHired);
    tap("team_popup/close_btn");
    EXPECT_EQ(pc().GetAmtOfPopupsActive(), 0);

    // Benched: fielded in the first free slot. Fielded: benched.
    tap("players_tab");
    host_.frames(1);
    tap(card(3));
    // Slot 0 is taken by player 0, so player 3 goes to slot 1, the first one holding -1.
    EXPECT_EQ(team().activePlayersArray, (std::array<std::int32_t, 5>{0, 3, -1, -1, -1}));
    EXPECT_TRUE(card(3).findChild("WhenPlayerActive")->activeSelf());
    tap(card(0));
    // Benching empties the player's own slot and moves nobody up: player 3 keeps slot 1.
    EXPECT_EQ(team().activePlayersArray, (std::array<std::int32_t, 5>{-1, 3, -1, -1, -1}));
    EXPECT_FALSE(card(0).findChild("WhenPlayerActive")->activeSelf());
    EXPECT_EQ(keys::playerStatus(0).get(prefs()), kOnBench);
    EXPECT_EQ(keys::playerStatus(3).get(prefs()), kFielded);
    // Still in the players list where they were: the lists are not rebuilt.
    EXPECT_EQ(cards("PlayersGroupTab").size(), 2u);
    EXPECT_EQ(pc().GetAmtOfPopupsActive(), 0);
}

// A benched player tapped while the five slots are full: the frame flashes,
// the error sounds and a notice says why.
TEST_F(PlayerLists, ABenchedPlayerTappedWithTheTeamFullSaysSo) {
    // Five fielded players take every slot, which leaves no room for player 5 on the bench.
    ownedPlayers(0.0f, {{0, kFielded}, {1, kFielded}, {2, kFielded}, {3, kFielded}, {4, kFielded}, {5, kOnBench}});
    start();
    played("");
    // No notice is up beforehand, so the one found below was raised by the tap.
    EXPECT_FALSE(Toast::In(scene()).IsShowing());
    tap(card(5));
    EXPECT_EQ(team().player[5].status, kOnBench);
    EXPECT_EQ(played("tooManyTeamMembersError"), 1);
    EXPECT_TRUE(Toast::In(scene()).IsShowing());
    EXPECT_EQ(text("toast_text"), "The team is full: take a player out first");
}

TEST_F(PlayerLists, TheHireButtonIsDimmedUntilThePriceIsAffordable) {
    // A round price of 1,000 makes the sums easy to follow: 900 is too little, 1,000 just enough,
    // and 950 too little again.
    tweak_ = [](Scene& s) { teamOf(s).player[4].cost_to_purchase = 1000; };
    ownedPlayers(900.0f, {{0, kFielded}});
    start();
    tap("hire_tab");
    host_.frames(1);
    tap(card(4));
    host_.frames(1);
    EXPECT_EQ(hireSprite().alphaByte(), 150);
    // A dimmed button still takes the tap, and it must then charge nothing, hire nobody and leave
    // the popup open.
    tap("AddToTeam");
    EXPECT_EQ(team().player[4].status, kNotHired);
    EXPECT_FLOAT_EQ(gm().GetEarnings(), 900.0f);
    EXPECT_TRUE(shown("team_popup"));

    gm().AddOrSubtractToEarnings(100.0f);
    // The colour follows the money by a repeated check and not at once, so time has to pass first.
    host_.wait(1.0);
    EXPECT_EQ(hireSprite().alphaByte(), 255);
    gm().AddOrSubtractToEarnings(-50.0f);
    host_.wait(1.0);
    EXPECT_EQ(hireSprite().alphaByte(), 150);

    // Closing stops the watch and leaves the button opaque.
    tap("team_popup/close_btn");
    EXPECT_EQ(hireSprite().alphaByte(), 255);
    // The money is still 50 short. A check left running would dim the button again in these two
    // seconds.
    host_.wait(2.0);
    EXPECT_EQ(hireSprite().alphaByte(), 255);
}

TEST_F(PlayerLists, HiringChargesSavesClosesRebuildsAndShowsTheBadge) {
    // Four owned and room for five: only the first hire card is open.
    ownedPlayers(10000.0f, {{0, kFielded}, {1, kFielded}, {2, kFielded}, {3, kOnBench}});
    start();
    // The expected locks below are worked out for an allowance of 5, so the test stops here if the
    // shipped content gives another.
    ASSERT_EQ(store().GetAmtOfUnlockedPlayers(), 5);
    tap("hire_tab");
    host_.frames(1);
    // Read in list order, so the first entry belongs to the first hire card.
    auto locks = [&] {
        std::vector<bool> out;
        for (SceneElement* c : cards("HireGroupTab")) out.push_back(c->findChild("lock_icon")->activeSelf());
        return out;
    };
    std::vector<bool> expected(static_cast<std::size_t>(rosterSize() - 4), true);
    // Four owned out of five allowed leaves one place, and it goes to the first card of the hire
    // list.
    expected[0] = false;
    EXPECT_EQ(locks(), expected);
    EXPECT_FALSE(shown("NewPlayerPurchasedNotification"));

    tap(card(4));
    host_.frames(1);
    // A real touch: the hire lands in a frame, as a player's finger does.
    host_.touch(centreOnScreen(at("AddToTeam")));
    host_.frames(1);
    EXPECT_EQ(keys::playerStatus(4).get(prefs()), kOnBench);
    const auto left = 10000.0f - static_cast<float>(team().player[4].cost_to_purchase);
    EXPECT_FLOAT_EQ(gm().GetEarnings(), left);
    // The saved money must match the money in play, or a restart would give back the price and
    // keep the player.
    EXPECT_FLOAT_EQ(keys::Earnings.get(prefs()), left);
    EXPECT_EQ(pc().GetAmtOfPopupsActive(), 0);
    EXPECT_FALSE(shown("popups_parent"));
    EXPECT_TRUE(shown("NewPlayerPurchasedNotification"));
    // Rebuilt in that frame: he moved to the players list, the hire list lost him.
    EXPECT_EQ(at("PlayersGroupTab").childCount(), 5u);
    const auto for_hire = static_cast<std::size_t>(rosterSize() - 5);
    EXPECT_EQ(at("HireGroupTab").childCount(), for_hire);
    // The new cards come with the template's open lock ...
    EXPECT_EQ(locks(), std::vector<bool>(for_hire, false));
    // ... and are locked a frame later: five owned fill the allowance.
    host_.frames(1);
    // Five owned against five allowed leaves no place, so even the first hire card is locked now.
    EXPECT_EQ(locks(), std::vector<bool>(for_hire, true));
    EXPECT_EQ(cards("PlayersGroupTab").back()->getComponent<PlayerNum>()->number, 4);
    EXPECT_FALSE(card(4).findChild("text-cost")->activeSelf());
}

TEST_F(PlayerLists, EachAllowanceRaiseOpensItsHireCardsAtOnceUpToTheWholeRoster) {
    // Three owned, the rest for hire; the allowance goes 5, 7, ... up to
    // the whole roster.
    ownedPlayers(1.0e9f, {{0, kFielded}, {1, kOnBench}, {2, kOnBench}});
    start();
    auto locks = [&] {
        std::vector<bool> out;
        for (SceneElement* c : cards("HireGroupTab")) out.push_back(c->findChild("lock_icon")->activeSelf());
        return out;
    };
    const int for_hire = rosterSize() - 3;
    // A reference to the live upgrade, so the check at the end of each round sees the level just
    // bought.
    const Upgrade& allowance_upgrade = store().upgradesArray[StoreUpgrades::kPlayersUnlocked];
    for (;;) {
        const std::int32_t allowance = store().GetAmtOfUnlockedPlayers();
        // Adds the allowance to the message of a failure, since every round runs the same check.
        SCOPED_TRACE(allowance);
        std::vector<bool> expected(static_cast<std::size_t>(for_hire), false);
        // A hire card is locked when the places left after the three owned players run out before
        // it. With an allowance of 5 the cards k = 0 and 1 give 2 and 1 and are open; k = 2 gives
        // 0 and is locked.
        for (int k = 0; k < for_hire; ++k) expected[static_cast<std::size_t>(k)] = allowance - 3 - k <= 0;
        // No frame is run between a purchase and this check, so the raise has to refresh the locks
        // itself.
        EXPECT_EQ(locks(), expected);
        // Leaving only after the comparison makes sure that the highest allowance is checked too.
        if (allowance_upgrade.CheckIfMaxedOutOfIndex()) break;
        store().SelectedUpgrade(StoreUpgrades::kPlayersUnlocked, nullptr);
    }
    EXPECT_EQ(store().GetAmtOfUnlockedPlayers(), rosterSize());
    EXPECT_EQ(locks(), std::vector<bool>(static_cast<std::size_t>(for_hire), false));
}

TEST_F(PlayerLists, ThePlayersTabClearsTheBadgeAndTheHireTabLeavesIt) {
    ownedPlayers(0.0f, {{0, kFielded}});
    start();
    // Switched on by hand, so the tabs can be tested without hiring anyone.
    at("NewPlayerPurchasedNotification").setActive(true);
    tap("hire_tab");
    EXPECT_TRUE(shown("HireGroupTab"));
    EXPECT_FALSE(shown("PlayersGroupTab"));
    EXPECT_TRUE(shown("NewPlayerPurchasedNotification"));
    tap("players_tab");
    EXPECT_TRUE(shown("PlayersGroupTab"));
    EXPECT_FALSE(shown("HireGroupTab"));
    EXPECT_FALSE(shown("NewPlayerPurchasedNotification"));
    // Sprite 1 marks the tab that is open and 0 the other one.
    EXPECT_EQ(spriteId("players_tab"), 1);
    EXPECT_EQ(spriteId("hire_tab"), 0);
}

TEST_F(PlayerLists, TappingAFilledSlotFrameBenchesItsPlayer) {
    ownedPlayers(0.0f, {{3, kFielded}, {7, kFielded}, {9, kFielded}, {10, kFielded}});
    start();
    // Makes sure who stands in which slot before the tap: slot 1 holds player 7, and the last slot
    // is empty.
    ASSERT_EQ(team().activePlayersArray, (std::array<std::int32_t, 5>{3, 7, 9, 10, -1}));
    played("");
    tap("PlusIconRow/TeamSlot1");
    host_.frames(1);
    // Only the tapped slot is emptied; the players after it keep their places.
    EXPECT_EQ(team().activePlayersArray, (std::array<std::int32_t, 5>{3, -1, 9, 10, -1}));
    EXPECT_EQ(team().player[7].status, kOnBench);
    EXPECT_FALSE(card(7).findChild("WhenPlayerActive")->activeSelf());
    EXPECT_EQ(spriteId("PlusIconRow/TeamSlot1"), sprites::kSlotFrameEmpty);
    EXPECT_EQ(played("subbedInOutTeamMember"), 2);
    // Slot 4 holds nobody, so the tap must leave the team as it is.
    tap("PlusIconRow/TeamSlot4");
    EXPECT_EQ(team().activePlayersArray, (std::array<std::int32_t, 5>{3, -1, 9, 10, -1}));
}

TEST_F(PlayerLists, ALockedCardSaysHowToUnlockItAndOpensTheStoreThere) {
    // Four owned and room for five: Card4 is open, Card5 locked.
    ownedPlayers(1.0e6f, {{0, kFielded}, {1, kFielded}, {2, kFielded}, {3, kOnBench}});
    start();
    tap("hire_tab");
    host_.frames(2);
    // Both states are needed before the touches below, since the same touch has to lead to the
    // store for one card and to the popup for the other.
    ASSERT_TRUE(card(5).findChild("lock_icon")->activeSelf());
    ASSERT_FALSE(card(4).findChild("lock_icon")->activeSelf());

    EXPECT_EQ(card(5).findDescendant("lock_hint_text")->getComponent<TextLabel>()->text(), "Unlock in the Store");
    host_.touch(centreOnScreen(card(5)));
    host_.frames(2);
    EXPECT_FALSE(shown("team_popup"));
    EXPECT_TRUE(shown("generalStore"));
    EXPECT_TRUE(at("upgradesSection").activeSelf());
    // There is plenty of money, yet a locked card leads to the store and hires nobody.
    EXPECT_EQ(team().player[5].status, kNotHired);
    // The store is closed again so that the next touch is made on the team menu.
    at("generalStore/close_btn").getComponent<TouchButton>()->click();

    host_.touch(centreOnScreen(card(4)));
    host_.frames(2);
    EXPECT_TRUE(shown("team_popup"));
    // The popup must be the one for the open card, with nothing carried over from the locked card
    // touched before.
    EXPECT_EQ(at("AddToTeam").getComponent<TeamPopupButton>()->plrNum, 4);
}

}  // namespace
}  // namespace clutch
