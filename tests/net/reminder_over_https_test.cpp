// The whole reminder path on real HTTPS: the main scene's PushManager, our
// push service and the desktop client, against a local peer that answers,
// fails, hangs or closes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/save_keys.h"
#include "https_peer.h"
#include "net_fixture.h"
#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "platform/native_http_client.h"
#include "platform/service_storage.h"
#include "platform/web_interface_push.h"
#include "scene/main_scene.h"
#include "services/push_manager.h"
#include "tournaments/tournaments.h"
#include "tutorial/first_run.h"

namespace clutch::testing_net {
namespace {

// The request targets carry this id, and the failure text kept by the push manager must not.
constexpr const char* kAppId = "5b2f7c1e-9a3d-4e8b-b1c2-0d9e8f7a6b5c";

// Plays a device against a local HTTPS peer. The host owns the save and the main queue, storage_
// keeps what the push service stores, and the client and push service are rebuilt for each
// simulated process. Tests change the peer's behaviour, pause and resume the game, then compare
// the requests the peer recorded with the index in the save.
class ReminderOverHttps : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings come before startServices(), which copies the web address into the push
        // options, and both the services and the save must be in place before launch.
        host_.settings().push_app_id = kAppId;
        host_.settings().push_web_address = peer_.address() + "/push";
        startServices();

        seedRunning();
        host_.launch();
    }
    // Past the first run, tournament 3 running with 600 s left.
    void seedRunning() {
        PrefStore& prefs = *host_.prefs();
        seedPastFirstRun(prefs);
        keys::SessionCount.set(prefs, 1);
        keys::FirstTimePlayer.set(prefs, 1);
        keys::tournamentAsigned.set(prefs, 3);
        keys::tournamentTimeLeft(3).set(prefs, 600.0f);
        // The away time is the host clock's present moment, so the seeded 600 s do not come with
        // an old absence.
        keys::TimeAway.set(prefs, toDateTimeText(host_.clock().localNow()));
    }
    // The services as a new process makes them, on the records the device kept.
    void startServices() {
        // Half a second per request lets a hanging peer fail well inside the ten seconds that
        // framesUntil() waits. The CA file is needed because the peer's certificate is made for
        // this run.
        NativeHttpClient::Options o;
        o.extra_ca_file = pki().caFile();
        o.total_timeout_ms = 500;
        o.connect_timeout_ms = 500;
        http_ = std::make_unique<NativeHttpClient>(host_.mainQueue(), o);
        WebInterfacePushService::Options po;
        po.web_address = host_.settings().push_web_address;
        // The first call gives "device 7" and leaves the counter at 1; the second raises it to 2
        // and gives "key 2". The counter belongs to the fixture and is not reset by a relaunch or
        // a fresh game, so a key seen twice was kept, not made again.
        po.new_uuid = [this] { return uuids_++ == 0 ? std::string("device 7") : "key " + std::to_string(uuids_); };
        push_ = std::make_unique<WebInterfacePushService>(*http_, host_.mainQueue(), storage_, po);
        // The host gets plain pointers while the fixture keeps ownership, so they must be set
        // again whenever the services are rebuilt.
        host_.services().push = push_.get();
        host_.services().http = http_.get();
    }
    // The process dies (what was on its way with it) and starts again.
    void killAndRelaunch() {
        // The host stops before the services it points to are destroyed, and the push service goes
        // before the client it refers to. The save and storage_ are left alone, so the new
        // services start from the old records.
        host_.kill();
        push_.reset();
        http_.reset();
        startServices();
        host_.launch();
        host_.frames(1);
    }
    // A new device and a new save, the peer answering.
    void freshGame() {
        // The host is stopped before its save is wiped, and the new save is seeded before the
        // relaunch reads it. The peer's list of requests is not cleared, which is why the tests
        // count from a size taken beforehand.
        host_.kill();
        host_.prefs()->deleteAll();
        storage_.items.clear();
        seedRunning();
        peer_.answer(200);
        killAndRelaunch();
    }
    // Frames (each drains the queue) until `done` or ten seconds of real time.
    bool framesUntil(const std::function<bool()>& done) {
        // The limit is real time because the network runs on real time, whatever the host's clock
        // says. A condition that already holds returns true without running a frame.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            host_.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Stays -1 until the service has accepted a reminder, then holds the tournament's number, 3 in
    // these tests.
    int savedIndex() { return keys::assignIndexPushNotifications.get(*host_.prefs()); }
    // Reminders are the POST requests, in the order the peer received them, including those from
    // before a relaunch.
    std::vector<PeerRequest> posts() {
        std::vector<PeerRequest> out;
        for (const PeerRequest& r : peer_.requests())
            if (r.method == "POST") out.push_back(r);
        return out;
    }
    // Device registrations and later changes to the record are the PUT requests.
    std::vector<PeerRequest> puts() {
        std::vector<PeerRequest> out;
        for (const PeerRequest& r : peer_.requests())
            if (r.method == "PUT") out.push_back(r);
        return out;
    }
    // An index of -1 means no post is waiting for its outcome, whether it succeeded or failed.
    bool postSettled() { return PushManager::PM(*host_.scene()).postingIndex() == -1; }
    void pauseAndReturn() {
        host_.pause();
        host_.resume();
    }
    // Looked up on each call since a relaunch builds a new scene; a reference must not be kept
    // across one.
    Tournaments& tournaments() { return *host_.scene()->find("tournament_menu")->getComponent<Tournaments>(); }

    // Members are destroyed in reverse order: the push service, then the client, then the storage
    // and the host whose queue they use, and the peer last.
    HttpsPeer peer_{pki().server()};
    HeadlessHost host_{HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene};
    MemoryServiceStorage storage_;
    int uuids_ = 0;
    std::unique_ptr<NativeHttpClient> http_;
    std::unique_ptr<WebInterfacePushService> push_;
};

TEST_F(ReminderOverHttps, TheDeviceRegistersThenOnePauseSchedulesOneReminder) {
    ASSERT_TRUE(framesUntil([&] { return !push_->subscription().user_id.empty(); }));
    // Taken before any pause, so the single request is the registration. The space in "device 7"
    // travels as %20 in its target.
    const auto registered = peer_.requests();
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].method, "PUT");
    EXPECT_EQ(registered[0].target, std::string("/push/api/v1/players/device%207?app_id=") + kAppId);

    // The time left and the clock are read right before the pause, with no frame between, so their
    // sum is the exact moment expected in send_after.
    const std::int32_t left = tournaments().timeLeft;
    const DateTime utc = host_.clock().utcNow();
    pauseAndReturn();
    ASSERT_TRUE(framesUntil([&] { return savedIndex() == 3; }));
    const auto sent = posts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, std::string("/push/api/v1/notifications?app_id=") + kAppId);
    EXPECT_EQ(sent[0].content_type, "application/json; charset=utf-8");
    const auto body = nlohmann::json::parse(sent[0].body);
    EXPECT_EQ(body["contents"]["en"], "Tournament complete! See if you won.");
    EXPECT_EQ(body["include_player_ids"], nlohmann::json::array({"device 7"}));
    EXPECT_EQ(body["send_after"], toUtcText(utc.plusSeconds(left)));
    EXPECT_EQ(body.value("idempotency_key", ""), "key 2");

    // The saved index is now 3, so a second pause has nothing to schedule. Thirty frames give a
    // wrong second post the chance to show itself.
    pauseAndReturn();
    host_.frames(30);
    EXPECT_EQ(posts().size(), 1u);
}

