// Milestones on the real main scene: a prestige, a new tournament, a maxed
// business and a goal each get their banner and its sound, shorter than two
// seconds, one after another; it slides unless motion is reduced, and it
// never takes a touch meant for what lies under it.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "income/residual_income_row.h"
#include "platform/camera.h"
#include "scene/content.h"
#include "tests/tournaments/game_fixture.h"
#include "tournaments/tournament_list.h"
#include "ui/celebrations.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// Helpers for reaching a milestone and reading the banner. Elements are looked up by path in the
// running scene, so launch() has to come first; everyGoalCollected() and the keys write to the
// prefs and go before it, so that the launch reads them.
class Milestones : public GameFixture {
protected:
    Celebrations& banner() { return Celebrations::In(scene()); }
    bool bannerShown() { return at("CelebrationBanner/banner").activeInHierarchy(); }
    std::string title() { return text("CelebrationBanner/banner/title_text"); }
    std::string detail() { return text("CelebrationBanner/banner/detail_text"); }
    Tournament& entry(int i) { return tournaments().arrayOfTournaments.at(static_cast<std::size_t>(i)); }
    ResidualIncomeRow& row(int i) {
        return *scene().find("residual_income_main_folder")->getComponents<ResidualIncomeRow>().at(static_cast<std::size_t>(i));
    }
    // Leaves tournament i ready to be won but does not play it; callers follow with
    // FindIfWonOrLost. The inputs are set first, then the collective strength is refreshed, then
    // the probability of tournament i.
    void sureWin(int i) {
        team().totalStrength = {10, 10};
        entry(i).strength = 0;
        tournaments().FindCollectivePlayerStrength();
        tournaments().UpdateTournamentProbability(i);
    }
    // Drives the button component directly, with no hit test, so it works even where something
    // covers the button. The path must name an element with a TouchButton, as the pointer is
    // dereferenced unchecked.
    void tap(const std::string& path) {
        TouchButton& b = *at(path).getComponent<TouchButton>();
        b.press();
        b.release();
        b.click();
    }
    // Every goal of the content collected: only the milestone under test
    // has a banner.
    void everyGoalCollected() {
        const auto content = nlohmann::json::parse(readContentFile("goals.json"));
        for (const auto& g : content["goals"]) keys::goalState(g["id"].get<std::string>()).set(prefs(), 2);
        // The version a launch leaves in a save that had none, so this save counts as already
        // brought up to date.
        keys::GoalsVersion.set(prefs(), 1);
    }
    // Frames until the banner goes, at most `limit_s`; how long it showed.
    double showsFor(double limit_s = 5.0) {
        // Counts in steps of one frame: 90 visible frames give 1.5. A banner already gone gives 0,
        // and one that never leaves ends the loop at the limit instead of hanging the test.
        double shown = 0.0;
        while (bannerShown() && shown < limit_s) {
            host_.frame();
            shown += 1.0 / 60.0;
        }
        return shown;
    }
};

TEST_F(Milestones, EachMilestoneHasItsBannerAndSoundForUnderTwoSeconds) {
    struct Case {
        const char* what;
        std::function<void()> setUp;  // before the launch
        std::function<void()> reach;
        const char* title;
        const char* detail;
    };
    // Each setUp stops one step short and reach takes that step: 19 purchases plus one tap max the
    // business. The goal case makes no call at all; it raises the stored count to 25, and the game
    // has to notice by itself.
    const Case cases[] = {
        {"a prestige", [this] { keys::Earnings.set(prefs(), 400000.0f); },
         [this] { store().OnClickPrestigeBtn(); }, "Prestige!", "New businesses are open"},
        {"a new tournament", [] {},
         [this] {
             sureWin(0);
             tournaments().FindIfWonOrLost(0);
         },
         "New tournament!", "Campus Cup"},
        {"a maxed business", [this] { keys::timesPurchased(0).set(prefs(), 19); },
         [this] { tap("Row0/buy_button"); }, "Business maxed!", "Merch Stand"},
        {"a goal", [this] { keys::goalState("coins_25").set(prefs(), 0); },
         [this] { keys::StatsCoinsCollected.set(prefs(), 25); }, "Goal reached!",
         "Collect 25 arena coins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs().deleteAll();
        returningPlayer(5000.0f);
        everyGoalCollected();
        // Has to follow everyGoalCollected(), which would otherwise put the reopened goal coins_25
        // back from 0 to 2.
        c.setUp();
        launch();
        host_.wait(2.0);  // what the launch itself celebrates has gone
        ASSERT_FALSE(bannerShown());
        // Reading the count also clears it, so this drops the launch's own sounds and the 1
        // expected below belongs to the milestone.
        played("milestoneCelebration");
        c.reach();
        // Up to two seconds, since a goal is noticed some frames after its count changes rather
        // than within reach().
        for (int f = 0; f < 120 && !bannerShown(); ++f) host_.frame();
        ASSERT_TRUE(bannerShown());
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(detail(), c.detail);
        EXPECT_EQ(played("milestoneCelebration"), 1);
        const double seconds = showsFor();
        EXPECT_LT(seconds, 2.0) << title() << " / " << detail();
        // The lower bound catches a banner that merely flashes by.
        EXPECT_GT(seconds, 1.0);
        // Stays on after the banner has gone, so that a repeat of the same milestone would be
        // heard.
        host_.wait(1.5);
        EXPECT_EQ(played("milestoneCelebration"), 0) << "once";
        host_.kill();
    }
}

TEST_F(Milestones, NothingIsCelebratedWithoutAMilestone) {
    returningPlayer(5000.0f);
    everyGoalCollected();
    keys::timesPurchased(0).set(prefs(), 3);
    launch();
    host_.wait(2.0);
    played("milestoneCelebration");
    tap("Row0/buy_button");  // a level, not the last
    sureWin(0);
    tournaments().FindIfWonOrLost(0);  // a first win opens the next tournament...
    // Long enough for the new tournament's banner to come and go before the second win.
    host_.wait(6.0);
    // Takes the first win's sound out of the count, so that the zero at the end speaks for the
    // second win.
    played("milestoneCelebration");
    sureWin(0);
    tournaments().FindIfWonOrLost(0);  // ...a second opens nothing
    host_.wait(3.0);
    EXPECT_EQ(played("milestoneCelebration"), 0);
}

TEST_F(Milestones, TheBannerSlidesInAndOutButStandsStillWithReducedMotion) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        prefs().deleteAll();
        returningPlayer(0.0f);
        keys::ReduceMotion.set(prefs(), reduced ? 1 : 0);
        launch();
        host_.wait(2.0);
        banner().Celebrate({CelebrationKind::GoalReached, "Goal reached!", "Pop a bubble", 1});
        std::vector<float> heights;
        while (bannerShown()) {
            // Sampled before each frame, so the first height is the one Celebrate itself set,
            // before the slide has moved.
            heights.push_back(at("CelebrationBanner/banner").localPosition().y);
            host_.frame();
        }
        // More than a second of samples. It also stops the test on an empty list, where front(),
        // back() and the dereferenced minimum would be undefined.
        ASSERT_GT(heights.size(), 60u);
        const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
        // Compared exactly: the slide has to end on 0 itself and may not dip below it.
        EXPECT_EQ(*low, 0.0f) << "it stands at its place";
        if (reduced) {
            EXPECT_EQ(*high, 0.0f) << "no frame moves it";
        } else {
            EXPECT_GT(heights.front(), 5.0f) << "it comes from above";
            EXPECT_GT(heights.back(), 1.0f) << "and leaves upwards";
        }
        host_.kill();
    }
}

