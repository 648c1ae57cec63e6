// Money rules and income formulas on the real main scene.
#include <gtest/gtest.h>

#include <cmath>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "income/residual_income_row.h"
#include "income/timer_popup.h"
#include "income/unlock_rows.h"
#include "store/store_upgrades.h"
#include "platform/headless_host.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/main_scene.h"
#include "services/ad_manager.h"
#include "tournaments/tournaments.h"
#include "tutorial/first_run.h"

namespace clutch {
namespace {

// Each test gets its own host and store. SetUp launches nothing, so a test writes its saved values
// first and then calls start(), which makes the game read them. The accessors look things up in
// the running scene: they need a launch before them, and the references they return belong to that
// scene.
class Economy : public ::testing::Test {
protected:
    // Past the first run: the tutorial keeps no money aside here.
    void SetUp() override {
        // The log is shared by the whole process, so lines left by an earlier test could satisfy a
        // search through it.
        Log::clear();
        seedPastFirstRun(prefs());
    }
    void start() {
        host_.launch();
        host_.frames(2);
    }
    GameManager& gm() { return *host_.scene()->instanceOf<GameManager>(); }
    PrefStore& prefs() { return *host_.prefs(); }
    // Rows are numbered in the order the folder lists its components; at() throws for an index
    // past the last one.
    ResidualIncomeRow& row(int i) {
        return *host_.scene()->find("residual_income_main_folder")->getComponents<ResidualIncomeRow>().at(i);
    }
    std::string text(const char* name) { return host_.scene()->find(name)->getComponent<TextLabel>()->text(); }

