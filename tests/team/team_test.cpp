// The five team slots, the strength sums and their saved statuses, on the
// real main scene. The tests field players by calling Team; the refusal
// test builds the one card it needs by hand.
#include <gtest/gtest.h>

#include <map>

#include "platform/touch_button.h"
#include "scene/sprite_ids.h"
#include "tests/tournaments/game_fixture.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// Tests write the save first, launch, then call Team. expectInvariants compares Team's data, the
// frames in the scene and the saved keys, so a call that updates one and misses another fails.
class TeamSlots : public GameFixture {
protected:
    // A saved roster: the given statuses, every other player not hired.
    void savedStatuses(const std::map<int, int>& statuses) {
        // A first launch sets this same flag to 1 when it saves the starting roster. Setting it
        // here makes the launch read the statuses below instead; a player left out of the map has
        // no key and loads as not hired.
        keys::TeamDataSavedYet.set(prefs(), 1);
        for (const auto& [id, status] : statuses) keys::playerStatus(id).set(prefs(), status);
    }
    // Returned by value, so a test can keep the slots from before a call and compare them
    // afterwards. An empty slot holds -1.
    std::array<std::int32_t, 5> slots() { return team().activePlayersArray; }
    SceneElement& frame(int k) { return at("PlusIconRow/TeamSlot" + std::to_string(k)); }
    // A figure marked for removal may still hang under its frame, so it is left out of the count;
    // otherwise a slot just emptied could seem to hold its old player.
    int figuresIn(int k) {
        int n = 0;
        SceneElement& f = frame(k);
        for (std::size_t i = 0; i < f.childCount(); ++i)
            n += f.child(i)->name() == "playerDup" && !f.child(i)->isBeingRemoved() ? 1 : 0;
        return n;
    }
    // A card of the players list, as the list would build it.
    SceneElement& card(int id) {
        SceneElement& c = at("PlayersGroupTab").addChild("Card" + std::to_string(id));
        c.addComponent<PlayerNum>(id);
        auto& parts = c.addComponent<PlayerCard>();
        parts.WhenPlayerActive = &c.addChild("WhenPlayerActive");
        parts.WhenPlayerActive->setActive(false);
        parts.PlayerBorder = &c.addChild("PlayerAssets").addChild("PlayerBorder").addComponent<SpriteView>();
        return c;
    }

    // Status 2 exactly for the players in a slot, one slot each, the sums
    // over them, each slot's frame and figure, and the saved statuses.
    void expectInvariants() {
        const Team& t = team();
        std::array<std::int32_t, 2> sums{0, 0};
        for (const Player& p : t.player) {
            // Status and slot must agree both ways: a fielded player in no slot fails, and so does
            // a player in a slot with another status.
            const auto n = std::count(t.activePlayersArray.begin(), t.activePlayersArray.end(), p.playerId);
            EXPECT_LE(n, 1) << p.playerId;
            EXPECT_EQ(p.status == kFielded, n == 1) << p.playerId;
            EXPECT_EQ(keys::playerStatus(p.playerId).get(prefs()), p.status) << p.playerId;
            if (n == 1) {
                sums[0] += p.strength[0];
                sums[1] += p.strength[1];
            }
        }
        EXPECT_EQ(t.totalStrength, sums);
        for (int k = 0; k < Team::kSlots; ++k) {
            // Player ids start at 0, so a slot holding 0 is filled; only a negative entry counts
            // as empty.
            const bool filled = t.activePlayersArray[static_cast<std::size_t>(k)] >= 0;
            EXPECT_EQ(spriteId("PlusIconRow/TeamSlot" + std::to_string(k)),
                      filled ? sprites::kSlotFrameOccupied : sprites::kSlotFrameEmpty)
                << k;
            EXPECT_EQ(figuresIn(k), filled ? 1 : 0) << k;
        }
    }
};