TEST_F(ReminderOverHttps, AFailingPeerLeavesTheGameRunningAndTheReminderIsTriedAgain) {
    ASSERT_TRUE(framesUntil([&] { return !push_->subscription().user_id.empty(); }));
    struct Case {
        const char* what;
        std::function<void()> fail;
    } cases[] = {
        {"answers 500", [&] { peer_.answer(500, R"({"errors":["try later"]})"); }},
        {"hangs past the timeout", [&] { peer_.hang(); }},
        {"closes the connection", [&] { peer_.closeAfterHeaders(); }},
    };
    // Each failing case adds exactly one post: 1, 2, 3, and the attempt that succeeds afterwards
    // makes it 4.
    std::size_t expected_posts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.fail();
        const std::int32_t before = tournaments().timeLeft;
        pauseAndReturn();
        ++expected_posts;
        // Both conditions are needed: the peer records a post as it arrives, while the client may
        // still be waiting for its timeout.
        ASSERT_TRUE(framesUntil([&] { return posts().size() == expected_posts && postSettled(); }));
        EXPECT_EQ(savedIndex(), -1);
        // rfind with position 0 matches only at the start, so this asks whether the failure text
        // begins with that line.
        EXPECT_EQ(PushManager::PM(*host_.scene()).lastFailure.rfind("Notification failed to post:\n", 0), 0u);
        EXPECT_EQ(PushManager::PM(*host_.scene()).lastFailure.find(kAppId), std::string::npos) << PushManager::PM(*host_.scene()).lastFailure;
        // The game went on meanwhile.
        EXPECT_LT(tournaments().timeLeft, before);
        EXPECT_TRUE(host_.isRunning());
        // Lets go of a connection held by the hanging case before the next one begins.
        peer_.releaseHung();
    }
    peer_.answer(200, R"({"id":"n-1"})");
    pauseAndReturn();
    ASSERT_TRUE(framesUntil([&] { return savedIndex() == 3; }));
    EXPECT_EQ(posts().size(), expected_posts + 1);
}

