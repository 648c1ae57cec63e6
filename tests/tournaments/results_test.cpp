// After a draw: the won and lost popups, and the list's unlocking.
#include <gtest/gtest.h>

#include "platform/scroll_area.h"
#include "scene/content.h"
#include "scene/sprite_ids.h"
#include "tests/tournaments/game_fixture.h"
#include "tournaments/coming_up.h"
#include "tournaments/result_popups.h"
#include "tournaments/tournament_list.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// The tests here launch the game, make the next draw's outcome certain, let it happen and read the
// popups and the list by scene path. The strengths live in the launched scene, so sureWin and
// sureLoss come after launch() and before the draw or retry they are meant for. With the chance at
// 100 or 0, nothing is left to luck, and wins, losses, gems and money can be compared exactly. The
// list tests instead start from a saved unlock count or move it through ShowHideTournaments.
class Results : public GameFixture {
protected:
    Tournament& entry(int i) { return tournaments().arrayOfTournaments.at(static_cast<std::size_t>(i)); }
    // A sure result: the team's strength against 0 always wins, 0 against a
    // huge one always loses.
    void sureWin(int i) {
        // The chance is the team's share of both strengths: the midpoint of 10 and 10 is 10, and
        // 10 of 10 + 0 gives 100%. The loss below is 0 of 0 + 1000, so 0%.
        team().totalStrength = {10, 10};
        entry(i).strength = 0;
        refresh(i);
    }
    void sureLoss(int i) {
        team().totalStrength = {0, 0};
        entry(i).strength = 1000;
        refresh(i);
    }
    // Setting strengths changes only the inputs. A draw of an unassigned tournament, as a retry
    // is, uses the last computed chance, so without this step it would still use the old one.
    void refresh(int i) {
        tournaments().FindCollectivePlayerStrength();
        tournaments().UpdateTournamentProbability(i);
    }
    // A draw, then a frame so the popup it opened is live for taps.
    void draw(int i) {
        tournaments().FindIfWonOrLost(i);
        host_.frame();
    }
    TournamentFailPopup& fail() { return *at("tournamentResultsFail").getComponent<TournamentFailPopup>(); }
    TouchButton& button(const std::string& path) { return *at(path).getComponent<TouchButton>(); }
    int alpha(const std::string& path) { return at(path).getComponent<SpriteView>()->alphaByte(); }
    // Asks for the whole chain of parents, so an active part of a closed popup does not count as
    // shown. The list checks use activeSelf() where only the entry's own switch matters.
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
};

TEST(ChanceText, TwoDecimalsAtMostHalfToEven) {
    // 0.125 is exact in binary, so it is a true tie and goes to the even digit, 0.12. 99.999
    // rounds to 100.00, and the trailing zeros are dropped.
    const struct {
        float in;
        const char* out;
    } cases[] = {{50.0f, "50"}, {33.333f, "33.33"}, {0.0f, "0"}, {12.5f, "12.5"}, {99.999f, "100"}, {0.125f, "0.12"}};
    for (const auto& c : cases) EXPECT_EQ(chanceText(c.in), c.out) << c.in;
}

TEST_F(Results, AWinShowsThePrizeAndDoublesItOnceForGems) {
    returningPlayer(0.0f);
    launch();
    sureWin(0);
    // With the arena open, a win's popup comes about two seconds after the draw. That is why this
    // test waits 2.1 s instead of using draw(), whose single frame would be too short.
    PopupsControl::PC(scene()).TurnOnOffBattleArena(true);
    tournaments().FindIfWonOrLost(0);
    host_.wait(2.1);
    ASSERT_TRUE(shown("tournamentResultsSuccess"));
    const float prize = static_cast<float>(entry(0).earn);
    EXPECT_EQ(text("tournamentResultsSuccess/earnedAmtText"), gm().format.FormatNumbertoText(prize));
    button("tournamentResultsSuccess/btn").click();
    EXPECT_EQ(gm().GetAmountOfGems(), 4);
    // The draw itself already paid the prize once, starting from no money; the button pays the
    // same amount again.
    EXPECT_EQ(gm().GetEarnings(), 2.0f * prize);
    EXPECT_FALSE(shown("tournamentResultsSuccess"));
    EXPECT_FALSE(shown("battleArena"));
    EXPECT_TRUE(shown("success_popup"));
}