// Players 4, 5 and 7 load into slots 0, 1 and 2. Benching 5 leaves a gap in slot 1 and does not
// move 7 down; player 9 then fills that gap instead of going to slot 3.
TEST_F(TeamSlots, SubInTakesTheLowestFreeSlotWithItsFrameAndFigure) {
    returningPlayer(0.0f, GameManager::kTeamMenu);
    savedStatuses({{4, kFielded}, {5, kFielded}, {7, kFielded}, {9, kOnBench}});
    launch();
    team().SubOutPlayer(5, nullptr);
    host_.frames(1);
    EXPECT_EQ(slots(), (std::array<std::int32_t, 5>{4, -1, 7, -1, -1}));
    EXPECT_EQ(keys::activeIndexPlayer(1).get(prefs()), -1);

    team().SubInPlayer(9, nullptr);
    host_.frames(1);
    EXPECT_EQ(slots(), (std::array<std::int32_t, 5>{4, 9, 7, -1, -1}));
    EXPECT_EQ(keys::activeIndexPlayer(1).get(prefs()), 9);
    EXPECT_EQ(keys::playerStatus(9).get(prefs()), kFielded);
    SceneElement* figure = frame(1).findChild("playerDup");
    ASSERT_NE(figure, nullptr);
    EXPECT_FLOAT_EQ(figure->localScale().x, Team::kFigureScale);
    EXPECT_FLOAT_EQ(figure->worldPosition().y, frame(1).worldPosition().y + Team::kFigureRaise);
    expectInvariants();
}

TEST_F(TeamSlots, ASixthPlayerIsRefusedWithTheRedBorderAndTheErrorSound) {
    returningPlayer(0.0f, GameManager::kTeamMenu);
    savedStatuses({{0, kFielded}, {1, kFielded}, {2, kFielded}, {3, kFielded}, {4, kFielded}, {5, kOnBench}});
    launch();
    const auto before = slots();
    const auto sums = team().totalStrength;
    SceneElement& c = card(5);
    played("");
    team().SubInPlayer(5, c.getComponent<PlayerCard>());
    EXPECT_EQ(slots(), before);
    EXPECT_EQ(team().totalStrength, sums);
    EXPECT_EQ(keys::playerStatus(5).get(prefs()), kOnBench);
    auto* border = c.findChild("PlayerAssets")->findChild("PlayerBorder")->getComponent<SpriteView>();
    EXPECT_EQ(border->colorBytes(), (std::array<int, 4>{255, 19, 19, 255}));
    EXPECT_EQ(played("tooManyTeamMembersError"), 1);
    // The red is a short flash: 0.1 s later the border is white again, so the colour has to be
    // read before time passes.
    host_.wait(0.1);
    EXPECT_EQ(border->colorBytes(), (std::array<int, 4>{255, 255, 255, 255}));
    expectInvariants();
}

TEST_F(TeamSlots, TheLabelShowsTheRangeOrOneNumber) {
    returningPlayer(0.0f, GameManager::kTeamMenu);
    savedStatuses({{0, kOnBench}, {1, kOnBench}});
    launch();
    const std::string icon = "<sprite=\"trophyIcon\" index=0>  ";
    // Entry 0 of a strength is the low end and entry 1 the high end. In the first case 10 + 5 = 15
    // and 20 + 5 = 25 give "15-25"; in the second both sums are 5, so one number is shown; with no
    // one fielded both are 0.
    const struct {
        std::vector<std::array<std::int32_t, 2>> fielded;
        std::string label;
    } cases[] = {
        {{{10, 20}, {5, 5}}, icon + "15-25"},
        {{{5, 5}}, icon + "5"},
        {{}, icon + "0"},
    };
    for (const auto& c : cases) {
        // Both players are benched before their strengths change, so a case starts from an empty
        // team and a player leaves with the strength he joined with.
        for (int id : {0, 1}) team().SubOutPlayer(id, nullptr);
        for (std::size_t i = 0; i < c.fielded.size(); ++i) {
            team().player[i].strength = c.fielded[i];
            team().SubInPlayer(static_cast<std::int32_t>(i), nullptr);
        }
        EXPECT_EQ(text("totalStrengthText"), c.label);
    }
}

