// Money rules and income formulas on the real main scene.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "income/residual_income_row.h"
#include "income/timer_popup.h"
#include "platform/headless_host.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "platform/text_label.h"
#include "scene/main_scene.h"

namespace clutch {
namespace {

class Economy : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }
    void start() {
        host_.launch();
        host_.frames(2);
    }
    GameManager& gm() { return *host_.scene()->instanceOf<GameManager>(); }
    PrefStore& prefs() { return *host_.prefs(); }
    ResidualIncomeRow& row(int i) {
        return *host_.scene()->find("residual_income_main_folder")->getComponents<ResidualIncomeRow>().at(i);
    }
    std::string text(const char* name) { return host_.scene()->find(name)->getComponent<TextLabel>()->text(); }

    HeadlessHost host_{HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene};
};

TEST_F(Economy, ChargesDownToZeroAndRefusesMore) {
    start();
    EXPECT_TRUE(gm().AddOrSubtractToEarnings(-5000.0f));
    EXPECT_EQ(text("earnings_text"), "$0");
    EXPECT_FALSE(gm().AddOrSubtractToEarnings(-1.0f));
    EXPECT_EQ(gm().GetEarnings(), 0.0f);
    EXPECT_EQ(keys::Earnings.get(prefs()), 0.0f);
}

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

TEST_F(Economy, ReturningPlayerWithoutAMoneyKeyHasNothing) {
    keys::SessionCount.set(prefs(), 3);
    keys::FirstTimePlayer.set(prefs(), 1);
    start();
    EXPECT_EQ(text("earnings_text"), "$0");
    EXPECT_EQ(keys::SessionCount.get(prefs()), 4);
}

TEST_F(Economy, PriceAndPayoutGrowLinearly) {
    start();
    ResidualIncomeRow& r = row(0);
    const struct {
        int level;
        float price;
        float payout;
    } cases[] = {{0, 100, 20}, {1, 210, 44}, {2, 420, 88}, {19, 3990, 836}, {20, 4200, 880}};
    for (const auto& c : cases) {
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
    keys::timeRemaining(0).set(prefs(), 23);
    start();
    gm().set2xMultiplierActive(true);
    row(0).UpdateText();
    EXPECT_EQ(host_.scene()->find("Row0")->findDescendant("timer_progress_bar_earnings_text")
                  ->getComponent<TextLabel>()->text(),
              "$88");
    host_.wait(1.0);
    EXPECT_EQ(gm().GetEarnings(), 88.0f);
}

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

}  // namespace
}  // namespace clutch