TEST_F(Results, ALossOffersOneRetryAndTheCloseButtonOffersItAgain) {
    returningPlayer(0.0f);
    // One retry costs 6 gems, so 10 pay for it and leave the 4 checked below.
    keys::Gems.set(prefs(), 10);
    launch();
    sureLoss(2);
    draw(2);
    ASSERT_TRUE(shown("tournamentResultsFail"));
    EXPECT_EQ(text("tournamentResultsFail/percentChangeOfWinningText"),
              "Retry the results! You had a 0% chance of winning.");
    // A retry for gems that loses again: the second-loss message, offers dimmed.
    button("retry_gems_btn").click();
    host_.frame();
    EXPECT_EQ(gm().GetAmountOfGems(), 4);
    // The first draw and the retry each count as a loss of their own. The strengths from sureLoss
    // still stand, so the retry is certain to lose as well.
    EXPECT_EQ(entry(2).loses, 2);
    ASSERT_TRUE(shown("tournamentResultsFail"));
    EXPECT_EQ(text("tournamentResultsFail/percentChangeOfWinningText"),
              "Unfortunately you lost again after the retry.");
    EXPECT_EQ(alpha("retry_gems_btn"), 195);
    EXPECT_EQ(alpha("retry_free_btn"), 50);
    // Used up reads as unavailable, not only fainter: the grey art and a lock.
    for (const char* offer : {"retry_gems_btn", "retry_free_btn"}) {
        EXPECT_EQ(spriteId(offer), sprites::kButtonDisabled) << offer;
        EXPECT_TRUE(shown(std::string(offer) + "/lock_badge")) << offer;
    }
    button("retry_free_btn").click();
    button("retry_gems_btn").click();
    EXPECT_EQ(entry(2).loses, 2);
    EXPECT_EQ(gm().GetAmountOfGems(), 4);
    // The close button resets the counter: the next loss offers a free retry.
    button("tournamentResultsFail/close_btn").click();
    EXPECT_EQ(fail().retriedUsingGems, 0);
    // The third loss in a row, but the first since the counter was reset, so the popup must show
    // fresh offers and not the second-loss message.
    draw(2);
    EXPECT_EQ(spriteId("retry_gems_btn"), sprites::kGemButton) << "offered again";
    EXPECT_FALSE(shown("retry_gems_btn/lock_badge"));
    // Changed while the popup is open: the retry draws with the new 100% chance. It is the free
    // one, so the gems stay at 4.
    sureWin(2);
    button("retry_free_btn").click();
    EXPECT_EQ(entry(2).wins, 1);
    EXPECT_EQ(gm().GetAmountOfGems(), 4);
}

TEST_F(Results, TooFewGemsBuyNoRetry) {
    returningPlayer(0.0f);
    launch();
    keys::Gems.set(prefs(), 5);
    gm().AddSubtractGems(-5);
    sureLoss(1);
    draw(1);
    // A press that cannot be paid must change nothing: no new draw, no spent gems retry, and the
    // popup stays open for the other offer.
    button("retry_gems_btn").click();
    EXPECT_EQ(entry(1).loses, 1);
    EXPECT_EQ(fail().retriedUsingGems, 0);
    EXPECT_TRUE(shown("tournamentResultsFail"));
}

TEST_F(Results, TheListShowsEntriesUpToTheUnlockCountUnderTheLock) {
    // Saved before launch, because the list takes its state from it at the start. The value is an
    // index, not a number of entries: 4 shows entries 0 to 4, with the lock on the last of them.
    keys::unlockedTournamentId.set(prefs(), 4);
    returningPlayer(0.0f);
    launch();
    const int entries = static_cast<int>(tournaments().arrayOfTournaments.size());
    for (int i = 0; i < entries; ++i)
        EXPECT_EQ(at("Tournament" + std::to_string(i)).activeSelf(), i <= 4) << i;
    EXPECT_FLOAT_EQ(at("tournament_list/lock_icon").localPosition().y, at("Tournament4").localPosition().y);
    auto& list = *at("tournament_menu").getComponent<ShowHideTournaments>();
    // The argument does not choose what opens: with 0 passed, the entry after the saved one
    // appears, here 5 after 4.
    list.TurnOnNextTournament(0);
    EXPECT_TRUE(at("Tournament5").activeSelf());
    EXPECT_FLOAT_EQ(at("tournament_list/lock_icon").localPosition().y, at("Tournament5").localPosition().y);
    EXPECT_EQ(keys::unlockedTournamentId.get(prefs()), 5);
    // More calls than there are entries left; the saved index must stop at the last entry and not
    // run past the table.
    for (int n = 0; n < entries; ++n) list.TurnOnNextTournament(0);
    EXPECT_EQ(keys::unlockedTournamentId.get(prefs()), entries - 1);
}

