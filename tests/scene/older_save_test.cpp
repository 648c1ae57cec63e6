// A save made when the content was shorter (nine businesses, ten
// tournaments, eighteen players, every one of them reached) plays on with
// the longer content: what it had stays as it was, and what is new is there
// to reach.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "scene/content.h"
#include "store/store_rules.h"
#include "tests/tournaments/game_fixture.h"
#include "tournaments/tournament_list.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

class OlderSave : public GameFixture {
protected:
    // Every business of nine open and levelled, three prestiges; every
    // player of eighteen owned, five fielded, the allowance at its end of
    // then; every tournament of ten open, each of the first nine won as
    // often as opens the next.
    void shorterContentReached() {
        returningPlayer(5.0e9f, GameManager::kIncomeMenu);
        keys::GDPRComplete.set(prefs(), 1);
        keys::TimeAway.set(prefs(), toDateTimeText(host_.clock().localNow()));
        keys::AmtOfResidualIncomeRowsUnlocked.set(prefs(), 9);
        keys::amtOfTimesPrestigedPurchased.set(prefs(), 3);
        for (int i = 0; i < 9; ++i) keys::timesPurchased(i).set(prefs(), 4 + i);
        keys::TeamDataSavedYet.set(prefs(), 1);
        for (int id = 0; id < 18; ++id) keys::playerStatus(id).set(prefs(), id < 5 ? kFielded : kOnBench);
        keys::upgradeIndex("PlayersUnlocked").set(prefs(), 6);
        keys::unlockedTournamentId.set(prefs(), 9);
        const std::int32_t wins[] = {5, 4, 3, 3, 2, 3, 3, 4, 5, 2};
        for (int t = 0; t < 10; ++t) keys::tournamentWins(t).set(prefs(), wins[t]);
    }
    std::map<std::string, PrefEntry> saved() {
        std::map<std::string, PrefEntry> out;
        for (PrefEntry& e : prefs().entries()) out[e.key] = e;
        return out;
    }
};

TEST_F(OlderSave, EverythingItReachedStaysAndTheNewEntriesAreThereToReach) {
    shorterContentReached();
    const auto before = saved();
    launch();
    host_.wait(0.6);

    // Nothing of its progress reads back otherwise, but the tournament count
    // its wins had earned (below); the session's own keys move on as always.
    const auto after = saved();
    for (const auto& [key, entry] : before) {
        if (key == keys::unlockedTournamentId.name() || key == keys::SessionCount.name() ||
            key == keys::TimeAway.name())
            continue;
        ASSERT_TRUE(after.count(key)) << key;
        EXPECT_TRUE(samePrefValue(entry, after.at(key))) << key;
    }

    // The nine businesses with their levels; the prestige opens the next two.
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(at("Row" + std::to_string(i)).activeSelf()) << i;
        EXPECT_EQ(text("Row" + std::to_string(i) + "/progressbar_current_level/level_up_progress_bar_text"),
                  std::to_string(4 + i));
    }
    EXPECT_FALSE(at("Row9").activeSelf());
    EXPECT_TRUE(at("expandTeamObj").activeSelf());
    PopupsControl::PC(scene()).TurnOnUpgradesSecetionInGeneralStore();
    host_.frame();
    EXPECT_EQ(text("expandPrestigeGeneralStoreText"), "Opens two more businesses");
    const float money = gm().GetEarnings();
    const float price = store().GetCostOfPrestigeUpgrade();
    EXPECT_EQ(price, prestigePrice(300000.0f, 3, 1.2f));
    store().OnClickPrestigeBtn();
    EXPECT_EQ(gm().GetEarnings(), money - price);
    EXPECT_TRUE(at("Row9").activeSelf());
    EXPECT_TRUE(at("Row10").activeSelf());

    // The eighteen as they were, the new players for hire; the allowance
    // has more steps to buy now.
    for (int id = 0; id < 18; ++id)
        EXPECT_EQ(team().player[static_cast<std::size_t>(id)].status, id < 5 ? kFielded : kOnBench) << id;
    for (std::size_t id = 18; id < team().player.size(); ++id) EXPECT_EQ(team().player[id].status, kNotHired) << id;
    EXPECT_EQ(store().GetAmtOfUnlockedPlayers(), 18);
    EXPECT_FALSE(store().upgradesArray[StoreUpgrades::kPlayersUnlocked].CheckIfMaxedOutOfIndex());

    // The tenth tournament, open to play before, is still open; the
    // eleventh waits under the lock.
    EXPECT_TRUE(at("Tournament9").activeSelf());
    EXPECT_TRUE(at("Tournament10").activeSelf());
    EXPECT_FALSE(at("Tournament11").activeSelf());
    EXPECT_FLOAT_EQ(at("tournament_list/lock_icon").localPosition().y, at("Tournament10").localPosition().y);
    EXPECT_EQ(keys::unlockedTournamentId.get(prefs()), 10);
    // Five wins of the tenth open the one under the lock, as for any other.
    EXPECT_EQ(tournaments().arrayOfTournaments[9].amtOfTournamentsToWinToUnlockNextTournament, 5);

    // A relaunch finds the same.
    host_.kill();
    launch();
    EXPECT_TRUE(at("Tournament10").activeSelf());
    EXPECT_FALSE(at("Tournament11").activeSelf());
    EXPECT_TRUE(at("Row10").activeSelf());
}

// The list's count against the wins of a save: what the wins opened is open,
// and a count ahead of them (or a new game) stays as saved.
TEST_F(OlderSave, TheTournamentListOpensWhatTheSavedWinsEarned) {
    const struct {
        const char* how;
        std::int32_t saved;  // -1: none saved
        std::map<int, std::int32_t> wins;
        std::int32_t count;  // the list's count after the launch
    } cases[] = {
        {"a new game", -1, {}, 1},
        {"one win of the first", -1, {{0, 1}}, 2},
        {"in step with its wins", 4, {{0, 1}, {1, 2}, {2, 2}}, 4},
        {"ahead of its wins", 6, {{0, 1}}, 6},
        // Wins that passed their count while the list could show no more (a
        // shorter table, other counts) cannot open it again: the count
        // catches up with them.
        {"behind its wins", 2, {{0, 3}, {1, 2}, {2, 2}, {3, 5}}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (host_.isRunning()) host_.kill();
        prefs().deleteAll();
        returningPlayer(0.0f);
        if (c.saved >= 0) keys::unlockedTournamentId.set(prefs(), c.saved);
        for (const auto& [t, n] : c.wins) keys::tournamentWins(t).set(prefs(), n);
        launch();
        EXPECT_TRUE(at("Tournament" + std::to_string(c.count)).activeSelf());
        EXPECT_FALSE(at("Tournament" + std::to_string(c.count + 1)).activeSelf());
        EXPECT_FLOAT_EQ(at("tournament_list/lock_icon").localPosition().y,
                        at("Tournament" + std::to_string(c.count)).localPosition().y);
        EXPECT_EQ(keys::unlockedTournamentId.exists(prefs()), c.saved >= 0 || c.count != 1);
        if (c.saved >= 0 || c.count != 1) {
            EXPECT_EQ(keys::unlockedTournamentId.get(prefs()), c.count);
        }
    }
}

}  // namespace
}  // namespace clutch