// The service took the post but its answer was lost: the next attempt
// carries the same key, so the service, which keeps one notification per
// key, delivers one reminder.
TEST_F(ReminderOverHttps, ALostAnswerRepeatsTheReminderWithItsKey) {
    // The two ways differ in who survives: after a timeout the same process tries again, after a
    // kill a new process must find the key among the kept records. An ASSERT inside these lambdas
    // leaves only the lambda, not the test.
    struct Case {
        const char* what;
        std::function<void()> loseTheAnswer;  // of the post the pause makes
    } cases[] = {
        {"answered after the timeout", [&] { ASSERT_TRUE(framesUntil([&] { return postSettled(); })); }},
        {"killed while the post is on its way", [&] { killAndRelaunch(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        ASSERT_TRUE(framesUntil([&] { return !push_->subscription().user_id.empty(); }));
        const std::size_t before = posts().size();
        // The peer starts to hang only once the device is registered, so it is the reminder post
        // that gets stuck.
        peer_.hang();
        pauseAndReturn();
        // The post must have reached the peer before its answer is lost; otherwise nothing would
        // have been taken and a repeated key would prove nothing.
        ASSERT_TRUE(framesUntil([&] { return posts().size() == before + 1; }));
        c.loseTheAnswer();
        peer_.answer(200, R"({"id":"n-1"})");
        peer_.releaseHung();
        // A lost answer counts as not scheduled, which is what makes the next pause post again.
        EXPECT_EQ(savedIndex(), -1);
        ASSERT_TRUE(framesUntil([&] { return !push_->subscription().user_id.empty(); }));
        pauseAndReturn();
        ASSERT_TRUE(framesUntil([&] { return savedIndex() == 3; }));
        const auto sent = posts();
        ASSERT_EQ(sent.size(), before + 2);
        const auto first = nlohmann::json::parse(sent[before].body);
        const auto second = nlohmann::json::parse(sent[before + 1].body);
        ASSERT_TRUE(first.contains("idempotency_key")) << sent[before].body;
        EXPECT_FALSE(first["idempotency_key"].get<std::string>().empty());
        // A newly made key would carry a higher number from the fixture's counter, so equal keys
        // show that the first one was reused.
        EXPECT_EQ(second["idempotency_key"], first["idempotency_key"]);
    }
}

// The reminders switch turned off while the service failed: the device
// would stay subscribed there, so the record goes again at the next pause.
TEST_F(ReminderOverHttps, AChangeTheServiceDidNotTakeIsSentAgainAtTheNextPause) {
    // The expected value is the whole body, so a missing or extra field fails too. The empty tags
    // are spelled json::object() because bare braces would give null.
    struct Case {
        const char* what;
        std::function<void(PushManager&)> change;
        nlohmann::json expected;
    } cases[] = {
        {"reminders turned off",
         [](PushManager& pm) { pm.SetRemindersOn(false); },
         {{"subscribed", false}, {"tags", nlohmann::json::object()}}},
        {"the tutorial done",
         [](PushManager& pm) { pm.HaveCompletedTutorial(); },
         {{"subscribed", true}, {"tags", {{"Tutorial", "1"}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        ASSERT_TRUE(framesUntil([&] { return !push_->subscription().user_id.empty(); }));
        const std::size_t before = puts().size();
        // The failure begins after registration, so the change is the request that is refused.
        peer_.answer(500, R"({"errors":["try later"]})");
        c.change(PushManager::PM(*host_.scene()));
        ASSERT_TRUE(framesUntil([&] { return puts().size() == before + 1 && !push_->registrationInFlight(); }));
        // A refused change must wait for the next pause; thirty frames show that it is not
        // repeated on its own.
        host_.frames(30);
        EXPECT_EQ(puts().size(), before + 1) << "sent again before the next pause";

        peer_.answer(200);
        pauseAndReturn();
        ASSERT_TRUE(framesUntil([&] { return puts().size() == before + 2 && !push_->registrationInFlight(); }));
        // The second PUT must carry the changed record in full, not the one registered at launch.
        EXPECT_EQ(nlohmann::json::parse(puts().back().body), c.expected);
        // Taken now: the next pause and the next launch send nothing more.
        pauseAndReturn();
        // The relaunch rebuilds the push service from storage, so this also checks that the
        // accepted state was kept there.
        killAndRelaunch();
        host_.frames(30);
        EXPECT_EQ(puts().size(), before + 2);
    }
}

}  // namespace
}  // namespace clutch::testing_net
