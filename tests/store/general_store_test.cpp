// The store popup on the real main scene: its openings and sections, the
// once-a-second refresh exactly while it is shown, "Completed" once no
// business is left to open, and the gem items, bought with the cards' own
// buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "scene/content.h"
#include "services/ad_manager.h"
#include "store/gem_items.h"
#include "store/general_store.h"
#include "tests/tournaments/game_fixture.h"
#include "ui/toast.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// The shipped businesses: three open on a new game, two more a prestige.
std::int32_t businessCount() {
    // The file is read and parsed on the first call only. Tests derive their limits from this
    // count, so they follow the shipped list when it grows.
    static const auto n =
        static_cast<std::int32_t>(parseIncomeRows(readContentFile("income_rows.json"), "income_rows.json").size());
    return n;
}

// Each helper looks its object up by path in the current scene, so none of them keeps a pointer
// into a scene that a kill has ended.
class Store : public GameFixture {
protected:
    PopupsControl& pc() { return PopupsControl::PC(scene()); }
    GeneralStore& general() { return *at("generalStore").getComponent<GeneralStore>(); }
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    // Gem prices are content: the tests buy with what the shipped item costs.
    static std::int32_t gemCost(int position) {
        static const auto items = parseGemItems(readContentFile("gem_items.json"), "gem_items.json");
        // The position is the item's place in the file. at() throws for a position outside the
        // list, so a wrong one cannot pass as a price.
        return items.at(static_cast<std::size_t>(position)).gemCost;
    }
    int alpha(const std::string& path) { return at(path).getComponent<SpriteView>()->alphaByte(); }
    void tap(const std::string& path) {
        // The three calls make up one whole touch. No frame runs in here, so a caller that needs
        // the screen to settle runs one itself.
        TouchButton& b = *at(path).getComponent<TouchButton>();
        b.press();
        b.release();
        b.click();
    }
    // Opens the store on its gem section, as a player would.
    void openGems() {
        pc().TurnOnPopupGeneralStore();
        host_.frame();
        tap("tabPremium");
        host_.frame();
    }
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        // Only sounds since the previous call are returned. A test therefore calls this and
        // ignores the result to drop what its preparation played.
        for (const AudioPlay& p : host_.audio().takeNew()) out.push_back(p.clip);
        return out;
    }
};

TEST_F(Store, EachOpeningShowsOneSectionWithItsSounds) {
    returningPlayer(0.0f);
    launch();
    using Opening = std::function<void(PopupsControl&)>;
    const Opening as_left = [](PopupsControl& p) { p.TurnOnPopupGeneralStore(); };
    const Opening upgrades = [](PopupsControl& p) { p.TurnOnUpgradesSecetionInGeneralStore(); };
    const Opening skills = [](PopupsControl& p) { p.TurnOnSkillsTabInGeneralStore(); };
    // The cases share one launch and depend on their order, because each starts from the section
    // the one before left open. The third finds the skills section only because the second tapped
    // its tab.
    const struct {
        Opening open;
        const char* tab;  // tapped once the store is open, or null
        const char* section;
        std::vector<std::string> sounds;
    } cases[] = {
        {as_left, nullptr, "upgradesSection", {"popupOpened"}},
        {as_left, "tabSkills", "skillsSection", {"popupOpened", "buttonPressed"}},
        {as_left, nullptr, "skillsSection", {"popupOpened"}},  // as it was left
        {upgrades, nullptr, "upgradesSection", {"popupOpened", "buttonPressed"}},
        {as_left, "tabPremium", "premiumSection", {"popupOpened", "buttonPressed"}},
        {skills, nullptr, "skillsSection", {"popupOpened"}},  // the shortcut is quiet
        {as_left, "tabUpgrades", "upgradesSection", {"popupOpened", "buttonPressed"}},
    };
    const std::pair<const char*, const char*> tabs[] = {
        {"tabUpgrades", "upgradesSection"}, {"tabSkills", "skillsSection"}, {"tabPremium", "premiumSection"}};
    // Sounds from the launch are dropped so that the first case compares only its own.
    sounds();
    for (const auto& c : cases) {
        c.open(pc());
        host_.frame();
        if (c.tab) tap(c.tab);
        // The full list is compared in order, so a sound played twice or a missing tab sound both
        // fail.
        EXPECT_EQ(sounds(), c.sounds) << c.section;
        EXPECT_EQ(pc().GetAmtOfPopupsActive(), 1);
        for (const auto& [tab, section] : tabs) {
            // Both names are plain character pointers, so one is made a string to compare the text
            // and not the addresses.
            const bool selected = std::string(section) == c.section;
            EXPECT_EQ(at(section).activeSelf(), selected) << c.section << " " << section;
            EXPECT_EQ(at(std::string(tab) + "/glowTab").activeSelf(), selected) << tab;
            EXPECT_EQ(at(std::string(tab) + "/blackTab").activeSelf(), !selected) << tab;
            const Color text = at(std::string(tab) + "/tab-text").getComponent<TextLabel>()->color();
            // An unselected tab is shown by another text colour, never by a fainter one: its text
            // stays fully opaque.
            EXPECT_EQ(text.alphaByte(), 255);
            EXPECT_EQ(text.g, (selected ? GeneralStore::kSelectedText : GeneralStore::kUnselectedText).g) << tab;
        }
        tap("generalStore/close_btn");
        host_.frame();
        // The sound of closing belongs to no case and would otherwise appear at the head of the
        // next one.
        sounds();
    }
}

