// The goals popup on the real main scene: opened from the header and from
// the statistics, a first win's goal reached, collected once by a tap and
// still collected after a relaunch; each card's words, bar and state; the
// badges; an older save's goals waiting without a banner.
#include <gtest/gtest.h>

#include "platform/progress_bar.h"
#include "platform/scroll_area.h"
#include "scene/state_report.h"
#include "tests/tournaments/game_fixture.h"
#include "ui/goal_tracker.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// Goals are named by id and their cards by position, so the helpers translate through the
// tracker's list and the tests survive a new order or new rewards in the content. They need a
// launched scene.
class GoalsScreenTest : public GameFixture {
protected:
    GoalTracker& tracker() { return *at("GoalTracker").getComponent<GoalTracker>(); }
    // The card of the goal with this id, as "Goal<index>".
    std::string card(const std::string& id) {
        const auto& all = tracker().goals();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].id == id) return "Goal" + std::to_string(i);
        // Marks the test as failed without stopping it; the name returned keeps the caller's path
        // usable.
        ADD_FAILURE() << "no goal " << id;
        return "Goal0";
    }
    // Rewards are content: what the shipped goal pays, as its card writes it.
    std::int32_t reward(const std::string& id) {
        for (const auto& g : tracker().goals())
            if (g.id == id) return g.reward;
        ADD_FAILURE() << "no goal " << id;
        return 0;
    }
    std::string paysText(const std::string& id) { return "+" + std::to_string(reward(id)); }
    // An unknown id gives a null value, which equals neither true nor false, so the expectation on
    // it fails.
    nlohmann::json goal(const std::string& id) {
        for (const auto& g : describeGoals(scene()))
            if (g["id"] == id) return g;
        return {};
    }
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    // Goes straight to the button component without a hit test, so it shows what a button does,
    // not that a finger could reach it.
    void tap(const std::string& path) {
        TouchButton& b = *at(path).getComponent<TouchButton>();
        b.press();
        b.release();
        b.click();
    }
    // Makes the odds certain, refreshes the strength before the probability that uses it, then
    // plays. The popups are closed at the end so that the caller's next tap starts from the plain
    // screen.
    void winFirstTournament() {
        team().totalStrength = {10, 10};
        tournaments().arrayOfTournaments[0].strength = 0;
        tournaments().FindCollectivePlayerStrength();
        tournaments().UpdateTournamentProbability(0);
        tournaments().FindIfWonOrLost(0);
        host_.frame();
        PopupsControl::PC(scene()).SetAllPopUpsToInactive();
    }
};

TEST_F(GoalsScreenTest, TheHeaderAndTheStatisticsOpenTheGoals) {
    returningPlayer(0.0f);
    launch();
    tap("Header/goals_button");
    // The report names the open popup, or holds null when none is open.
    EXPECT_EQ(describeState(scene())["popup"], "goals_popup");
    host_.frame();
    tap("goals_popup/close_btn");
    EXPECT_TRUE(describeState(scene())["popup"].is_null());
    tap("settings_button");
    host_.frame();
    tap("settings_menu_popup/statistics_btn");
    host_.frame();
    tap("statistics_popup/goals_btn");
    EXPECT_EQ(describeState(scene())["popup"], "goals_popup");
}

TEST_F(GoalsScreenTest, AFirstWinIsCollectedOnceByATapAndStaysCollected) {
    returningPlayer(0.0f);
    launch();
    const std::string win = card("win_amateur");
    EXPECT_EQ(goal("win_amateur")["reached"], false);
    EXPECT_FALSE(shown("Header/goals_button/badge"));
    winFirstTournament();
    // Goals are checked from time to time, not at the moment of the win, so the test waits before
    // it reads the state.
    host_.wait(2.0);
    const nlohmann::json reached = goal("win_amateur");
    EXPECT_EQ(reached["reached"], true);
    EXPECT_EQ(reached["collected"], false);
    EXPECT_EQ(reached["progress"], 1);
    EXPECT_EQ(reached["target"], 1);
    EXPECT_TRUE(shown("Header/goals_button/badge"));
    EXPECT_EQ(text("Header/goals_button/badge/count_text"), "1");

    tap("Header/goals_button");
    host_.frame();
    // A card shows one of three things: the reward while the goal is open, the collect button once
    // it is reached, and the done mark after collecting.
    EXPECT_TRUE(shown(win + "/collect_btn"));
    EXPECT_FALSE(shown(win + "/reward"));
    EXPECT_FALSE(shown(win + "/done"));
    EXPECT_EQ(text(win + "/collect_btn/reward/amount_text"), paysText("win_amateur"));
    EXPECT_EQ(text("goals_popup/summary_text"),
              "1 of " + std::to_string(tracker().goals().size()) + " reached  \xC2\xB7  1 to collect");
    const std::int32_t gems = gm().GetAmountOfGems();
    const std::int32_t pays = reward("win_amateur");
    // With a reward of 0 the checks below could not tell one payment from none or two.
    ASSERT_GT(pays, 0);
    tap(win + "/collect_btn");
    EXPECT_EQ(gm().GetAmountOfGems(), gems + pays);
    // The stored gems must already match here, as the test kills the game further down and expects
    // them after the relaunch.
    EXPECT_EQ(keys::Gems.get(prefs()), gems + pays);
    EXPECT_FALSE(shown(win + "/collect_btn"));
    EXPECT_TRUE(shown(win + "/done"));
    EXPECT_EQ(text(win + "/done/done_text"), "Collected");
    EXPECT_FALSE(shown("Header/goals_button/badge"));
    // A second tap, as a quick finger would give it: nothing more.
    at(win + "/collect_btn").getComponent<TouchButton>()->click();
    // The button is hidden by now but its component still takes the click, so it is the goal's
    // collected state that has to refuse a second payment.
    EXPECT_EQ(gm().GetAmountOfGems(), gems + pays);

    host_.kill();
    launch();
    host_.wait(2.0);
    EXPECT_EQ(goal("win_amateur")["collected"], true);
    // The relaunch finds the goal reached again from the saved wins; the saved collected state
    // keeps it from paying anew.
    EXPECT_EQ(gm().GetAmountOfGems(), gems + pays);
    tap("Header/goals_button");
    host_.frame();
    EXPECT_TRUE(shown(win + "/done"));
    EXPECT_FALSE(shown(win + "/collect_btn"));
}