TEST_F(TeamSlots, ARelaunchRefillsTheSlotsInRosterOrder) {
    returningPlayer(0.0f, GameManager::kTeamMenu);
    savedStatuses({{2, kOnBench}, {7, kOnBench}});
    launch();
    team().SubInPlayer(7, nullptr);
    team().SubInPlayer(2, nullptr);
    EXPECT_EQ(slots(), (std::array<std::int32_t, 5>{7, 2, -1, -1, -1}));
    // The order of joining isn't kept across a kill: 7 came first and held slot 0, but the new
    // launch goes through the roster by id, puts 2 there and rewrites the slot keys to match.
    host_.kill();
    launch();
    EXPECT_EQ(slots(), (std::array<std::int32_t, 5>{2, 7, -1, -1, -1}));
    EXPECT_EQ(keys::activeIndexPlayer(0).get(prefs()), 2);
    EXPECT_EQ(keys::activeIndexPlayer(1).get(prefs()), 7);
    expectInvariants();

    // Benched before the next kill: it stays benched.
    team().SubOutPlayer(2, nullptr);
    host_.kill();
    launch();
    // Before the kill slot 0 was empty and 7 sat in slot 1; the launch fills from slot 0, so the
    // gap closes.
    EXPECT_EQ(slots(), (std::array<std::int32_t, 5>{7, -1, -1, -1, -1}));
    expectInvariants();
}

TEST_F(TeamSlots, TheFirstRunSavesTheStartingRosterAndLaterRunsLoadIt) {
    launch();
    EXPECT_EQ(keys::TeamDataSavedYet.get(prefs()), 1);
    std::vector<std::int32_t> starting;
    for (const Player& p : team().player) {
        EXPECT_TRUE(keys::playerStatus(p.playerId).exists(prefs())) << p.playerId;
        starting.push_back(p.status);
    }
    const int roster = static_cast<int>(starting.size());
    ASSERT_GE(roster, 24);
    EXPECT_LE(team().fieldedCount(), Team::kSlots);
    expectInvariants();

    host_.kill();
    // The place in the roster is used as the player's id as well. With nobody on the bench,
    // benched equals roster and the assertion below stops the test.
    const int benched = static_cast<int>(std::find(starting.begin(), starting.end(), kOnBench) - starting.begin());
    ASSERT_LT(benched, roster);
    // The deleted key must load as not hired, though this player started on the bench; a launch
    // that dealt out the starting roster again would bring him back.
    prefs().deleteKey(keys::playerStatus(benched).name());
    keys::playerStatus(roster - 1).set(prefs(), kOnBench);
    launch();
    EXPECT_EQ(team().player[static_cast<std::size_t>(benched)].status, kNotHired);
    EXPECT_EQ(team().player.back().status, kOnBench);
    expectInvariants();
}

TEST_F(TeamSlots, ADamagedSaveNeverOverfillsTheTeam) {
    returningPlayer(0.0f, GameManager::kTeamMenu);
    // Seven fielded players are too many for five slots. The first five in roster order keep their
    // places, 5 and 6 go to the bench, and 8, with its odd status, counts as not hired. Since
    // expectInvariants compares the keys, the corrected statuses must be saved as well.
    savedStatuses({{0, kFielded}, {1, kFielded}, {2, kFielded}, {3, kFielded}, {4, kFielded}, {5, kFielded},
                   {6, kFielded}, {8, 9}});
    launch();
    EXPECT_EQ(slots(), (std::array<std::int32_t, 5>{0, 1, 2, 3, 4}));
    EXPECT_EQ(team().player[5].status, kOnBench);
    EXPECT_EQ(team().player[6].status, kOnBench);
    EXPECT_EQ(team().player[8].status, kNotHired);
    expectInvariants();
}