TEST_F(Store, ButtonsRefreshEverySecondExactlyWhileTheStoreIsShown) {
    returningPlayer(1999.0f);  // below the first upgrade (2,000) and skill (2,500)
    launch();
    // An alpha of 180 marks a button the player cannot afford and 255 one that can be bought. The
    // pair watches one button in each of two sections.
    const auto alphas = [this] { return std::make_pair(alpha("Upgrade0/YellowBtn"), alpha("Skill0/YellowBtn")); };
    pc().TurnOnPopupGeneralStore();
    host_.frame();
    EXPECT_EQ(alphas(), std::make_pair(180, 180));
    tap("generalStore/close_btn");
    host_.frame();
    // Closed: money comes in, and nothing redraws the buttons.
    gm().AddOrSubtractToEarnings(10000.0f);
    // Three seconds would hold several refreshes. With about $11,999 both items are affordable by
    // now, so an unchanged 180 shows that the refresh has stopped.
    host_.wait(3.0);
    EXPECT_EQ(alphas(), std::make_pair(180, 180));
    // Opened again: at once.
    pc().TurnOnPopupGeneralStore();
    // A single frame is enough here, so opening redraws the buttons itself without waiting for the
    // next second.
    host_.frame();
    EXPECT_EQ(alphas(), std::make_pair(255, 255));
    // Shown: within the second.
    gm().AddOrSubtractToEarnings(-11000.0f);
    // About $999 remains, below both prices again. The wait is slightly more than one second, so
    // exactly the periodic refresh has to notice it.
    host_.wait(1.05);
    EXPECT_EQ(alphas(), std::make_pair(180, 180));
}

TEST_F(Store, ThePrestigeReadsCompletedOnceNoBusinessIsLeftToOpen) {
    // The offer stands while even one business is closed, and ends when the open count reaches the
    // full count. The cases sit on both sides of that edge.
    const struct {
        std::int32_t open;
        const char* text;
        bool button;
    } cases[] = {{3, "Opens two more businesses", true},
                 {businessCount() - 2, "Opens two more businesses", true},
                 {businessCount() - 1, "Opens two more businesses", true},
                 {businessCount(), "Completed", false}};
    for (const auto& c : cases) {
        host_.kill();
        prefs().deleteAll();
        // With this much money a hidden button cannot be put down to the price.
        returningPlayer(1.0e12f);
        // The count is saved before the launch, which reads it when the scene is built.
        keys::AmtOfResidualIncomeRowsUnlocked.set(prefs(), c.open);
        launch();
        pc().TurnOnUpgradesSecetionInGeneralStore();
        host_.frame();
        EXPECT_EQ(text("expandPrestigeGeneralStoreText"), c.text) << c.open;
        EXPECT_EQ(shown("PrestigeBtn"), c.button) << c.open;
    }
}

