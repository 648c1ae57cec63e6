// Tournament reminders on the real main scene with the recording push
// service: once per assignment, saved only once the service took the post,
// retried after a failure, nothing without a user id.
#include <gtest/gtest.h>

#include <regex>

#include <nlohmann/json.hpp>

#include "scene/content.h"
#include "services/push_manager.h"
#include "tutorial/first_run.h"
#include "tests/tournaments/game_fixture.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// The helpers read the host and the saves afresh on each call, so they stay valid across a kill
// and a new launch in the middle of a test.
class PushReminders : public GameFixture {
protected:
    // Tournament `index` running with `seconds` left, as a restart finds it.
    void runningAtStart(int index, float seconds) {
        // This has to run before launch(), because the game picks up the running tournament from
        // these saves as it starts.
        returningPlayer(0.0f);
        keys::tournamentAsigned.set(prefs(), index);
        keys::tournamentTimeLeft(index).set(prefs(), seconds);
        // Saving the present moment as the time of leaving means launch() finds almost no time
        // away to take off, so nearly all of `seconds` is still left.
        keys::TimeAway.set(prefs(), toDateTimeText(host_.clock().localNow()));
    }
    RecordingPushService& push() { return host_.push(); }
    // Every body posted so far, oldest first, over the whole life of the host. parse throws on
    // malformed JSON, so a broken body fails the test here.
    std::vector<nlohmann::json> posts() {
        std::vector<nlohmann::json> out;
        for (const std::string& p : push().posts()) out.push_back(nlohmann::json::parse(p));
        return out;
    }
    // -1 stands for no confirmed reminder. Otherwise this is the index of the tournament whose
    // post the service has accepted.
    int savedIndex() { return keys::assignIndexPushNotifications.get(prefs()); }
    // Leaves and comes back at once; the answer arrives with the next frame.
    void leaveAndReturn() {
        // The pause is what posts. The resume and the frame are needed only to let the answer be
        // handled, so a test about the moment in between calls these steps itself.
        host_.pause();
        host_.resume();
        host_.frames(1);
    }
};

TEST_F(PushReminders, AtStartTheServiceIsSetUpQuietly) {
    // Both settings are filled in before launch(), since the push service is initialised while the
    // game starts.
    host_.settings().push_app_id = "5b2f7c1e-9a3d-4e8b-b1c2-0d9e8f7a6b5c";
    host_.settings().push_web_address = "https://push.example.org";
    returningPlayer(0.0f);
    launch();
    // The whole list is compared, so an extra call or a different order fails too. The record says
    // only that an app id was given, not which one.
    EXPECT_EQ(push().takeNew(),
              (std::vector<std::string>{"initialise with-app-id foreground=off", "vibration off", "clear-tray"}));
    EXPECT_EQ(PushManager::PM(*host_.scene()).tournamentCompletePushMsg, "Tournament complete! See if you won.");
}

TEST_F(PushReminders, OnePostPerAssignmentSavedOnlyOnceTheServiceTookIt) {
    runningAtStart(3, 600.0f);
    launch();
    // Starting up may use up a little of the 600 seconds, so the expected delivery time is built
    // from what is really left.
    const std::int32_t left = tournaments().timeLeft;
    ASSERT_GT(left, 590);
    // Read just before the pause, so the expected time and the posted one start from the same
    // moment of the host's clock.
    const DateTime utc_at_pause = host_.clock().utcNow();
    host_.pause();
    ASSERT_EQ(posts().size(), 1u);
    // The nested braces decide the JSON type: a doubled pair around "en" and its text makes an
    // object, while the single string in braces makes an array of one id.
    const nlohmann::json expected = {
        {"contents", {{"en", "Tournament complete! See if you won."}}},
        {"include_player_ids", {"device-1"}},
        {"send_after", toUtcText(utc_at_pause.plusSeconds(left))},
        {"idempotency_key", "reminder-1"},
    };
    // Parsed objects compare without regard to the order of their fields, which is why the order
    // is checked separately on the raw text.
    EXPECT_EQ(posts()[0], expected);
    // The fields in the order the service documents them.
    EXPECT_EQ(push().posts()[0].rfind(R"({"contents":{"en":)", 0), 0u) << push().posts()[0];
    // The post has already gone out here, but its answer is handled only in a frame after the
    // resume. Saving at the post itself would lose the reminder if it then failed.
    EXPECT_EQ(savedIndex(), -1) << "saved before the service answered";
    host_.resume();
    host_.frames(1);
    EXPECT_EQ(savedIndex(), 3);

    // The saved index 3 now equals the assigned tournament, and that match is what keeps this
    // pause from posting.
    leaveAndReturn();
    EXPECT_EQ(posts().size(), 1u) << "a second pause in the same assignment posted again";

    // The outcome resets the key; the next assignment posts again.
    tournaments().FindIfWonOrLost(3);
    EXPECT_EQ(savedIndex(), -1);
    // Index 0 differs from the earlier 3, so a second post is due, and its success replaces the
    // saved -1 with 0.
    tapTournament(0);
    leaveAndReturn();
    ASSERT_EQ(posts().size(), 2u);
    EXPECT_EQ(savedIndex(), 0);
}