TEST_F(TeamSlots, RequestsThatWouldBreakTheTeamChangeNothing) {
    returningPlayer(0.0f, GameManager::kTeamMenu);
    savedStatuses({{0, kFielded}, {1, kOnBench}});
    launch();
    const auto before = slots();
    const auto sums = team().totalStrength;
    // Only player 0 is fielded, so index 3 and frame 4 both mean empty slots. The requests run one
    // after another on the same game.
    const std::function<void()> requests[] = {
        [&] { team().SubOutPlayer(1, nullptr); },    // on the bench, in no slot
        [&] { team().SubInPlayer(0, nullptr); },     // already fielded
        [&] { team().SubInPlayer(5, nullptr); },     // not hired
        [&] { team().SubInPlayer(99, nullptr); },    // no such player
        [&] { team().SubOutPlayerUsingIndex(3); },   // an empty slot
        [&] { frame(4).getComponent<TouchButton>()->click(); },  // tapping an empty frame
    };
    for (std::size_t i = 0; i < std::size(requests); ++i) {
        requests[i]();
        EXPECT_EQ(slots(), before) << i;
        EXPECT_EQ(team().totalStrength, sums) << i;
        EXPECT_EQ(team().player[1].status, kOnBench) << i;
    }
    expectInvariants();
}

TEST_F(TeamSlots, TappingAFilledFrameBenchesItsPlayerThroughTheCard) {
    returningPlayer(0.0f, GameManager::kTeamMenu);
    savedStatuses({{3, kFielded}, {6, kFielded}});
    launch();
    SceneElement& c = at("PlayersGroupTab/Card6");
    ASSERT_TRUE(c.findChild("WhenPlayerActive")->activeSelf());
    played("");
    frame(1).getComponent<TouchButton>()->click();
    host_.frames(1);
    EXPECT_EQ(slots(), (std::array<std::int32_t, 5>{3, -1, -1, -1, -1}));
    EXPECT_FALSE(c.findChild("WhenPlayerActive")->activeSelf());
    EXPECT_EQ(played("subbedInOutTeamMember"), 2);
    expectInvariants();
}

TEST_F(TeamSlots, HireCardsBeyondTheAllowanceAreLocked) {
    returningPlayer(1.0e6f, GameManager::kTeamMenu);
    savedStatuses({{0, kFielded}, {1, kOnBench}, {2, kOnBench}});
    launch();
    SceneElement& hire = at("HireGroupTab");
    // The locks start off, so those expected to be on must have been set by UpdateLocks. The
    // lambda below takes child k of the tab for card k.
    for (int k = 0; k < 15; ++k) hire.addChild("Hire" + std::to_string(k)).addChild("lock_icon").setActive(false);
    auto locked = [&] {
        std::vector<bool> out;
        for (int k = 0; k < 15; ++k) out.push_back(hire.child(static_cast<std::size_t>(k))->findChild("lock_icon")->activeSelf());
        return out;
    };
    ASSERT_EQ(store().GetAmtOfUnlockedPlayers(), 5);
    team().UpdateLocks();
    // Fielded and benched players both count against the allowance: three are hired and five
    // allowed, so two more hires stay open and 13 cards lock. With the allowance at 7, four stay
    // open.
    std::vector<bool> expected(15, true);
    expected[0] = expected[1] = false;
    EXPECT_EQ(locked(), expected);

    // Buying the first upgrade raises the allowance and relocks at once.
    store().SelectedUpgrade(StoreUpgrades::kPlayersUnlocked, nullptr);
    ASSERT_EQ(store().GetAmtOfUnlockedPlayers(), 7);
    expected[2] = expected[3] = false;
    EXPECT_EQ(locked(), expected);
}

}  // namespace
}  // namespace clutch