TEST_F(Store, TheLastPrestigeTurnsTheTextToCompletedTheNextTimeTheStoreIsShown) {
    returningPlayer(1.0e12f);
    // Two businesses short of the full count, so the single prestige below opens the last ones.
    keys::AmtOfResidualIncomeRowsUnlocked.set(prefs(), businessCount() - 2);
    launch();
    pc().TurnOnUpgradesSecetionInGeneralStore();
    host_.frame();
    tap("PrestigeBtn");
    host_.frame();
    // Buying a prestige closes the store and leads to the income menu, so the changed text can be
    // seen only at the next opening.
    EXPECT_FALSE(shown("generalStore"));
    EXPECT_EQ(keys::AmtOfResidualIncomeRowsUnlocked.get(prefs()), businessCount());
    EXPECT_EQ(gm().currentMenu(), GameManager::kIncomeMenu);
    pc().TurnOnPopupGeneralStore();
    host_.frame();
    EXPECT_EQ(text("expandPrestigeGeneralStoreText"), "Completed");
    const float money = gm().GetEarnings();
    // The button is hidden by now, so its handler is called directly. It has to refuse by itself,
    // and the unchanged money shows that nothing was charged.
    store().OnClickPrestigeBtn();
    EXPECT_EQ(gm().GetEarnings(), money);
}

// Three businesses open on a new game and each prestige opens two: the store
// offers the next until the last is open, and reads "Completed" from then on.
TEST_F(Store, PrestigesFromANewGameOpenEveryBusinessTwoAtATimeThenTheStoreReadsCompleted) {
    returningPlayer(1.0e12f);
    launch();
    std::int32_t prestiges = 0;
    // The step stops at the full count, so an odd one out is opened alone. With ten businesses the
    // open counts before each purchase are 3, 5, 7 and 9, and the last prestige goes from 9 to 10.
    for (std::int32_t open = 3; open < businessCount(); open = std::min(open + 2, businessCount())) {
        SCOPED_TRACE(open);
        pc().TurnOnUpgradesSecetionInGeneralStore();
        host_.frame();
        EXPECT_EQ(text("expandPrestigeGeneralStoreText"), "Opens two more businesses");
        ASSERT_TRUE(shown("PrestigeBtn"));
        // Price and money are both read before the tap, since the purchase changes the money and
        // may change the next price.
        const float price = store().GetCostOfPrestigeUpgrade();
        const float money = gm().GetEarnings();
        tap("PrestigeBtn");
        host_.frame();
        ++prestiges;
        // Near 1.0e12 neighbouring floats are 65,536 apart. An exact comparison works because the
        // test does the same float subtraction and so meets the same rounding.
        EXPECT_EQ(gm().GetEarnings(), money - price);
        EXPECT_EQ(keys::AmtOfResidualIncomeRowsUnlocked.get(prefs()), std::min(open + 2, businessCount()));
        EXPECT_EQ(keys::amtOfTimesPrestigedPurchased.get(prefs()), prestiges);
    }
    // This is half of the businesses still closed, rounded up: ten give (10 - 3 + 1) / 2 = 4, and
    // nine give 7 / 2 = 3.
    EXPECT_EQ(prestiges, (businessCount() - 3 + 1) / 2);
    // The first round checks the run that made the purchases, and the second checks a relaunch,
    // where the finished state must come from the saves.
    for (int launches = 0; launches < 2; ++launches) {
        pc().TurnOnUpgradesSecetionInGeneralStore();
        host_.frame();
        EXPECT_EQ(text("expandPrestigeGeneralStoreText"), "Completed");
        EXPECT_FALSE(shown("PrestigeBtn"));
        // Rows count from zero, so this is the last business.
        EXPECT_TRUE(at("Row" + std::to_string(businessCount() - 1)).activeSelf());
        EXPECT_FALSE(at("expandTeamObj").activeSelf());
        host_.kill();
        launch();
    }
}

// --- gem items ---