TEST_F(PushReminders, NothingWithoutARunningTournamentOrTimeLeft) {
    returningPlayer(0.0f);
    launch();
    leaveAndReturn();
    EXPECT_TRUE(posts().empty());
    // This direct call makes the single post counted below. The two calls after it, with zero and
    // negative time left, must add none, so the guard against such times sits in
    // SendTournamentPush.
    EXPECT_EQ(PushManager::PM(*host_.scene()).SendPush(0, "x"), true) << "SendPush itself posts whatever it is given";
    PushManager::PM(*host_.scene()).SendTournamentPush(0);
    PushManager::PM(*host_.scene()).SendTournamentPush(-5);
    EXPECT_EQ(posts().size(), 1u);
}

TEST_F(PushReminders, AFailedPostIsKeptAsAReportAndTriedAgainAtTheNextPause) {
    runningAtStart(3, 600.0f);
    launch();
    // A refused post still counts in posts(), so the total goes from 1 after the failure to 2
    // after the retry, while the saved index moves from -1 to 3 only with the second.
    push().outcome = RecordingPushService::Outcome::Fail;
    push().failure_response = R"({"errors":["quota"]})";
    leaveAndReturn();
    EXPECT_EQ(posts().size(), 1u);
    EXPECT_EQ(savedIndex(), -1);
    // The service's reply is kept word for word below a fixed heading line, so the reason for a
    // failure can still be read after the frame that handled it.
    EXPECT_EQ(PushManager::PM(*host_.scene()).lastFailure, "Notification failed to post:\n{\"errors\":[\"quota\"]}");

    push().outcome = RecordingPushService::Outcome::Succeed;
    leaveAndReturn();
    EXPECT_EQ(posts().size(), 2u);
    EXPECT_EQ(savedIndex(), 3);
}

TEST_F(PushReminders, APostOnItsWayIsNotPostedTwice) {
    runningAtStart(3, 600.0f);
    launch();
    // With the answer held back the saved index is still -1, so it cannot be what stops the second
    // pause. The manager has to know for itself that a post is under way.
    push().outcome = RecordingPushService::Outcome::Hold;
    leaveAndReturn();
    leaveAndReturn();
    EXPECT_EQ(posts().size(), 1u);
    push().outcome = RecordingPushService::Outcome::Succeed;
    // Releasing delivers the held answer, and the frame after it lets the manager act on it, which
    // is when index 3 is saved.
    push().release();
    host_.frames(1);
    EXPECT_EQ(savedIndex(), 3);
}

