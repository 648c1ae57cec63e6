// Saved values the game never writes (a damaged or hand-edited save): each is
// read back inside the rules with one log line naming its key, and none
// crashes the game or poisons what it writes back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "income/residual_income_row.h"
#include "income/timer_popup.h"
#include "income/unlock_rows.h"
#include "services/ad_manager.h"
#include "store/store_skills.h"
#include "tests/tournaments/game_fixture.h"
#include "tournaments/tournament_list.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// Both ends of a saved 32-bit count. At kMaxInt one more win or session overflows, and kMinInt has
// no positive counterpart, so code that adds first and checks later fails on them.
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
// NaN is neither below, above nor equal to any number, so a guard such as value < 0 lets it
// through, and positive infinity passes that guard too. Both therefore get cases of their own
// beside the plain negative ones.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The checks reach the game through a DamagedSave&, and C++ refuses protected base members through
// such a reference even inside a test derived from this class. The names used there are therefore
// made public here.
class DamagedSave : public GameFixture {
public:
    // For the checks of the case table.
    using GameFixture::at;
    using GameFixture::gm;
    using GameFixture::prefs;
    using GameFixture::scene;
    using GameFixture::store;
    using GameFixture::text;
    using GameFixture::tournaments;

    // The first row component on the folder, which the cases pair with the keys that start with 0,
    // such as 0_times_purchased. The reference belongs to the running scene, so it must be fetched
    // again after each launch.
    ResidualIncomeRow& row0() {
        return *scene().find("residual_income_main_folder")->getComponents<ResidualIncomeRow>().at(0);
    }
    Skills& skill(std::size_t i) {
        return scene().root().getComponentsInChildren<StoreSkills>().at(0)->skillsArray.at(i);
    }
    // Counts lines, not occurrences, since the log was last cleared. The quotes around the key
    // matter: "Earnings" with its closing quote is not found in a line about "EarningsPerSecond",
    // so one key's lines are not credited to another.
    int linesNaming(const std::string& key) {
        int n = 0;
        for (const std::string& line : Log::all()) n += line.find("\"" + key + "\"") != std::string::npos ? 1 : 0;
        return n;
    }
    // Looks at each row's own flag and not at its parents, so the count holds whichever menu is
    // open at the time.
    int shownRows() {
        int n = 0;
        for (int i = 0; i < 9; ++i) n += at("Row" + std::to_string(i)).activeSelf() ? 1 : 0;
        return n;
    }
    int shownEntries() {
        int n = 0;
        for (int i = 0; i < 10; ++i) n += at("Tournament" + std::to_string(i)).activeSelf() ? 1 : 0;
        return n;
    }
};