TEST_F(Store, AGemItemBoughtWithExactlyItsPriceLeavesNoGems) {
    const struct {
        const char* item;
        int position;
    } cases[] = {{"BonusWinChance", CashGemUpgrades::kBonusWinChance}, {"InstantCash", CashGemUpgrades::kInstantCash}};
    // Each case starts a new game, so the checks after the loop see the last one, the instant
    // cash.
    for (const auto& c : cases) {
        host_.kill();
        prefs().deleteAll();
        returningPlayer(0.0f);
        // Having exactly the price is the edge of what is affordable: a check that asked for more
        // gems than the price would refuse here.
        keys::Gems.set(prefs(), gemCost(c.position));
        launch();
        openGems();
        sounds();
        tap(std::string(c.item) + "/gem_buy_btn");
        EXPECT_EQ(gm().GetAmountOfGems(), 0) << c.item;
        EXPECT_EQ(sounds(), (std::vector<std::string>{"purchasedSomethingWithGems", "successPopup"})) << c.item;
    }
    // Instant cash paid 1.15 times the next tournament's $400, and closed the store.
    EXPECT_EQ(gm().GetEarnings(), 459.0f);
    EXPECT_FALSE(shown("generalStore"));
}

TEST_F(Store, TooFewGemsOpenTheNoticeAndChargeNothing) {
    returningPlayer(0.0f);
    // One gem short of the bonus, which costs 3 as the test of buying it twice shows (10 gems
    // become 7).
    keys::Gems.set(prefs(), 2);
    launch();
    openGems();
    sounds();
    tap("BonusWinChance/gem_buy_btn");
    EXPECT_EQ(gm().GetAmountOfGems(), 2);
    // Refusing has to leave the purchase flag alone too, or the player would get the bonus without
    // paying.
    EXPECT_EQ(keys::isBonusPercentChanceToWinPremiumPurchaseActive.get(prefs()), 0);
    EXPECT_TRUE(shown("not_enough_gems_popup"));
    EXPECT_EQ(sounds(), std::vector<std::string>{"tooManyTeamMembersError"});
    // The 2x gem button: the notice too, silent, and no period starts.
    pc().TurnOnMultiplierPopup();
    host_.frame();
    // Drops the sound of opening the popup, so that the silence checked below is that of the gem
    // button.
    sounds();
    tap("multiplier_gems_btn");
    EXPECT_TRUE(shown("not_enough_gems_popup"));
    EXPECT_FALSE(gm().is2xMultiplierActive());
    EXPECT_EQ(gm().GetAmountOfGems(), 2);
    EXPECT_TRUE(sounds().empty());
}

