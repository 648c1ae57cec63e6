// Analytics events and the attribution set-up on the real main scene with
// the recording services.
#include <gtest/gtest.h>

#include "services/analytics_manager.h"
#include "tests/tournaments/game_fixture.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// Runs the analytics and attribution components inside the launched main scene and compares what
// the recording services noted with the expected lines. Saved state, consent and attribution
// settings are mostly written before launch(), and consent is also switched on mid-game to see it
// noticed. takeNew() hands over only what came since the last take, so a second look shows whether
// something was sent twice.
constexpr const char* kDevKey = "Ab3dEf6hIj9kLm2nOp5qRs";

class AnalyticsEvents : public GameFixture {
protected:
    void consented(bool yes) { keys::GDPRComplete.set(prefs(), yes ? 1 : 0); }
    AnalyticsManager& am() { return *scene().instanceOf<AnalyticsManager>(); }
    // Looked up in the current scene at each call, so no reference outlives the kill and relaunch
    // in the failure test. The scene must exist first.
    AttributionSetup& attribution() { return *scene().find("AttributionSetup")->getComponent<AttributionSetup>(); }
    void attributionSettings() {
        host_.settings().attribution_developer_key = kDevKey;
        host_.settings().attribution_store_id = "org.clutchclub.game";
    }
};

TEST_F(AnalyticsEvents, EachOperationSendsItsEventOnceConsentIsGiven) {
    returningPlayer(5000.0f);
    consented(true);
    launch();
    struct Case {
        void (AnalyticsManager::*op)();
        const char* line;
    } cases[] = {
        {&AnalyticsManager::StartedTutorial, "TutorialStarted {}"},
        {&AnalyticsManager::TriedToIgnoreTutorial, "TriedToIgnoreTutorial {}"},
        {&AnalyticsManager::CompletedTutorial, "TutorialEnded {}"},
        {&AnalyticsManager::SelectedContinueInAfkPopup, R"(SelectedcontinueInAfkPopup {"earnings":5000.0})"},
    };
    for (const Case& c : cases) {
        (am().*c.op)();
        // Taking the lines after each operation ties one line to one call; an event sent by
        // launch() itself would fail the first case.
        EXPECT_EQ(host_.analytics().takeNew(), std::vector<std::string>{c.line});
    }
}

TEST_F(AnalyticsEvents, NothingIsRecordedBeforeConsent) {
    returningPlayer(5000.0f);
    consented(false);
    launch();
    am().StartedTutorial();
    am().SelectedContinueInAfkPopup();
    EXPECT_TRUE(host_.analytics().all().empty());
    consented(true);
    am().StartedTutorial();
    // One, not three: the two calls made before consent are dropped, not held back and sent later.
    EXPECT_EQ(host_.analytics().all().size(), 1u);
}

TEST_F(AnalyticsEvents, TheAwayPopupsContinueButtonSendsTheMoneyBeforeItCollects) {
    // A bought row last seen an hour ago: the away popup offers its earnings.
    returningPlayer(5000.0f);
    consented(true);
    keys::timesPurchased(0).set(prefs(), 1);
    // Sets the last visit 3600 s before the host's clock, so the row bought above has time away to
    // be paid for.
    keys::TimeAway.set(prefs(), toDateTimeText(host_.clock().localNow().plusSeconds(-3600)));
    launch();
    host_.wait(0.1);
    ASSERT_TRUE(at("popup_afk").activeInHierarchy());
    TouchButton& cont = *at("tk_continue_btn").getComponent<TouchButton>();
    cont.press();
    cont.release();
    cont.click();
    // The event must carry 5000.0, the balance before the payout. Collecting first would put the
    // larger sum into it.
    EXPECT_EQ(host_.analytics().takeNew(),
              std::vector<std::string>{R"(SelectedcontinueInAfkPopup {"earnings":5000.0})"});
    EXPECT_GT(gm().GetEarnings(), 5000.0f) << "the popup collected as before";
}

TEST_F(AnalyticsEvents, WaitingEventsAreHandedOnNowAndThenAndAtEveryPause) {
    returningPlayer(0.0f);
    launch();
    // Launching may already have flushed, so the counts below are relative to this one.
    const int at_start = host_.analytics().flushes;
    // Half a second past the period lets one timed flush fall due; the pause then adds its own
    // without waiting for the next period.
    host_.wait(AnalyticsManager::kFlushPeriod_s + 0.5);
    EXPECT_EQ(host_.analytics().flushes, at_start + 1);
    host_.pause();
    EXPECT_EQ(host_.analytics().flushes, at_start + 2);
}

TEST_F(AnalyticsEvents, AttributionIsSetUpOnceConsentIsGiven) {
    attributionSettings();
    returningPlayer(0.0f);
    consented(false);
    launch();
    host_.wait(2.0);
    EXPECT_TRUE(host_.attribution().all().empty()) << "set up before consent";
    // Consent arrives while the game runs, so set-up has to follow within the 1.1 s below without
    // a relaunch.
    consented(true);
    host_.wait(1.1);
    // The order counts: key and app id come before initialise. The key is noted only as set,
    // without its value.
    EXPECT_EQ(host_.attribution().takeNew(),
              (std::vector<std::string>{"developer-key set", "app-id org.clutchclub.game", "initialise AttributionSetup"}));
    EXPECT_TRUE(attribution().isSetUp());
    host_.wait(3.0);
    EXPECT_TRUE(host_.attribution().takeNew().empty()) << "set up twice";
    EXPECT_TRUE(attribution().ReportTutorialCompletion());
    EXPECT_EQ(host_.attribution().takeNew(), std::vector<std::string>{"event tutorial_completion {}"});
}

TEST_F(AnalyticsEvents, AFailingAttributionServiceLeavesTheGameRunning) {
    for (auto failure : {RecordingAttribution::Failure::Refuse, RecordingAttribution::Failure::Throw}) {
        // Each round starts from empty preferences, and the failure is chosen before launch()
        // because set-up is attempted during it.
        host_.kill();
        prefs().deleteAll();
        attributionSettings();
        host_.attribution().failure = failure;
        returningPlayer(100.0f);
        consented(true);
        launch();
        EXPECT_FALSE(attribution().isSetUp());
        EXPECT_FALSE(attribution().ReportTutorialCompletion());
        // The game goes on: a tournament can still be assigned and counts down.
        tapTournament(0);
        host_.wait(2.0);
        EXPECT_LT(tournaments().timeLeft, 60);
        for (const std::string& line : Log::all()) EXPECT_EQ(line.find(kDevKey), std::string::npos) << line;
    }
    // Checked after both rounds, so the log has to outlast the kill between them: Throw gives the
    // first message, Refuse the second.
    EXPECT_TRUE(logged("attribution: the service failed while being set up; it stays off"));
    EXPECT_TRUE(logged("attribution: the service refused its set-up; it stays off"));
}

TEST_F(AnalyticsEvents, WithoutAttributionSettingsNothingIsAsked) {
    returningPlayer(0.0f);
    // Consent is given here, so the absent settings are the only thing holding the set-up back.
    consented(true);
    launch();
    EXPECT_TRUE(host_.attribution().all().empty());
    EXPECT_FALSE(attribution().ReportTutorialCompletion());
}

}  // namespace
}  // namespace clutch