// Each case gets a launch of its own on a freshly built save, so cases do not depend on their
// order. save damages the store before the launch and check looks at the running game after it.
TEST_F(DamagedSave, EveryValueIsReadBackInsideTheRulesWithOneLineNamingItsKey) {
    // A case that leaves out lines expects exactly one log line. A 0 marks an extreme value that
    // is still allowed and so must pass without a line.
    const struct Case {
        const char* key;
        std::function<void(PrefStore&)> save;
        std::function<void(DamagedSave&)> check;
        int lines = 1;  // naming the key
    } cases[] = {
        // Money: not a number, endless or below zero reads as 0, and 0 buys nothing.
        {"Earnings", [](PrefStore& p) { p.setFloat("Earnings", kNaN); },
         [](DamagedSave& t) {
             // The write-back is checked as well as the read. From 0 a charge of 100 is refused,
             // then 50 is added and 50 is stored; a NaN left in the sum would have stayed NaN,
             // because NaN + 50 is NaN.
             EXPECT_EQ(t.gm().GetEarnings(), 0.0f);
             EXPECT_FALSE(t.gm().AddOrSubtractToEarnings(-100.0f));
             EXPECT_TRUE(t.gm().AddOrSubtractToEarnings(50.0f));
             EXPECT_EQ(keys::Earnings.get(t.prefs()), 50.0f);
         }},
        {"Earnings", [](PrefStore& p) { p.setFloat("Earnings", kInf); },
         [](DamagedSave& t) { EXPECT_EQ(t.gm().GetEarnings(), 0.0f); }},
        {"Earnings", [](PrefStore& p) { p.setFloat("Earnings", -kInf); },
         [](DamagedSave& t) { EXPECT_EQ(t.gm().GetEarnings(), 0.0f); }},
        {"Earnings", [](PrefStore& p) { p.setFloat("Earnings", -500.0f); },
         [](DamagedSave& t) { EXPECT_EQ(t.text("earnings_text"), "$0"); }},
        {"EarningsPerSecond", [](PrefStore& p) { p.setFloat("EarningsPerSecond", kNaN); },
         [](DamagedSave& t) { EXPECT_EQ(t.gm().GetEarningsPerSecond(), 0.0f); }},
        {"Gems", [](PrefStore& p) { p.setInt("Gems", -5); },
         [](DamagedSave& t) {
             EXPECT_EQ(t.gm().GetAmountOfGems(), 0);
             EXPECT_EQ(t.text("gems_text"), "0");
         }},
        // The pending offline sum is money too: nothing is paid or charged.
        {"earningsSinceAway", [](PrefStore& p) { p.setFloat("earningsSinceAway", kNaN); },
         [](DamagedSave& t) {
             // 1000 is the balance each case starts from. Both the live and the stored figure are
             // compared, so a bad offline sum can neither show up now nor wait in the save for the
             // next launch.
             EXPECT_EQ(t.gm().GetEarnings(), 1000.0f);
             EXPECT_EQ(keys::Earnings.get(t.prefs()), 1000.0f);
         }},
        {"earningsSinceAway", [](PrefStore& p) { p.setFloat("earningsSinceAway", kInf); },
         [](DamagedSave& t) { EXPECT_EQ(t.gm().GetEarnings(), 1000.0f); }},
        {"earningsSinceAway", [](PrefStore& p) { p.setFloat("earningsSinceAway", -1.0e6f); },
         [](DamagedSave& t) { EXPECT_EQ(t.gm().GetEarnings(), 1000.0f); }},
        // Sessions: the count stops at its limit; a negative one is still a
        // returning player whose money is loaded.
        {"SessionCount", [](PrefStore& p) { p.setInt("SessionCount", kMaxInt); },
         [](DamagedSave& t) { EXPECT_EQ(keys::SessionCount.get(t.prefs()), kMaxInt); }, 0},
        {"SessionCount", [](PrefStore& p) { p.setInt("SessionCount", -7); },
         [](DamagedSave& t) {
             // The launch counts itself, so -7 ends as 2, the number of a second session, and not
             // as -6. Had it been taken for a first session, the balance would be the starting
             // grant of 5000 rather than the saved 1000.
             EXPECT_EQ(keys::SessionCount.get(t.prefs()), 2);
             EXPECT_EQ(t.gm().GetEarnings(), 1000.0f);
         }},
        // The tournament list: from its first unlock to its last entry.
        {"unlockedTournamentId", [](PrefStore& p) { p.setInt("unlockedTournamentId", -2); },
         [](DamagedSave& t) {
             // Two shown entries are the floor of the list: -2, kMinInt and 0 all end there, with
             // the lock still up because there is more to unlock.
             EXPECT_EQ(t.shownEntries(), 2);
             EXPECT_TRUE(t.at("tournament_list/lock_icon").activeSelf());
         }},
        {"unlockedTournamentId", [](PrefStore& p) { p.setInt("unlockedTournamentId", kMinInt); },
         [](DamagedSave& t) { EXPECT_EQ(t.shownEntries(), 2); }},
        {"unlockedTournamentId", [](PrefStore& p) { p.setInt("unlockedTournamentId", 0); },
         [](DamagedSave& t) { EXPECT_EQ(t.shownEntries(), 2); }},
        {"unlockedTournamentId", [](PrefStore& p) { p.setInt("unlockedTournamentId", kMaxInt); },
         [](DamagedSave& t) {
             EXPECT_EQ(t.shownEntries(), 10);
             EXPECT_FALSE(t.at("tournament_list/lock_icon").activeSelf());
             // 9 is the index of the last entry, so there is no next one to turn on. The call must
             // leave the list at ten and not reach for a Tournament10.
             t.at("tournament_menu").getComponent<ShowHideTournaments>()->TurnOnNextTournament(9);
             EXPECT_EQ(t.shownEntries(), 10);
         }},
        // Income rows: at most the table's rows open; no prestige past them.
        {"AmtOfResidualIncomeRowsUnlocked", [](PrefStore& p) { p.setInt("AmtOfResidualIncomeRowsUnlocked", kMaxInt); },
         [](DamagedSave& t) {
             EXPECT_EQ(t.shownRows(), 9);
             EXPECT_FALSE(t.at("expandTeamObj").activeSelf());
             // The purse is filled before the click, and the prestige count must still be 0
             // afterwards.
             t.gm().AddOrSubtractToEarnings(1.0e9f);
             t.at("PrestigeBtn").getComponent<TouchButton>()->click();
             EXPECT_EQ(t.store().amtOfTimesPrestigePurchased, 0);
         }},
        {"AmtOfResidualIncomeRowsUnlocked", [](PrefStore& p) { p.setInt("AmtOfResidualIncomeRowsUnlocked", -5); },
         [](DamagedSave& t) { EXPECT_EQ(t.shownRows(), 0); }},
        {"amtOfTimesPrestigedPurchased", [](PrefStore& p) { p.setInt("amtOfTimesPrestigedPurchased", -3); },
         [](DamagedSave& t) { EXPECT_EQ(t.store().GetCostOfPrestigeUpgrade(), t.store().prestigeCost); }},
        // At its limit the count is one the game could have reached: no line.
        {"amtOfTimesPrestigedPurchased", [](PrefStore& p) { p.setInt("amtOfTimesPrestigedPurchased", kMaxInt); },
         [](DamagedSave& t) {
             // The two halves catch different failures: isfinite rejects a price that grew to
             // infinity or NaN, and the comparison rejects one that fell back to the base cost or
             // below it, as a wrapped count could make it.
             const float price = t.store().GetCostOfPrestigeUpgrade();
             EXPECT_TRUE(std::isfinite(price) && price > t.store().prestigeCost) << price;
         },
         0},
        // A skill's purchase count: never below 0, and at its limit a price.
        {"CoinRushAmtOfTimesPurchased", [](PrefStore& p) { p.setInt("CoinRushAmtOfTimesPurchased", -3); },
         [](DamagedSave& t) { EXPECT_EQ(t.skill(0).amtOfTimesPurchased, 0); }},
        {"CoinRushAmtOfTimesPurchased", [](PrefStore& p) { p.setInt("CoinRushAmtOfTimesPurchased", kMaxInt); },
         [](DamagedSave& t) {
             const float price = t.skill(0).GetCostOfUpgrade();
             EXPECT_TRUE(std::isfinite(price) && price > 0.0f) << price;
         },
         0},
        {"PlayersUnlockedIndex", [](PrefStore& p) { p.setInt("PlayersUnlockedIndex", 99); },
         [](DamagedSave& t) {
             // Index 99 is pulled back to the last entry of the upgrade's table. The expected
             // number is read from that table, so this check follows when the table changes.
             const auto last = t.store().upgradesArray[StoreUpgrades::kPlayersUnlocked].increasedAmountArray.back();
             EXPECT_EQ(t.store().GetAmtOfUnlockedPlayers(), static_cast<std::int32_t>(last));
         }},
        // A row's level stops at its last; its seconds inside one cycle, so
        // a huge count pays no ten hours.
        {"0_times_purchased", [](PrefStore& p) { p.setInt("0_times_purchased", 1000000000); },
         [](DamagedSave& t) {
             // A billion purchases are cut to the level count in the row's tuning, which is the
             // row's last level.
             EXPECT_EQ(t.row0().timesPurchased, t.row0().tuning.amount_of_levels_needed_to_upgrade);
         }},
        {"0_times_purchased", [](PrefStore& p) { p.setInt("0_times_purchased", -3); },
         [](DamagedSave& t) { EXPECT_EQ(t.row0().timesPurchased, 0); }},
        {"0Time_Remaining",
         [](PrefStore& p) {
             // The level is a valid 1, so only the seconds are damaged here.
             p.setInt("0_times_purchased", 1);
             p.setInt("0Time_Remaining", kMaxInt);
         },
         [](DamagedSave& t) {
             // kMaxInt seconds are about 68 years. The comparison is strict because a running
             // cycle has to have less than its full length left.
             EXPECT_LT(t.row0().time_remaining, t.row0().tuning.time_to_earn);
             // At most the one cycle that the last second of it completes.
             EXPECT_LE(t.gm().GetEarnings(), 1000.0f + t.row0().GetEarningsAfterTime());
         }},
        // Tournaments: counts stop at their limit; chances and prizes stay numbers.
        {"tournamentWins-0", [](PrefStore& p) { p.setInt("tournamentWins-0", -4); },
         [](DamagedSave& t) { EXPECT_EQ(t.tournaments().arrayOfTournaments[0].wins, 0); }},
        {"bonusPercentActiveTournament",
         [](PrefStore& p) {
             // Tournament 0 is saved as the running one with 30 seconds to go, since the damaged
             // bonus belongs to the active tournament and would otherwise have none to apply to.
             p.setInt("tournamentAsigned", 0);
             p.setFloat("0tournament", 30.0f);
             p.setFloat("bonusPercentActiveTournament", kNaN);
         },
         [](DamagedSave& t) { EXPECT_EQ(t.tournaments().GetBonusPercentageForActiveIndex(), 0.0f); }},
        {"bubbleStrengthActiveTournament",
         [](PrefStore& p) {
             p.setInt("tournamentAsigned", 0);
             p.setFloat("0tournament", 30.0f);
             p.setInt("bubbleStrengthActiveTournament", -50);
         },
         [](DamagedSave& t) { EXPECT_EQ(t.tournaments().arrayOfTournaments[0].bubbleStrength, 0); }},
        {"0tournament",
         [](PrefStore& p) {
             p.setInt("tournamentAsigned", 0);
             p.setFloat("0tournament", kNaN);
         },
         [](DamagedSave& t) {
             // Restarted (and counting down its first second).
             EXPECT_GE(t.tournaments().timeLeft, t.tournaments().arrayOfTournaments[0].timeTillEarningsInSeconds - 1);
         }},
        {"tournamentSuccessEarnings", [](PrefStore& p) { p.setFloat("tournamentSuccessEarnings", kNaN); },
         [](DamagedSave& t) {
             // The saved prize is asked for through the ad that doubles it. One NaN added to the
             // balance would make this comparison fail, as NaN equals nothing.
             AdManager::AM(t.scene()).ShowRewardedVideoAd(AdType::DoubleTournamentEarnings);
             EXPECT_EQ(t.gm().GetEarnings(), 1000.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The first case finds nothing running. For the later ones the old game is stopped before
        // the wipe, so it cannot write its values into the save that is being built.
        if (host_.isRunning()) host_.kill();
        prefs().deleteAll();
        // The healthy save comes first and the damage second. The other way round, a case such as
        // Earnings would have its bad value overwritten by 1000.
        returningPlayer(1000.0f);
        c.save(prefs());
        // Cleared before the launch, because saved values are read during it, and after the setup,
        // so that lines from earlier cases are not counted.
        Log::clear();
        launch();
        host_.frames(10);  // the offline sum is worked out 0.05 s in
        c.check(*this);
        // Counted after the check, so reads made by the check are included. A value that logged
        // again at each read would give more than one line.
        EXPECT_EQ(linesNaming(c.key), c.lines);
    }
}

TEST_F(DamagedSave, CountsAtTheirLimitStopThere) {
    returningPlayer(1000.0f);
    keys::tournamentWins(0).set(prefs(), kMaxInt);
    keys::tournamentLoses(0).set(prefs(), kMaxInt);
    launch();
    // A reference into the running scene, valid only while this launch lasts.
    Tournament& t = tournaments().arrayOfTournaments[0];
    t.strength = 0;  // any team wins
    tapTournament(0);
    // Ends the wait at once; FinishedTournament then settles the result without running the frames
    // in between. The same entry is tapped before and after, and the wins are read only after the
    // second tap.
    tournaments().timeLeft = 0;
    tournaments().FinishedTournament();
    tapTournament(0);
    // One more win on top of kMaxInt would overflow the 32-bit count. Both the live count and the
    // saved one must stay at the limit.
    EXPECT_EQ(t.wins, kMaxInt);
    EXPECT_EQ(keys::tournamentWins(0).get(prefs()), kMaxInt);
}

TEST_F(DamagedSave, NoPaymentMakesMoneyEndlessOrNotANumber) {
    returningPlayer(std::numeric_limits<float>::max());
    launch();
    // A payment that is not a finite number is refused outright and returns false, which leaves
    // the balance as it was.
    EXPECT_FALSE(gm().AddOrSubtractToEarnings(kNaN));
    EXPECT_FALSE(gm().AddOrSubtractToEarnings(kInf));
    // The largest float plus itself is infinity. This payment is valid, so it is accepted with
    // true, but the total stays at the largest float, both live and in the save.
    EXPECT_TRUE(gm().AddOrSubtractToEarnings(std::numeric_limits<float>::max()));
    EXPECT_EQ(gm().GetEarnings(), std::numeric_limits<float>::max());
    EXPECT_EQ(keys::Earnings.get(prefs()), std::numeric_limits<float>::max());
}

}  // namespace
}  // namespace clutch