// The notice stands in for what it interrupted: closing it, by its button or
// the back key, goes back there as it was left (the store on its gem
// section); closing that closes everything.
TEST_F(Store, ClosingTheNotEnoughGemsNoticeGoesBackToWhatItReplaced) {
    const struct {
        const char* name;
        std::function<void()> open_notice;
        bool by_back_key;
        const char* back_to;
    } cases[] = {
        {"a gem item, closed by its button", [this] { tap("TimeSkip/gem_buy_btn"); }, false, "generalStore"},
        {"a gem item, the back key", [this] { tap("InstantCash/gem_buy_btn"); }, true, "generalStore"},
        {"the 2x gem button",
         [this] {
             // This card opens the multiplier popup in place of the store, and the notice then
             // replaces that popup. The way back leads to the multiplier and not to the store
             // behind it.
             tap("BoostCard/boost_btn");
             host_.frame();
             tap("multiplier_gems_btn");
         },
         false, "confirmation_multiplier_popup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_.kill();
        prefs().deleteAll();
        returningPlayer(0.0f);
        // With no gems at all each of the three purchases is refused, whatever the items cost.
        keys::Gems.set(prefs(), 0);
        launch();
        openGems();
        c.open_notice();
        host_.frame();
        ASSERT_TRUE(shown("not_enough_gems_popup"));
        // A count of one shows that the notice took the other popup's place and was not stacked on
        // top of it.
        EXPECT_EQ(pc().GetAmtOfPopupsActive(), 1);
        if (c.by_back_key) {
            host_.pressBack();
        } else {
            tap("not_enough_gems_popup/close_btn");
        }
        host_.frame();
        EXPECT_TRUE(shown(c.back_to));
        EXPECT_EQ(pc().GetAmtOfPopupsActive(), 1);
        if (std::string(c.back_to) == "generalStore") {
            EXPECT_TRUE(at("premiumSection").activeSelf());
            EXPECT_FALSE(at("upgradesSection").activeSelf());
        }
        // Going back happens once only. Closing the restored popup leaves nothing open, even in
        // the third case, where the store had been open before the multiplier.
        tap(std::string(c.back_to) + "/close_btn");
        host_.frame();
        EXPECT_EQ(pc().GetAmtOfPopupsActive(), 0);
        EXPECT_FALSE(shown("popups_parent"));
    }
}

TEST_F(Store, TheBonusWaitsForItsResultAndCannotBeBoughtTwice) {
    returningPlayer(0.0f);
    // Ten gems would pay for the bonus more than once, so the second tap can be refused only
    // because the bonus is already waiting.
    keys::Gems.set(prefs(), 10);
    launch();
    openGems();
    tap("BonusWinChance/gem_buy_btn");
    EXPECT_EQ(keys::isBonusPercentChanceToWinPremiumPurchaseActive.get(prefs()), 1);
    // The dimmed button still takes a tap and answers it with the error sound, so the dimming
    // alone does not prevent a second purchase.
    EXPECT_EQ(alpha("BonusWinChance/gem_buy_btn"), 170);
    sounds();
    tap("BonusWinChance/gem_buy_btn");
    EXPECT_EQ(gm().GetAmountOfGems(), 7);
    EXPECT_EQ(sounds(), std::vector<std::string>{"tooManyTeamMembersError"});
    // This refusal is not about gems, so the store stays open and no notice replaces it.
    EXPECT_TRUE(shown("generalStore"));
}

TEST_F(Store, TheTimeSkipTakesHalfAnHourOffAndIsRefusedWithNoTimeLeft) {
    returningPlayer(0.0f);
    const std::int32_t cost = gemCost(CashGemUpgrades::kTimeSkip);
    const std::int32_t gems = 2 * cost + 1;  // two skips and one gem over
    keys::Gems.set(prefs(), gems);
    // The unlocked id and a win in each of the first four tournaments are what make tournament 4
    // available to tap.
    keys::unlockedTournamentId.set(prefs(), 5);
    for (int i = 0; i < 4; ++i) keys::tournamentWins(i).set(prefs(), 1);
    launch();
    tapTournament(4);  // an hour long
    host_.frame();
    openGems();
    const std::int32_t start = tournaments().timeLeft;
    // A start at or below 1800 would make the first skip already end at 0, and the steps below
    // would no longer test two different skips.
    ASSERT_GT(start, 1800);  // and less than two skips: the second ends at 0
    // From a start of 3599 seconds the first skip leaves 1799, and the second stops at 0 instead
    // of going negative yet costs its full price. The third changes neither time nor gems.
    const struct {
        std::int32_t left;
        std::int32_t gems;
        int alpha;  // of the button afterwards
    } steps[] = {{start - 1800, gems - cost, 255},
                 {0, gems - 2 * cost, 170},
                 {0, gems - 2 * cost, 170}};  // the third has nothing to skip
    // No frame runs between the taps, so the clock cannot tick and the times can be compared
    // exactly.
    for (const auto& s : steps) {
        tap("TimeSkip/gem_buy_btn");
        EXPECT_EQ(tournaments().timeLeft, s.left);
        EXPECT_EQ(gm().GetAmountOfGems(), s.gems);
        EXPECT_EQ(alpha("TimeSkip/gem_buy_btn"), s.alpha);
        // The loop goes by reference, so comparing addresses picks out the first step.
        if (&s == &steps[0]) {
            // The match's clock is on another screen: a notice says what was bought.
            EXPECT_TRUE(Toast::In(scene()).IsShowing());
            EXPECT_EQ(text("toast_text"), "The running match is 30 minutes shorter");
        }
    }
}

TEST_F(Store, APaidTimeSkipOutlastsAKillBeforeTheNextTick) {
    returningPlayer(0.0f);
    const std::int32_t cost = gemCost(CashGemUpgrades::kTimeSkip);
    // The two gems beyond the price give a remainder that can be told apart both from an unpaid
    // skip and from lost saves.
    keys::Gems.set(prefs(), cost + 2);
    keys::unlockedTournamentId.set(prefs(), 5);
    for (int i = 0; i < 4; ++i) keys::tournamentWins(i).set(prefs(), 1);
    launch();
    tapTournament(4);
    host_.frame();
    openGems();
    tap("TimeSkip/gem_buy_btn");
    // The kill follows the tap without a frame between, so both the payment and the shorter time
    // must be saved by the purchase itself.
    host_.kill();
    host_.launch();
    host_.frame();
    EXPECT_EQ(gm().GetAmountOfGems(), 2);
    // An hour less the skip is at most 1800 seconds, and the time that passes can only lower it.
    // Had only the gems been saved, almost the whole hour would be back.
    EXPECT_LE(tournaments().timeLeft, 1800);
}

TEST_F(Store, SuccessMessagesSayWhatWasGained) {
    returningPlayer(0.0f);
    keys::tournamentSuccessEarnings.set(prefs(), 5000.0f);
    launch();
    // Doubling pays the saved winnings of 5,000 once more, so the gain shown is that second 5,000
    // and not the total.
    AdManager::AM(scene()).ShowRewardedVideoAd(AdType::DoubleTournamentEarnings);
    host_.frame();
    EXPECT_TRUE(shown("success_popup"));
    EXPECT_EQ(text("success_popup/gain_text"), "+$5,000");
    EXPECT_TRUE(shown("success_popup/gain_text"));
    AdManager::AM(scene()).ShowRewardedVideoAd(AdType::Cash);  // grants nothing: says nothing
    host_.frame();
    // The line itself has to be hidden, or the "+$5,000" of the earlier reward would still stand
    // there.
    EXPECT_FALSE(shown("success_popup/gain_text"));
    pc().TurnOnPopupAd("successMultiplier", true);
    host_.frame();
    EXPECT_EQ(text("success_multiplier_popup/gain_text"), "2x income for 30 minutes!");
}

TEST_F(Store, TheBoostAlertSlidesInOnceAndAwayWhenTapped) {
    returningPlayer(0.0f);
    launch();
    // The alert rests out of the way at -10.16 and slides up to -7.15, so its height alone tells
    // whether it is showing.
    const auto height = [this] { return at("AlertBoost").worldPosition().y; };
    EXPECT_FLOAT_EQ(height(), -10.16f);
    openGems();
    host_.wait(1.5);
    EXPECT_NEAR(height(), -7.15f, 1e-4);
    tap("AlertBoost");
    host_.wait(0.5);
    EXPECT_NEAR(height(), -10.16f, 1e-4);
    // A second showing of the section in the same run leaves it where it is.
    tap("tabUpgrades");
    tap("tabPremium");
    // This is as long as the first slide was given, so a second one would have been complete by
    // now.
    host_.wait(1.5);
    EXPECT_NEAR(height(), -10.16f, 1e-4);
}

TEST_F(Store, RewardButtonsAreDrawnAvailableWheneverShown) {
    returningPlayer(0.0f);
    launch();
    // Button and icon are faded by hand first, so the full alpha below can come only from opening
    // the popup.
    at("multiplier_free_btn").getComponent<SpriteView>()->setColorBytes(255, 255, 255, 40);
    at("multiplier_free_btn/gift_icon").getComponent<SpriteView>()->setColorBytes(255, 90, 122, 40);
    pc().TurnOnMultiplierPopup();
    host_.frame();
    EXPECT_EQ(alpha("multiplier_free_btn"), 255);
    const SpriteView& gift = *at("multiplier_free_btn/gift_icon").getComponent<SpriteView>();
    // The icon gets back its alpha alone. Writing a whole colour, such as plain white, would
    // restore the 255 but lose its tint.
    EXPECT_EQ(gift.alphaByte(), 255);
    EXPECT_EQ(gift.color().g, Color::fromBytes(255, 90, 122).g);  // its own colour kept
    // The free button is the reward "Multiplier": a 30-minute period.
    tap("multiplier_free_btn");
    EXPECT_TRUE(gm().is2xMultiplierActive());
    EXPECT_TRUE(shown("success_multiplier_popup"));
}

}  // namespace
}  // namespace clutch