// The list never ends in an empty screen: the lock says what opens the
// entry under it, and the next locked tournaments follow, each with what
// opens it; the lock's count follows the wins, and at the end nothing is
// left to come.
TEST_F(Results, UnderTheLockComeTheNextTournamentsAndWhatOpensEach) {
    returningPlayer(0.0f);
    launch();
    EXPECT_EQ(text("tournament_list/lock_icon/lock_hint_text"), "Win Amateur League 1× more to open it");
    EXPECT_TRUE(at("coming_up_heading").activeSelf());
    const std::vector<Tournament>& table = tournaments().arrayOfTournaments;
    for (std::size_t k = 0; k < ComingUpTournaments::kShown; ++k) {
        const std::string card = "upcoming" + std::to_string(k);
        EXPECT_TRUE(at(card).activeSelf()) << k;
        // In a new game entry 1 is under the lock, so the cards begin at entry 2, and each is
        // opened by the entry before it. Card 0 is City Open (2), opened by Campus Cup (1).
        const Tournament& t = table.at(2 + k);
        const Tournament& before = table.at(1 + k);
        EXPECT_EQ(text(card + "/prize_text"), gm().MoneyText(static_cast<float>(t.earn))) << k;
        EXPECT_EQ(text(card + "/strength_text"), std::to_string(t.strength)) << k;
        EXPECT_EQ(text(card + "/opens_text"),
                  host_.localizer().format("tournament_opens_after", host_.localizer().translate(before.name),
                                           before.amtOfTournamentsToWinToUnlockNextTournament))
            << k;
    }
    // Fixed words beside the computed ones: the loop builds its expected text with the same
    // localizer and table, so it would not notice a wrong name or count in them.
    EXPECT_EQ(text("upcoming0/name_text"), "City Open");
    EXPECT_EQ(text("upcoming0/opens_text"), "Opens when Campus Cup is won 2×");
    // Under the lock, not over an entry.
    EXPECT_LT(at("coming_up_heading").worldPosition().y, at("tournament_list/lock_icon").worldPosition().y - 2.5f);

    // One win of two: the lock counts down; the second opens the next entry.
    sureWin(0);
    // Amateur League needs a single win, so this draw already opens Campus Cup and moves the lock
    // to entry 2. The hint then names Campus Cup with its full count of 2.
    draw(0);
    PopupsControl::PC(scene()).SetAllPopUpsToInactive();
    ASSERT_TRUE(at("Tournament1").activeSelf() && at("Tournament2").activeSelf());
    EXPECT_EQ(text("tournament_list/lock_icon/lock_hint_text"), "Win Campus Cup 2× more to open it");
    sureWin(1);
    draw(1);
    // This win opens nothing and only lowers the count, so the hint is given a little over a
    // second to follow.
    host_.wait(1.1);
    EXPECT_EQ(text("tournament_list/lock_icon/lock_hint_text"), "Win Campus Cup 1× more to open it");
    EXPECT_EQ(text("upcoming0/name_text"), "Regional Qualifier");

    // At the end nothing comes up.
    auto& list = *at("tournament_menu").getComponent<ShowHideTournaments>();
    for (std::size_t n = 0; n < table.size(); ++n) list.TurnOnNextTournament(0);
    EXPECT_FALSE(at("coming_up_heading").activeSelf());
    for (std::size_t k = 0; k < ComingUpTournaments::kShown; ++k)
        EXPECT_FALSE(at("upcoming" + std::to_string(k)).activeSelf()) << k;
}

TEST_F(Results, AtTheLastEntryTheLockGoesAndTheLastTournamentIsPlayable) {
    // Read from the content file because the saved index has to be chosen before a scene exists to
    // ask.
    const auto last = static_cast<std::int32_t>(
        parseTournaments(readContentFile("tournaments.json"), "tournaments.json").size() - 1);
    const struct {
        const char* how;
        std::int32_t saved;
        bool unlock_one_more;
    } cases[] = {
        {"saved at the last entry", last, false},
        {"saved past it (a longer table before)", last + 3, false},
        {"unlocked from the one before", last - 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (host_.isRunning()) host_.kill();
        keys::unlockedTournamentId.set(prefs(), c.saved);
        // The case before ended with the last entry assigned, and saved keys outlive kill(). Left
        // in place, that assignment would return at launch and the final check would not prove
        // that the touch worked.
        keys::tournamentAsigned.set(prefs(), -1);
        returningPlayer(0.0f);
        launch();
        if (c.unlock_one_more) {
            EXPECT_TRUE(at("tournament_list/lock_icon").activeSelf());
            at("tournament_menu").getComponent<ShowHideTournaments>()->TurnOnNextTournament(last - 1);
        }
        for (int i = 0; i <= last; ++i) EXPECT_TRUE(at("Tournament" + std::to_string(i)).activeSelf()) << i;
        EXPECT_FALSE(at("tournament_list/lock_icon").activeSelf());
        // Scrolled to the end, a touch on the last entry's button assigns it.
        at("tournament_scroll").getComponent<ScrollArea>()->scrollTo(1e6f);
        // Measured after scrolling, since that moves the button on the screen. The touch then goes
        // through the screen position, unlike click(), so anything lying over the button would
        // catch it.
        const auto box = screenBoxOf(at("Tournament" + std::to_string(last) + "/btn/btn-bg-tournaments"));
        ASSERT_TRUE(box.has_value());
        host_.touch(box->centre());
        host_.frame();
        EXPECT_EQ(tournaments().assignedObjIndex, last);
    }
}

TEST_F(Results, ANewGameShowsTwoEntriesAndTheLockTakesTaps) {
    returningPlayer(0.0f);
    launch();
    EXPECT_TRUE(at("Tournament1").activeSelf());
    EXPECT_FALSE(at("Tournament2").activeSelf());
    // A touch on the locked entry's button reaches the lock, not the button.
    const auto box = screenBoxOf(at("Tournament1/btn/btn-bg-tournaments"));
    ASSERT_TRUE(box.has_value());
    host_.touch(box->centre());
    host_.frame();
    // -1 means that no tournament is assigned: entry 1 is visible from the start, but cannot be
    // played while the lock lies on it.
    EXPECT_EQ(tournaments().assignedObjIndex, -1);
}

}  // namespace
}  // namespace clutch
