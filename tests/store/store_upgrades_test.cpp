// Upgrade and prestige prices, purchases, descriptions and button colours on
// the real main scene. Until the store popup exists the tests buy through
// the component and the rows' own buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "income/unlock_rows.h"
#include "platform/touch_button.h"
#include "tests/tournaments/game_fixture.h"

namespace clutch {
namespace {

using testing_game::GameFixture;
using testing_game::storeOf;

// Drives the upgrade rows and the prestige button of the store, from the price shown to the money
// charged and the level saved. A test sets money and saved levels, may set tweak_ to change the
// content, and only then launches; afterwards it buys through the component or a row's button and
// reads labels, sprite alpha and prefs. An upgrade's level is an index into its table of amounts:
// the description offers the next entry, and the last entry means there is nothing left to buy.
// Prestige depends on money and also on income rows still closed, which withIncomeRows supplies
// through the store's hooks.
class Upgrades : public GameFixture {
protected:
    std::string description(int i) { return text("Upgrade" + std::to_string(i) + "/description-text"); }
    std::string price(int i) { return text("Upgrade" + std::to_string(i) + "/YellowBtn/btn-text"); }
    int alpha(const std::string& path) { return at(path).getComponent<SpriteView>()->alphaByte(); }
    // Gives the live entry, not a copy, so its level can be read again after each purchase.
    Upgrade& upgrade(int i) { return store().upgradesArray.at(static_cast<std::size_t>(i)); }