// A post whose answer never came may still have reached the service: every
// attempt at one reminder carries the same key, so the service keeps one.
TEST_F(PushReminders, EveryAttemptAtOneReminderCarriesItsKeyAndTheNextReminderANewOne) {
    runningAtStart(0, 50.0f);
    launch();
    push().outcome = RecordingPushService::Outcome::Fail;
    leaveAndReturn();
    push().outcome = RecordingPushService::Outcome::Hold;
    leaveAndReturn();
    // The kill drops whatever the manager held in memory, so the third attempt can carry the same
    // key only if that key was saved before the answer came.
    host_.kill();  // while the second attempt is on its way
    launch();
    push().outcome = RecordingPushService::Outcome::Succeed;
    leaveAndReturn();
    ASSERT_EQ(posts().size(), 3u);
    // value() gives an empty string for a missing field instead of throwing, so a post without a
    // key is caught by the check on the next line.
    const std::string key = posts()[0].value("idempotency_key", "");
    EXPECT_FALSE(key.empty());
    for (const nlohmann::json& p : posts()) EXPECT_EQ(p.value("idempotency_key", ""), key) << p.dump();
    EXPECT_EQ(savedIndex(), 0);

    // The same tournament assigned again after its outcome is a new reminder.
    tournaments().FindIfWonOrLost(0);
    host_.frames(1);
    tapTournament(0);
    // The index must be 0 again. With another tournament the new key would prove nothing about a
    // repeated assignment.
    ASSERT_EQ(tournaments().assignedObjIndex, 0);
    push().outcome = RecordingPushService::Outcome::Fail;
    leaveAndReturn();
    // The failed post has left its key saved for a retry. Drawing the outcome ends that
    // assignment, so the key has to go with it.
    tournaments().FindIfWonOrLost(0);
    host_.frames(1);
    tapTournament(0);
    push().outcome = RecordingPushService::Outcome::Succeed;
    leaveAndReturn();
    ASSERT_EQ(posts().size(), 5u);
    // Posts 0 to 2 are the attempts at the first reminder, 3 is the failed second one and 4 is the
    // third.
    const std::string second = posts()[3].value("idempotency_key", "");
    const std::string third = posts()[4].value("idempotency_key", "");
    EXPECT_FALSE(second.empty());
    EXPECT_NE(second, key);
    EXPECT_NE(third, second) << "a failed reminder's key outlived its assignment";

    // A post of its own is a notification of its own.
    PushManager& pm = PushManager::PM(*host_.scene());
    ASSERT_TRUE(pm.SendPush(60, "x"));
    ASSERT_TRUE(pm.SendPush(60, "x"));
    // Both calls had the same delay and text, so the key is all that lets the service tell two
    // wanted notifications from one sent twice.
    EXPECT_NE(posts()[5].value("idempotency_key", ""), posts()[6].value("idempotency_key", ""));
}

TEST_F(PushReminders, AKeptKeyForAnotherTournamentOrUnreadableIsNotReused) {
    // A kept entry reads as index, colon, key. The cases are another tournament's index, text of
    // no such form, a colon with nothing around it, and the right index 0 with an empty key. In
    // each one a fresh key has to be made.
    for (const char* kept : {"7:key-of-tournament-7", "not a pending reminder", ":", "0:"}) {
        SCOPED_TRACE(kept);
        // The game is stopped before its saves are cleared, so nothing from the previous case is
        // running while the new ones are written.
        host_.kill();
        prefs().deleteAll();
        runningAtStart(0, 50.0f);
        keys::pendingPushNotification.set(prefs(), kept);
        launch();
        // The recorder keeps its posts through a kill, so each case counts from here instead of
        // from zero.
        const std::size_t before = posts().size();
        leaveAndReturn();
        ASSERT_EQ(posts().size(), before + 1);
        const std::string key = posts().back().value("idempotency_key", "");
        EXPECT_FALSE(key.empty());
        // The search covers the whole kept text, so a new key that reused any part of it as it
        // stands would fail as well.
        EXPECT_EQ(std::string(kept).find(key), std::string::npos) << key;
        EXPECT_FALSE(prefs().hasKey(keys::pendingPushNotification.name())) << "kept once the service took it";
    }
}

TEST_F(PushReminders, AnAnswerForAnAssignmentAlreadyDrawnSavesNothing) {
    runningAtStart(3, 600.0f);
    launch();
    push().outcome = RecordingPushService::Outcome::Hold;
    leaveAndReturn();
    // The draw sets the saved index back to -1 while the post is still unanswered. The late
    // success must not put 3 back, because the answer belongs to an assignment that is over.
    tournaments().FindIfWonOrLost(3);
    push().outcome = RecordingPushService::Outcome::Succeed;
    push().release();
    host_.frames(1);
    EXPECT_EQ(savedIndex(), -1) << "the next assignment of the same tournament would get no reminder";
}