TEST_F(GoalsScreenTest, EachCardSaysItsGoalItsProgressAndWhatItPays) {
    returningPlayer(0.0f);
    keys::StatsCoinsCollected.set(prefs(), 7);
    keys::StatsMoneyEarned.set(prefs(), 45000.5f);
    keys::statsWins(0).set(prefs(), 4);
    launch();
    tap("Header/goals_button");
    host_.frame();
    // The bar is the count over the target: 7 / 25 = 0.28, and 45000.5 / 100000 = 0.450005, while
    // the text drops the half dollar. The two money goals read the same total against different
    // targets, so the second bar stands at 0.0045.
    const struct {
        const char* id;
        const char* title;
        const char* progress;
        float bar;
    } cases[] = {
        {"coins_25", "Collect 25 arena coins", "7 / 25", 0.28f},
        {"money_1", "Earn $100,000 in all", "$45,000 / $100,000", 0.450005f},
        {"win_amateur_10", "Win Amateur League 10 times", "4 / 10", 0.4f},
        {"hire_1", "Hire your first player", "0 / 1", 0.0f},
        {"money_2", "Earn $10.00 M in all", "$45,000 / $10.00 M", 0.0045f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string at_card = card(c.id);
        EXPECT_EQ(text(at_card + "/title_text"), c.title);
        EXPECT_EQ(text(at_card + "/bar/progress_text"), c.progress);
        EXPECT_NEAR(at(at_card + "/bar").getComponent<ProgressBar>()->value(), c.bar, 1e-4);
        EXPECT_EQ(text(at_card + "/reward/amount_text"), paysText(c.id));
        // None of these goals is reached, so each card shows what it would pay and offers nothing
        // to collect.
        EXPECT_TRUE(shown(at_card + "/reward"));
        EXPECT_FALSE(shown(at_card + "/collect_btn"));
    }
    // The words follow the language.
    host_.localizer().setLanguage("German");
    // Read right after the switch, with the popup still open and no frame in between: the cards
    // may not wait to be reopened.
    EXPECT_EQ(text(card("win_amateur_10") + "/title_text"), "Gewinne Amateurliga 10-mal");
    EXPECT_EQ(text(card("hire_1") + "/title_text"), "Verpflichte deinen ersten Spieler");
}

TEST_F(GoalsScreenTest, OpeningBringsTheFirstGoalToCollectIntoView) {
    returningPlayer(0.0f);
    keys::StatsDaysPlayed.set(prefs(), 2);  // the last group's first goal
    launch();
    // Gives the tracker time to find the goal reached before the popup opens and picks the place
    // to scroll to.
    host_.wait(1.1);
    tap("Header/goals_button");
    host_.frame();
    const ScrollArea& list = *at("goals_scroll").getComponent<ScrollArea>();
    const SceneElement& ready = at(card("days_2"));
    // The list's position is its centre, so the top edge lies half the viewport above it: a height
    // of 10 around 0 spans 5 to -5.
    const float top = at("goals_scroll").worldPosition().y + list.viewportHeight() * 0.5f;
    const float bottom = top - list.viewportHeight();
    // Without this the card could be in view simply because the list is short, and the test would
    // prove nothing about scrolling.
    EXPECT_GT(list.offset(), 100.0f) << "far down the list";
    EXPECT_LT(ready.worldPosition().y, top);
    EXPECT_GT(ready.worldPosition().y, bottom);
}

TEST_F(GoalsScreenTest, AnOlderSavesReachedGoalsWaitToBeCollectedWithoutABanner) {
    // A save from before the goals: three wins, a business bought.
    returningPlayer(0.0f);
    keys::statsWins(0).set(prefs(), 3);
    keys::timesPurchased(0).set(prefs(), 5);
    launch();
    host_.wait(3.0);
    // The launch has marked the save as brought up to date.
    EXPECT_EQ(keys::GoalsVersion.get(prefs()), 1);
    EXPECT_FALSE(at("CelebrationBanner/banner").activeSelf()) << "nothing new to celebrate";
    EXPECT_EQ(goal("win_amateur")["reached"], true);
    EXPECT_TRUE(shown("Header/goals_button/badge"));
    // Three wins reach win_amateur, whose target is 1, but not win_amateur_10, so one goal waits.
    EXPECT_EQ(text("Header/goals_button/badge/count_text"), "1");
    // Asks for the badge's own flag, because the statistics popup around it is closed and
    // activeInHierarchy() would be false.
    EXPECT_TRUE(at("statistics_popup/goals_btn/badge").activeSelf());
}

}  // namespace
}  // namespace clutch