    // Income rows to open: `rows` of them, three open, as the income menu
    // would hold them.
    void withIncomeRows(int rows) {
        // Call this before launch(). It takes over tweak_, so a test that uses it cannot set a
        // tweak of its own beside it. The row count is captured by value because the lambda runs
        // after this method has returned.
        tweak_ = [rows](Scene& s) {
            SceneElement& content = s.root().addChild("test_income_content");
            for (int i = 0; i < rows; ++i) content.addChild("row" + std::to_string(i)).setActive(false);
            content.addChild("expand_space");
            auto& unlock = s.root().addChild("test_unlocker").addComponent<UnlockResidualIncomeContent>();
            unlock.mainContent = &content;
            StoreHooks& prestige = storeOf(s).hooks;
            // The hooks refer to the component added to the scene just above, so they are good
            // only as long as that scene lives; the tweak makes them anew for the scene it is
            // given.
            prestige.RowsAvailableToUnlock = [&unlock] { return unlock.RowsAvailableToUnlock(); };
            prestige.SetupNewRowsUnlocked = [&unlock] { unlock.SetupNewRowsUnlocked(); };
        };
    }
};

TEST_F(Upgrades, ANewGameShowsEveryBasePriceAndTheDescriptions) {
    returningPlayer(0.0f);
    launch();
    const struct {
        const char* price;
        const char* description;
    } cases[] = {
        {"$2,000", "Unlocks 2 more players that you can purchase"},
        {"$500", "Increases energy per tap to 2 in the battle arena"},
        {"$1,500", "Players when focused are 5 more powerful"},
        {"$800", "When touched receive 10 energy immediately"},
        {"$1,200", "When touched reduce the active tournament time by 10 seconds"},
        {"$1,000", "When touched increase total player strength by 10"},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(upgrade(i).index, 0) << i;
        // At level 0 the price is the plain base cost; the power law starts with the first
        // purchase.
        EXPECT_EQ(store().GetCostToBuy(i), upgrade(i).costToBuy) << i;
        EXPECT_EQ(price(i), cases[i].price) << i;
        EXPECT_EQ(description(i), cases[i].description) << i;
    }
}

// From level 1 on the price is (base * (level + 1)) to the power of the multiplier. With 100 and
// 1.5 that gives about 2,828 at level 1, about 5,196 at level 2 and 8,000 at level 3, while level
// 0 stays at 100.
TEST_F(Upgrades, PricesGrowByThePowerLawInSinglePrecision) {
    returningPlayer(1.0e6f);
    tweak_ = [](Scene& s) {
        Upgrade& u = storeOf(s).upgradesArray[1];
        u.costToBuy = 100.0f;
        u.multiplierToIncreaseBy = 1.5f;
        // Four amounts make levels 0 to 3, so the three purchases in the loop use up the table.
        u.increasedAmountArray = {1.0f, 1.5f, 3.0f, 4.0f};
    };
    launch();
    EXPECT_EQ(store().GetCostToBuy(1), 100.0f);
    EXPECT_EQ(description(1), "Increases energy per tap to 1.5 in the battle arena");
    for (int level = 1; level <= 3; ++level) {
        // Read before buying, since the purchase itself moves the price on.
        const float paid = store().GetCostToBuy(1);
        const float money = gm().GetEarnings();
        store().SelectedUpgrade(1, nullptr);
        EXPECT_EQ(upgrade(1).index, level);
        EXPECT_EQ(keys::upgradeIndex(upgrade(1).name).get(prefs()), level);
        EXPECT_EQ(gm().GetEarnings(), money - paid);
        // Both arguments are floats, so std::pow works in single precision. A double here could
        // differ in the last digits and fail the exact comparison.
        EXPECT_EQ(store().GetCostToBuy(1), std::pow(100.0f * static_cast<float>(level + 1), 1.5f)) << level;
    }
    EXPECT_EQ(price(1), "$8,000");  // a maxed upgrade still shows its last price
    EXPECT_EQ(description(1), "Fully Upgraded");
    EXPECT_EQ(store().GetAmtForUpgrade(1), 4.0f);
}

TEST_F(Upgrades, MaxedUpgradesCannotBeBoughtAndKeepShowingAPrice) {
    returningPlayer(1.0e6f);
    tweak_ = [](Scene& s) {
        // With a single amount level 0 is already the last, so this upgrade is finished before
        // anything is bought. The one below has two amounts and allows exactly one purchase.
        storeOf(s).upgradesArray[3].increasedAmountArray = {5.0f};
        storeOf(s).upgradesArray[4].increasedAmountArray = {5.0f, 10.0f};
    };
    launch();
    EXPECT_EQ(description(3), "Fully Upgraded");
    store().SelectedUpgrade(3, nullptr);
    EXPECT_EQ(gm().GetEarnings(), 1.0e6f);
    EXPECT_EQ(upgrade(3).index, 0);

    // At level 0 the text offers the next amount, 10, not the current 5.
    EXPECT_EQ(description(4), "When touched reduce the active tournament time by 10 seconds");
    store().SelectedUpgrade(4, nullptr);
    EXPECT_EQ(description(4), "Fully Upgraded");
    // The base cost of 1,200 doubled for level 1, raised to this upgrade's multiplier of 1.3.
    EXPECT_EQ(price(4), NumberText().FormatNumbertoText(std::pow(2400.0f, 1.3f)));
    const float money = gm().GetEarnings();
    store().SelectedUpgrade(4, nullptr);
    EXPECT_EQ(gm().GetEarnings(), money);
}

// A finished upgrade shows "Maxed" with a check where its price button was:
// nothing left that looks buyable. The last purchase turns it so.
TEST_F(Upgrades, AFullyUpgradedRowShowsMaxedAndNoPriceButton) {
    returningPlayer(1.0e6f);
    // Two amounts leave one purchase, so a single call takes the row from on sale to finished.
    tweak_ = [](Scene& s) { storeOf(s).upgradesArray[4].increasedAmountArray = {5.0f, 10.0f}; };
    launch();
    EXPECT_TRUE(activeSelf("Upgrade4/YellowBtn"));
    EXPECT_FALSE(activeSelf("Upgrade4/done_badge"));
    store().SelectedUpgrade(4, nullptr);
    EXPECT_FALSE(activeSelf("Upgrade4/YellowBtn"));
    EXPECT_TRUE(activeSelf("Upgrade4/done_badge"));
    EXPECT_EQ(text("Upgrade4/done_badge/done_text"), "Maxed");
    EXPECT_TRUE(activeSelf("Upgrade3/YellowBtn")) << "the others stay on sale";
}

// The first upgrade costs 2,000 at level 0. Having exactly that is enough, and 1,999 leaves both
// the level and the money untouched.
TEST_F(Upgrades, ExactlyThePriceBuysAndLeavesNothingOneLessBuysNothing) {
    const struct {
        float money;
        std::int32_t level;
        float left;
    } cases[] = {{2000.0f, 1, 0.0f}, {1999.0f, 0, 1999.0f}};
    for (const auto& c : cases) {
        // Without the wipe the level bought in the first case would still be saved in the second.
        host_.kill();
        prefs().deleteAll();
        returningPlayer(c.money);
        launch();
        store().SelectedUpgrade(StoreUpgrades::kPlayersUnlocked, nullptr);
        EXPECT_EQ(upgrade(0).index, c.level) << c.money;
        EXPECT_EQ(gm().GetEarnings(), c.left) << c.money;
    }
}

TEST_F(Upgrades, TheRowButtonBuysItsUpgradeWithACoinBurst) {
    returningPlayer(5000.0f);
    launch();
    at("Upgrade2/YellowBtn").getComponent<TouchButton>()->click();
    EXPECT_EQ(upgrade(2).index, 1);
    EXPECT_EQ(gm().GetEarnings(), 3500.0f);
    EXPECT_NE(at("Upgrade2").findChild("coin_burst"), nullptr);
    // The level 0 text promised 5; now that level is owned and the row offers the one after it.
    EXPECT_EQ(description(2), "Players when focused are 10 more powerful");
}

TEST_F(Upgrades, ButtonsDimWhenTheMoneyIsShortWhileTheStoreIsOpen) {
    returningPlayer(1000.0f);
    launch();
    store().EnabledStorePopupIsActive();
    host_.frames(1);
    // With 1,000 in hand only the 500 upgrade of these three is within reach.
    EXPECT_EQ(alpha("Upgrade1/YellowBtn"), 255);  // $500
    EXPECT_EQ(alpha("Upgrade0/YellowBtn"), 180);  // $2,000
    EXPECT_EQ(alpha("PrestigeBtn"), 180);
    gm().AddOrSubtractToEarnings(1000.0f);
    // The money is now exactly 2,000, the price of the first upgrade. The colours are refreshed at
    // intervals while the store is open, so the test waits before looking.
    host_.wait(1.0);
    EXPECT_EQ(alpha("Upgrade0/YellowBtn"), 255);
    store().DisabledStorePopupIsNotActive();
    // This leaves 500, far below 2,000. A refresh would dim the button, so staying at 255 shows
    // that none took place.
    gm().AddOrSubtractToEarnings(-1500.0f);
    host_.wait(2.0);
    EXPECT_EQ(alpha("Upgrade0/YellowBtn"), 255);  // not refreshed while closed
}

TEST_F(Upgrades, PrestigeCosts300000ThenTheNextPriceAndOpensTwoRows) {
    returningPlayer(400000.0f);
    // Three of the five rows count as open, so one prestige opens the last two and leaves none for
    // a second.
    withIncomeRows(5);
    launch();
    EXPECT_EQ(store().GetCostOfPrestigeUpgrade(), 300000.0f);
    EXPECT_EQ(text("PrestigeBtn/prestige-price-text"), "$300,000");
    store().OnClickPrestigeBtn();
    EXPECT_EQ(gm().GetEarnings(), 100000.0f);
    EXPECT_EQ(keys::amtOfTimesPrestigedPurchased.get(prefs()), 1);
    EXPECT_EQ(keys::AmtOfResidualIncomeRowsUnlocked.get(prefs()), 5);
    EXPECT_EQ(store().GetCostOfPrestigeUpgrade(), 8585820.0f);
    // The shown figure is cut, not rounded: 8,585,820 would round to 8.59.
    EXPECT_EQ(text("PrestigeBtn/prestige-price-text"), "$8.58 M");

    // Every row open: enough money, and still nothing happens.
    gm().AddOrSubtractToEarnings(9.0e6f);
    // 100,000 plus 9,000,000 is more than the next price of 8,585,820, so only the lack of closed
    // rows can stop this purchase.
    const float money = gm().GetEarnings();
    store().OnClickPrestigeBtn();
    EXPECT_EQ(gm().GetEarnings(), money);
    EXPECT_EQ(keys::amtOfTimesPrestigedPurchased.get(prefs()), 1);

    host_.kill();
    launch();
    // The price after a restart follows from the saved number of prestiges.
    EXPECT_EQ(text("PrestigeBtn/prestige-price-text"), "$8.58 M");
}

TEST_F(Upgrades, PrestigeOpensTheNextTwoBusinessesOfTheIncomeMenu) {
    // Starts on the team menu, so that the change to the income menu after the purchase can be
    // seen.
    returningPlayer(400000.0f, GameManager::kTeamMenu);
    launch();
    EXPECT_FALSE(at("Row3").activeSelf());
    EXPECT_TRUE(at("expandTeamObj").activeSelf());
    store().OnClickPrestigeBtn();
    EXPECT_TRUE(at("Row3").activeSelf());
    EXPECT_TRUE(at("Row4").activeSelf());
    EXPECT_FALSE(at("Row5").activeSelf());
    EXPECT_EQ(gm().currentMenu(), GameManager::kIncomeMenu);
    // Rows count from 0: Row0 to Row2 were open, Row3 and Row4 join them, and the saved number is
    // a count, not the last index.
    EXPECT_EQ(keys::AmtOfResidualIncomeRowsUnlocked.get(prefs()), 5);
    host_.kill();
    launch();
    EXPECT_TRUE(at("Row4").activeSelf());
    EXPECT_FALSE(at("Row5").activeSelf());
}

TEST_F(Upgrades, PrestigeWithTooLittleMoneyChangesNothing) {
    returningPlayer(299999.0f);
    // Nine rows leave six closed, so the missing 1 of money is the only reason for the refusal.
    withIncomeRows(9);
    launch();
    store().OnClickPrestigeBtn();
    EXPECT_EQ(gm().GetEarnings(), 299999.0f);
    EXPECT_EQ(keys::amtOfTimesPrestigedPurchased.get(prefs()), 0);
    EXPECT_FALSE(keys::AmtOfResidualIncomeRowsUnlocked.exists(prefs()));
}

TEST_F(Upgrades, ASavedLevelOutsideTheTableIsKeptInside) {
    returningPlayer(0.0f);
    // Levels past either end of the table are pulled to the nearest valid one: 99 to the last
    // entry, -3 to 0.
    keys::upgradeIndex("PlayersUnlocked").set(prefs(), 99);
    keys::upgradeIndex("EnergyPerTap").set(prefs(), -3);
    launch();
    const std::vector<float>& allowances = upgrade(0).increasedAmountArray;
    EXPECT_EQ(upgrade(0).index, static_cast<int>(allowances.size()) - 1);
    EXPECT_EQ(store().GetAmtOfUnlockedPlayers(), static_cast<std::int32_t>(allowances.back()));
    EXPECT_EQ(description(0), "Fully Upgraded");
    EXPECT_EQ(upgrade(1).index, 0);
    // The rows use upgrades 0 to 5. Asking for 6 must give 0 and not read past the array.
    EXPECT_EQ(store().GetAmtForUpgrade(6), 0.0f);
}

}  // namespace
}  // namespace clutch