TEST_F(Milestones, ATouchOnTheBannerReachesWhatIsUnderIt) {
    returningPlayer(5000.0f, GameManager::kIncomeMenu);
    launch();
    host_.wait(2.0);
    const SceneElement& row = at("Row0/buy_button");
    const Vec3 w = row.worldPosition();
    // Hit tests and touches take screen points, so the world position goes through the view of the
    // button's own layer.
    const Vec2 point = viewForLayer(scene(), row.layer()).worldToScreen({w.x, w.y});
    // Taken before any banner is up, as the answer to compare with once it covers the button.
    SceneElement* under = hitTest(scene(), point);
    ASSERT_NE(under, nullptr);
    // The banner over the first business.
    SceneElement& holder = at("CelebrationBanner");
    // The holder is moved, not the banner, because the slide writes the banner's own local height
    // and would overwrite the change.
    Vec3 p = holder.worldPosition();
    p.y = w.y;
    holder.setWorldPosition(p);
    banner().Celebrate({CelebrationKind::Prestige, "Prestige!", "New businesses are open"});
    host_.wait(0.5);
    ASSERT_TRUE(bannerShown());
    EXPECT_EQ(hitTest(scene(), point), under);
    const float money = gm().GetEarnings();
    // A real touch at a screen point, unlike tap(), so the hit test decides who receives it.
    host_.touch(point);
    host_.frame();
    EXPECT_LT(gm().GetEarnings(), money) << "the tap bought the level under the banner";
}

TEST_F(Milestones, BannersWaitTheirTurnAndGoalsJoinRatherThanQueueLong) {
    returningPlayer(0.0f);
    launch();
    host_.wait(2.0);
    banner().Celebrate({CelebrationKind::Prestige, "Prestige!", "New businesses are open"});
    banner().Celebrate({CelebrationKind::TournamentOpened, "New tournament!", "Campus Cup"});
    for (int tier = 1; tier <= 5; ++tier)
        banner().Celebrate({CelebrationKind::GoalReached, "Goal reached!", "goal " + std::to_string(tier), tier});
    // Seven calls make four banners: the prestige shows at once, while the tournament, goal 1 and
    // one banner for goals 2 to 5 wait, which is three.
    EXPECT_EQ(banner().waiting(), Celebrations::kMostWaiting);
    std::vector<std::string> seen;
    // Runs for at most 12 seconds, enough for four banners of under two seconds each. Checking
    // waiting() as well carries the loop over a gap between two banners.
    for (int f = 0; f < 60 * 12 && (bannerShown() || banner().waiting() > 0); ++f) {
        // Notes a banner when its words differ from the last noted, so one that shows for many
        // frames is listed once.
        if (bannerShown() && (seen.empty() || seen.back() != title() + " / " + detail()))
            seen.push_back(title() + " / " + detail());
        host_.frame();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Prestige! / New businesses are open", "New tournament! / Campus Cup",
                                              "Goal reached! / goal 1",
                                              "4 goals reached! / Collect their gems in Goals"}));
}

TEST_F(Milestones, GoalsReachedTogetherShareOneBanner) {
    returningPlayer(0.0f);
    launch();
    host_.wait(2.0);
    played("milestoneCelebration");
    keys::StatsBubblesPopped.set(prefs(), 30);  // the first two bubble goals
    // Both counts change between two frames, so a single check finds all three goals: two for
    // bubbles and one for skills.
    keys::StatsSkillsFired.set(prefs(), 1);
    host_.wait(1.1);
    ASSERT_TRUE(bannerShown());
    EXPECT_EQ(title(), "3 goals reached!");
    EXPECT_EQ(played("milestoneCelebration"), 1);
    EXPECT_EQ(at("CelebrationBanner/banner/icon").getComponent<SpriteView>()->spriteId(), 1) << "the highest tier's medal";
}

}  // namespace
}  // namespace clutch