TEST_F(PushReminders, NothingIsPostedWithoutAUserIdOrWhenUnsubscribed) {
    // Either half of the subscription is enough to stop a post: a missing id even when subscribed,
    // and an unsubscribed device even when its id is known.
    struct Case {
        const char* what;
        PushSubscription state;
    } cases[] = {
        {"no user id yet", {"", true}},
        {"reminders turned off", {"device-1", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host_.kill();
        prefs().deleteAll();
        runningAtStart(3, 600.0f);
        launch();
        const std::size_t before = push().posts().size();
        // The state changes after the launch and just before the pause, so the manager must
        // consult it when it is about to post and cannot rely on what it saw at the start.
        push().state = c.state;
        leaveAndReturn();
        EXPECT_EQ(push().posts().size(), before);
        EXPECT_EQ(savedIndex(), -1);
        // A skipped reminder is not marked as sent, so once the device can be reached the next
        // pause posts it and saves index 3.
        push().state = {"device-1", true};
        leaveAndReturn();
        EXPECT_EQ(push().posts().size(), before + 1) << "the next pause once the device can be reached";
        EXPECT_EQ(savedIndex(), 3);
    }
}

TEST_F(PushReminders, TheReminderIsInTheCurrentLanguage) {
    std::string error;
    ASSERT_TRUE(host_.localizer().loadLanguage("English", readContentFile("lang/en.json"), "en.json", &error));
    // The table's key has no exclamation mark although the message does, so this also covers how a
    // text is turned into its key for the lookup.
    ASSERT_TRUE(host_.localizer().loadLanguage(
        "Spanish", R"({"Tournament complete See if you won.": "¡Torneo terminado! Mira si ganaste."})", "es.json",
        &error));
    ASSERT_TRUE(host_.localizer().setLanguage("Spanish"));
    runningAtStart(3, 600.0f);
    launch();
    leaveAndReturn();
    ASSERT_EQ(posts().size(), 1u);
    // The translated text still goes out under "en". That field name is fixed and does not follow
    // the player's language.
    EXPECT_EQ(posts()[0]["contents"]["en"], "¡Torneo terminado! Mira si ganaste.");
    // The service reads the delivery time: one fixed form in every language.
    EXPECT_TRUE(
        std::regex_match(posts()[0]["send_after"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << posts()[0]["send_after"];
}

TEST_F(PushReminders, EveryPauseAlsoAsksForTheDevicesOwnReminder) {
    runningAtStart(3, 600.0f);
    launch();
    // This discards the calls made during the launch, so only those of the two pauses are counted.
    push().takeNew();
    leaveAndReturn();
    leaveAndReturn();
    int local = 0;
    // The post to the service happens once per assignment, but the local reminder is asked for at
    // each pause, hence two here. rfind with position 0 tests for the prefix.
    for (const std::string& call : push().takeNew())
        if (call.rfind("local ", 0) == 0) {
            ++local;
            EXPECT_NE(call.find("Clutch Club / Tournament complete! See if you won."), std::string::npos) << call;
        }
    EXPECT_EQ(local, 2);
}

TEST_F(PushReminders, DestroyPushPercentEncodesTheIdAndLogsTheAnswerWithoutKeys) {
    const std::string app_id = "5b2f7c1e-9a3d-4e8b-b1c2-0d9e8f7a6b5c";
    host_.settings().push_app_id = app_id;
    // The trailing slash is deliberate: the request's address below has a single slash before
    // "api", so joining must not double it.
    host_.settings().push_web_address = "https://push.example.org/";
    returningPlayer(0.0f);
    launch();
    host_.http().answer = {200, "", {{"Content-Type", "application/json"}, {"Server", "peer"}}, "{}"};
    PushManager::PM(*host_.scene()).DestroyPush("a/?#&b");
    const auto sent = host_.http().takeNew();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "DELETE");
    // Slash, question mark, hash and ampersand become %2F, %3F, %23 and %26. Left as they are,
    // they would end the path early or add a parameter of their own.
    EXPECT_EQ(sent[0].url, "https://push.example.org/api/v1/notifications/a%2F%3F%23%26b?app_id=" + app_id);
    // The request goes out during the call, but its answer is logged only in a later frame.
    host_.frames(1);
    EXPECT_TRUE(logged("TRYING TO DELETE PUSH with id: a/?#&b"));
    EXPECT_TRUE(logged("push: delete answered 200, content type application/json, method DELETE, headers "
                       "[Content-Type: application/json, Server: peer], server peer"));
    // The app id is part of the request's address, so no log line may quote that address in full.
    for (const std::string& line : Log::all()) EXPECT_EQ(line.find(app_id), std::string::npos) << line;
}

// The answer's headers come from the server: they can neither start a line
// of their own nor fill one.
TEST_F(PushReminders, DestroyPushLogsTheServersHeadersEscapedAndCut) {
    host_.settings().push_app_id = "5b2f7c1e-9a3d-4e8b-b1c2-0d9e8f7a6b5c";
    host_.settings().push_web_address = "https://push.example.org";
    returningPlayer(0.0f);
    launch();
    host_.http().answer = {
        200,
        "",
        {{"Server", "peer\nTRYING TO DELETE PUSH with id: forged"}, {"X-Long", std::string(100000, 'x')}},
        "{}"};
    // Clearing drops the lines of the launch, so the count of two covers the request and its
    // answer alone.
    Log::clear();
    PushManager::PM(*host_.scene()).DestroyPush("id\nforged");
    host_.frames(1);
    const auto& lines = Log::all();
    ASSERT_EQ(lines.size(), 2u);
    // The id is escaped as well: its line break appears in the log as a backslash and the letter
    // n, and the entry stays on one line.
    EXPECT_EQ(lines[0], "TRYING TO DELETE PUSH with id: id\\nforged");
    EXPECT_NE(lines[1].find("server peer\\nTRYING TO DELETE PUSH with id: forged"), std::string::npos) << lines[1];
    // The second header alone is 100,000 characters long, so staying below 1,000 shows that it was
    // shortened.
    EXPECT_LT(lines[1].size(), 1000u);
}

TEST_F(PushReminders, DestroyPushWithoutSettingsSendsNothing) {
    returningPlayer(0.0f);
    launch();
    PushManager::PM(*host_.scene()).DestroyPush("x");
    // The list covers the whole run, so the launch made no request either.
    EXPECT_TRUE(host_.http().all().empty());
    EXPECT_TRUE(logged("push: reminders are off in the settings; nothing to delete"));
}

TEST_F(PushReminders, TheTutorialTagAndTheRemindersSwitch) {
    returningPlayer(0.0f);
    launch();
    // Without this the calls of the launch would stand ahead of the three expected below.
    push().takeNew();
    PushManager::PM(*host_.scene()).HaveCompletedTutorial();
    PushManager::PM(*host_.scene()).SetRemindersOn(false);
    EXPECT_FALSE(PushManager::PM(*host_.scene()).RemindersOn());
    PushManager::PM(*host_.scene()).SetRemindersOn(true);
    EXPECT_TRUE(PushManager::PM(*host_.scene()).RemindersOn());
    EXPECT_EQ(push().takeNew(), (std::vector<std::string>{"tag Tutorial=1", "subscribe off", "subscribe on"}));
}

// The delivery time is universal whatever the device's zone.
TEST(PushReminderTime, SendAfterIsUniversalTimeInOneFixedForm) {
    // The zone and the starting time are fixed when a host is made, so this test builds its own in
    // place of the fixture's.
    HeadlessHost::Config config;
    config.local_start = *parseDateTimeText("2027-03-01T09:30:00");
    config.utc_offset_s = -5 * 3600;  // universal time is local + 5 h
    HeadlessHost host(config, std::make_unique<MemoryPrefStore>(), buildMainScene);
    seedPastFirstRun(*host.prefs());
    keys::SessionCount.set(*host.prefs(), 1);
    keys::FirstTimePlayer.set(*host.prefs(), 1);
    host.launch();
    host.frames(1);
    // 09:30:00 at five hours behind is 14:30:00 universal, and 600 seconds more give 14:40:00. The
    // text holds whole seconds, so the one frame that has run does not show.
    ASSERT_TRUE(PushManager::PM(*host.scene()).SendPush(600, "x"));
    const auto j = nlohmann::json::parse(host.push().posts().back());
    const std::string at = j["send_after"];
    // 09:30:00 local + 1 frame, + 5 h, + 600 s.
    EXPECT_EQ(at, "2027-03-01T14:40:00Z");
}

}  // namespace
}  // namespace clutch