    HeadlessHost host_{HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene};
};

// The balance is 5000 here, so the first charge takes exactly all of it and is accepted. One more
// dollar is refused with false, and neither the balance nor the saved value moves.
TEST_F(Economy, ChargesDownToZeroAndRefusesMore) {
    start();
    EXPECT_TRUE(gm().AddOrSubtractToEarnings(-5000.0f));
    EXPECT_EQ(text("earnings_text"), "$0");
    EXPECT_FALSE(gm().AddOrSubtractToEarnings(-1.0f));
    EXPECT_EQ(gm().GetEarnings(), 0.0f);
    EXPECT_EQ(keys::Earnings.get(prefs()), 0.0f);
}

// Ten gems are held at the start. The call is not checked through a return value, so the unchanged
// balance and the log line are what show the refusal of 11. Adding 1490 then gives 1500, enough to
// show the thousands separator.
TEST_F(Economy, GemChargeBeyondTheBalanceIsRefusedAndLogged) {
    start();
    gm().AddSubtractGems(-11);
    EXPECT_EQ(gm().GetAmountOfGems(), 10);
    EXPECT_EQ(text("gems_text"), "10");
    bool logged = false;
    for (const auto& line : Log::all()) logged |= line == "ERROR, trying to subtract too many gems";
    EXPECT_TRUE(logged);
    gm().AddSubtractGems(1490);
    EXPECT_EQ(text("gems_text"), "1,500");
}

// Earnings is left unset on purpose. With earlier sessions saved, the absent key must read as 0,
// not as the 5000 the charge test begins with. The launch counts itself, so 3 sessions become 4.
TEST_F(Economy, ReturningPlayerWithoutAMoneyKeyHasNothing) {
    keys::SessionCount.set(prefs(), 3);
    keys::FirstTimePlayer.set(prefs(), 1);
    start();
    EXPECT_EQ(text("earnings_text"), "$0");
    EXPECT_EQ(keys::SessionCount.get(prefs()), 4);
}

// Level 0 is a case of its own, 100 and 20. From level 1 on the price is 210 x level and the
// payout 44 x level: at 19, 3990 and 836.
TEST_F(Economy, PriceAndPayoutGrowLinearly) {
    start();
    ResidualIncomeRow& r = row(0);
    const struct {
        int level;
        float price;
        float payout;
    } cases[] = {{0, 100, 20}, {1, 210, 44}, {2, 420, 88}, {19, 3990, 836}, {20, 4200, 880}};
    for (const auto& c : cases) {
        // Set directly, without a purchase, so no money is involved. The price formula does not
        // look at the top level: 20 still yields 4200.
        r.timesPurchased = c.level;
        EXPECT_EQ(r.GetUpgradeCost(), c.price) << c.level;
        EXPECT_EQ(r.GetEarningsAfterTime(), c.payout) << c.level;
    }
}

TEST_F(Economy, TheMultiplierDoublesLivePayoutsAndTheLabel) {
    keys::SessionCount.set(prefs(), 1);
    keys::FirstTimePlayer.set(prefs(), 1);
    keys::LastMenuSelected.set(prefs(), 2);
    keys::Earnings.set(prefs(), 0.0f);
    keys::timesPurchased(0).set(prefs(), 1);
    // The saved number is the seconds already run, not those left: 23 of 25 puts the row near its
    // payout, which then falls inside the short wait below.
    keys::timeRemaining(0).set(prefs(), 23);
    start();
    // Switched on before the cycle ends, so the payout is doubled when it lands. The label is
    // refreshed by hand so that the check does not depend on when the row redraws itself.
    gm().set2xMultiplierActive(true);
    row(0).UpdateText();
    EXPECT_EQ(host_.scene()->find("Row0")->findDescendant("timer_progress_bar_earnings_text")
                  ->getComponent<TextLabel>()->text(),
              "$88");
    // Earnings began at 0, so the balance is one payout of a level 1 row, 44 x 2 = 88. A second
    // payout or a second doubling would show.
    host_.wait(1.0);
    EXPECT_EQ(gm().GetEarnings(), 88.0f);
}

// Every running row's clock reads alike: one bought in an earlier session
// (loaded from its key), one bought now and one not bought yet.
TEST_F(Economy, EveryRowsCycleClockHasOneColourWhenEverBought) {
    keys::SessionCount.set(prefs(), 1);
    keys::FirstTimePlayer.set(prefs(), 1);
    keys::LastMenuSelected.set(prefs(), 2);
    keys::Earnings.set(prefs(), 5000.0f);
    keys::AmtOfResidualIncomeRowsUnlocked.set(prefs(), 3);
    keys::timesPurchased(0).set(prefs(), 2);
    start();
    auto clockColor = [&](const char* row_name) {
        return host_.scene()->find(row_name)->findDescendant("timer_progress_bar_clock_text")->getComponent<TextLabel>()->color();
    };
    const Color unbought = clockColor("Row2");
    host_.scene()->find("Row1")->findDescendant("buy_button")->getComponent<TouchButton>()->click();
    host_.frames(2);
    ASSERT_EQ(row(1).GetTimesPurchased(), 1);
    EXPECT_EQ(clockColor("Row1"), unbought) << "bought now";
    EXPECT_EQ(clockColor("Row0"), unbought) << "bought in an earlier session";
}

// A maxed business shows "Maxed" with a check where its buy button was, so
// it never looks buyable: loaded so from an earlier session, or bought to
// the last level now.
TEST_F(Economy, AMaxedRowShowsMaxedAndNoBuyButton) {
    keys::SessionCount.set(prefs(), 1);
    keys::FirstTimePlayer.set(prefs(), 1);
    keys::LastMenuSelected.set(prefs(), 2);
    keys::Earnings.set(prefs(), 4000.0f);
    keys::AmtOfResidualIncomeRowsUnlocked.set(prefs(), 3);
    keys::timesPurchased(0).set(prefs(), 20);
    keys::timesPurchased(1).set(prefs(), 1);
    start();
    row(1).timesPurchased = row(1).tuning.amount_of_levels_needed_to_upgrade - 1;
    row(1).UpdateText();
    auto part = [&](const char* row_name, const char* path) { return host_.scene()->find(row_name)->findDescendant(path); };
    EXPECT_FALSE(part("Row0", "buy_button")->activeSelf());
    EXPECT_TRUE(part("Row0", "done_badge")->activeSelf());
    EXPECT_EQ(part("Row0", "done_text")->getComponent<TextLabel>()->text(), "Maxed");
    EXPECT_TRUE(part("Row1", "buy_button")->activeSelf());
    EXPECT_FALSE(part("Row1", "done_badge")->activeSelf());
    gm().AddOrSubtractToEarnings(row(1).GetUpgradeCost());
    part("Row1", "buy_button")->getComponent<TouchButton>()->click();
    EXPECT_FALSE(part("Row1", "buy_button")->activeSelf());
    EXPECT_TRUE(part("Row1", "done_badge")->activeSelf());
}

// Quick taps on an icon show one "+1s" at a time: a tap's mark takes the
// place of the one before instead of stacking on it.
TEST_F(Economy, QuickIconTapsShowOneTimeSkipAtATime) {
    keys::SessionCount.set(prefs(), 1);
    keys::FirstTimePlayer.set(prefs(), 1);
    keys::LastMenuSelected.set(prefs(), 2);
    keys::timesPurchased(0).set(prefs(), 1);
    start();
    SceneElement& icon = *host_.scene()->find("Row0")->findDescendant("icon");
    auto marks = [&] {
        int n = 0;
        for (std::size_t i = 0; i < icon.childCount(); ++i) n += icon.child(i)->name() == "time_skip" ? 1 : 0;
        return n;
    };
    for (int tap = 0; tap < 3; ++tap) {
        icon.getComponent<TouchButton>()->release();
        host_.frames(2);
        EXPECT_EQ(marks(), 1) << "after tap " << tap + 1;
    }
    host_.wait(3.1);
    EXPECT_EQ(marks(), 0) << "the last one goes after its three seconds";
}

// While more businesses can be opened, the list ends with what the next
// prestige opens: its price on the card, and the businesses themselves,
// locked, with what they pay; a prestige moves them on, and with every
// business open nothing of it is left.
TEST_F(Economy, TheListEndsWithTheBusinessesTheNextPrestigeOpens) {
    keys::SessionCount.set(prefs(), 1);
    keys::FirstTimePlayer.set(prefs(), 1);
    keys::LastMenuSelected.set(prefs(), 2);
    start();
    SceneElement& expand = *host_.scene()->find("expandTeamObj");
    auto label = [&](const char* path) { return expand.findDescendant(path)->getComponent<TextLabel>()->text(); };
    StoreUpgrades& store = *host_.scene()->find("StoreManager")->getComponent<StoreUpgrades>();
    ASSERT_TRUE(expand.activeSelf());
    EXPECT_EQ(label("prestige_price_text"), gm().MoneyText(store.GetCostOfPrestigeUpgrade()));
    const struct {
        const char* card;
        int row;
    } cases[] = {{"next_business0", 3}, {"next_business1", 4}};
    for (const auto& c : cases) {
        SceneElement& card = *expand.findChild(c.card);
        EXPECT_TRUE(card.activeSelf()) << c.card;
        EXPECT_EQ(card.findChild("name_text")->getComponent<TextLabel>()->text(),
                  host_.localizer().translate(row(c.row).name_term));
        EXPECT_EQ(card.findChild("payout_text")->getComponent<TextLabel>()->text(),
                  gm().MoneyText(payout(row(c.row).tuning, 1)) + " / " +
                      NumberText().SecondsToFormatedTime(row(c.row).tuning.time_to_earn));
    }
    EXPECT_LT(expand.findChild("next_business1")->worldPosition().y, expand.findChild("next_business0")->worldPosition().y);
    // Under them, how many more there are: all but the three open and the two.
    const std::size_t businesses = parseIncomeRows(readContentFile("income_rows.json"), "income_rows.json").size();
    SceneElement& later = *expand.findChild("later_text");
    EXPECT_TRUE(later.activeSelf());
    EXPECT_EQ(label("later_text"), fmt::format("{} more businesses open with later prestiges", businesses - 5));
    EXPECT_LT(later.worldPosition().y, expand.findChild("next_business1")->worldPosition().y - 2.25f);
    auto& unlock = *host_.scene()->find("income_viewport")->getComponent<UnlockResidualIncomeContent>();
    unlock.SetupNewRowsUnlocked();
    EXPECT_EQ(expand.findChild("next_business0")->findChild("name_text")->getComponent<TextLabel>()->text(),
              host_.localizer().translate(row(5).name_term));
    EXPECT_EQ(label("later_text"), fmt::format("{} more businesses open with later prestiges", businesses - 7));
    // The last prestige's businesses end the list with nothing after them.
    while (unlock.amtOfResidualIncomeRowsActive + 2 < static_cast<std::int32_t>(businesses)) unlock.SetupNewRowsUnlocked();
    EXPECT_FALSE(later.activeSelf());
    while (unlock.RowsAvailableToUnlock()) unlock.SetupNewRowsUnlocked();
    EXPECT_FALSE(expand.activeSelf());
}

// Units are cut, not rounded: 150 s reads as 2 minutes, and 7500 s as 2 hours with its 5 minutes
// dropped. Below a minute no number is given. Exactly 36000 s is still a plain 10 hours; the
// maximum is named from 36001 s.
TEST_F(Economy, AwaySentenceFollowsHoursAndMinutes) {
    start();
    const TimerPopup& tp = *host_.scene()->instanceOf<TimerPopup>();
    const struct {
        std::int64_t seconds;
        const char* sentence;
    } cases[] = {
        {40, "You have been away for some time and have earned"},
        {90, "You have been away for 1 minute and have earned"},
        {150, "You have been away for 2 minutes and have earned"},
        {3600, "You have been away for 1 hour and have earned"},
        {2 * 3600 + 300, "You have been away for 2 hours and have earned"},
        {36000, "You have been away for 10 hours and have earned"},
        {36001, "You have been away for the maximum of 10 hours and have earned"},
    };
    for (const auto& c : cases) EXPECT_EQ(tp.AwaySentence(Duration{c.seconds}), c.sentence) << c.seconds;
}

// The away popup's free double is the reward of its kind, asked of the reward
// dispatcher: it pays twice the sum the popup offers (an older sum never
// collected included), says what it paid in the "success" message, and a
// second grant finds nothing left to pay.
TEST_F(Economy, TheFreeDoubleIsTheDoubleEarningsRewardAndPaysTwiceTheOfferOnce) {
    keys::SessionCount.set(prefs(), 1);
    keys::FirstTimePlayer.set(prefs(), 1);
    keys::Earnings.set(prefs(), 0.0f);
    keys::timesPurchased(0).set(prefs(), 1);
    keys::timeRemaining(0).set(prefs(), 0);
    keys::earningsSinceAway.set(prefs(), 100.0f);
    keys::TimeAway.writeTime(prefs(), host_.clock().localNow().plusSeconds(-100));
    host_.launch();
    host_.wait(0.1);
    Scene& scene = *host_.scene();
    ASSERT_TRUE(scene.find("popup_afk")->activeInHierarchy());
    const float offered = scene.instanceOf<TimerPopup>()->earnings_since_away;
    ASSERT_EQ(offered, 100.0f + 4.0f * 44.0f);
    TouchButton& free = *scene.find("popup_afk")->findDescendant("double_free_btn")->getComponent<TouchButton>();
    free.press();
    free.release();
    free.click();
    host_.frame();
    EXPECT_EQ(gm().GetEarnings(), 2.0f * offered);
    bool granted = false;
    for (const auto& line : Log::all()) granted |= line == "AD FINISHED DoubleEarningsAFK";
    EXPECT_TRUE(granted);
    EXPECT_FALSE(scene.find("popup_afk")->activeInHierarchy());
    EXPECT_TRUE(scene.find("success_popup")->activeInHierarchy());
    EXPECT_EQ(text("gain_text"), "+$552");
    EXPECT_FALSE(keys::earningsSinceAway.exists(prefs()));
    AdManager::AM(scene).ShowRewardedVideoAd(AdType::DoubleEarningsAFK);
    EXPECT_EQ(gm().GetEarnings(), 2.0f * offered);
}

TEST_F(Economy, TheClockSetBackAndForthPaysOneAbsenceOnly) {
    keys::SessionCount.set(prefs(), 1);
    keys::FirstTimePlayer.set(prefs(), 1);
    keys::Earnings.set(prefs(), 1000.0f);
    keys::timesPurchased(0).set(prefs(), 1);
    const DateTime start = host_.clock().localNow();
    // Stamped with the present time, so the launch itself finds no absence to pay.
    keys::TimeAway.writeTime(prefs(), start);
    host_.launch();
    host_.wait(1.1);
    const DateTime day_before = start.plusSeconds(-86400);
    const DateTime year_after = start.plusSeconds(365 * 86400);
    // The clock moves while the game is paused, so the resume meets the jump as time away.
    auto moveClock = [&](DateTime to) {
        host_.pause();
        host_.setClock(to);
        host_.resume();
        host_.wait(1.1);  // stamped at the new time
    };
    // Money and the sum still offered; a short return pays the offer silently.
    auto total = [&] { return gm().GetEarnings() + keys::earningsSinceAway.get(prefs()); };
    // Ten hours of row 0 (44 every 25 s) for the first year forward.
    const float one_absence = 36000.0f / 25.0f * 44.0f;
    // The step back pays nothing; the year forward is one absence cut to ten hours: 36000 / 25 =
    // 1440 cycles of 44, 63360.
    moveClock(day_before);
    moveClock(year_after);
    EXPECT_EQ(keys::earningsSinceAway.get(prefs()), one_absence);
    const float after_one = total();
    const double played_from = host_.scene()->time();
    // Every further round ends at year_after, a time already seen, so none may add another 63360.
    for (int round = 1; round < 20; ++round) {
        moveClock(day_before);
        moveClock(year_after);
    }
    // Nothing but the cycles the row completed while the game ran.
    const double played = host_.scene()->time() - played_from;
    // The extra cycle allows for one already under way when the measuring began. The 38 moves wait
    // about 41.8 s, so the bound is two payouts, 88.
    EXPECT_LE(total() - after_one, static_cast<float>(std::floor(played / 25.0) + 1.0) * 44.0f);
    // Real time passing after the latest time seen pays as always.
    keys::earningsSinceAway.erase(prefs());
    // With the key erased, this hour stands alone: 144 cycles of 44, 6336.
    host_.away(3600.0);
    host_.wait(0.1);
    EXPECT_EQ(keys::earningsSinceAway.get(prefs()), 3600.0f / 25.0f * 44.0f);
}

TEST_F(Economy, AnUnreadableTimeAwayIsReportedOnceAndCountsAsNow) {
    const struct {
        const char* stamp;
        const char* line;  // the start of the one line that names it
    } cases[] = {
        {"yesterday-ish", "TimeAway: unreadable date-time text \"yesterday-ish\""},
        {"2027-13-45T99:00:00", "TimeAway: unreadable date-time text \"2027-13-45T99:00:00\""},
        {"", "YOU might have messed up saving the wrong time_last_saved variable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        // A game still running from the previous case is stopped before the store is wiped, so it
        // cannot write into the new setup. The wipe also drops what SetUp seeded.
        if (host_.isRunning()) host_.kill();
        prefs().deleteAll();
        keys::SessionCount.set(prefs(), 1);
        keys::FirstTimePlayer.set(prefs(), 1);
        keys::Earnings.set(prefs(), 1000.0f);
        // Every reader of the stamp at work: three bought rows, the away
        // popup's sum and a running tournament.
        for (int i = 0; i < 3; ++i) keys::timesPurchased(i).set(prefs(), 1);
        keys::tournamentAsigned.set(prefs(), 0);
        keys::tournamentTimeLeft(0).set(prefs(), 30.0f);
        prefs().setString("TimeAway", c.stamp);
        for (int launch = 0; launch < 2; ++launch) {
            // Cleared before the kill, so a report made while the game closes is counted for the
            // second launch too.
            Log::clear();
            if (launch > 0) host_.kill();
            host_.launch();
            host_.wait(0.2);
            int naming = 0;
            int matching = 0;
            for (const std::string& line : Log::all()) {
                // The first count catches any line with the key's name, however worded, so a
                // second reader's report would raise it. The other accepts only lines that begin
                // with the expected text.
                naming += line.find("TimeAway") != std::string::npos ? 1 : 0;
                matching += line.rfind(c.line, 0) == 0 ? 1 : 0;
            }
            // Once at the first launch; the stamp reads from then on.
            EXPECT_EQ(naming, launch == 0 ? 1 : 0) << launch;
            EXPECT_EQ(matching, launch == 0 ? 1 : 0) << launch;
            EXPECT_TRUE(parseDateTimeText(prefs().getString("TimeAway", "")).has_value());
            // Counted as now: no offline money, the tournament goes on.
            EXPECT_EQ(gm().GetEarnings(), 1000.0f);
            // Of the 30 s saved, a little play may pass, but a stamp taken as long ago would have
            // used them up.
            EXPECT_GT(host_.scene()->find("tournament_menu")->getComponent<Tournaments>()->timeLeft, 25);
        }
    }
}

}  // namespace
}  // namespace clutch
