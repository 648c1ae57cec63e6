/*
 * Drives WebInterfacePushService through a recording HTTP client, an in-memory store and a
 * main-thread queue, and checks what it sends, what it keeps and what it tells the game. A request
 * is in http_.all() as soon as the service makes it, but its answer reaches the service only when
 * queue_.drain() runs, so a test can look at the state in between. http_.answer therefore has to
 * be set before the call or drain that causes the request. Destroying a service and building
 * another over the same storage_ plays a restart of the game.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/main_thread_queue.h"
#include "platform/service_storage.h"
#include "platform/web_interface_push.h"

namespace clutch {
namespace {

// Only hex digits and dashes, so it stands unescaped in the expected URLs, unlike the slash in the
// device ids.
constexpr const char* kAppId = "5b2f7c1e-9a3d-4e8b-b1c2-0d9e8f7a6b5c";

// A permission prompt that stays open until the test calls answer(), so the time between asking
// and answering can be examined.
class FakePermission final : public NotificationPermission {
public:
    bool granted() const override { return state == 1; }
    // Leaves state alone: a request is not an answer. A second request replaces the callback of
    // the first.
    void request(std::function<void(bool)> done) override {
        ++asked;
        pending = std::move(done);
    }
    // state changes before the callback runs, so a callback that calls granted() sees the new
    // answer. The callback is then dropped, so a second answer() would call nobody.
    void answer(bool yes) {
        state = yes ? 1 : 2;
        if (pending) pending(yes);
        pending = nullptr;
    }
    int state = 0;  // 0 not asked, 1 granted, 2 denied
    int asked = 0;
    std::function<void(bool)> pending;
};

class WebInterfacePushTest : public ::testing::Test {
protected:
    // Builds a service over the fixture's client, queue and store, so services made one after
    // another in a test share the kept record and the list of requests. The service must not
    // outlive the fixture, because new_uuid captures it.
    std::unique_ptr<WebInterfacePushService> service(bool subscribed_by_default = true,
                                                     NotificationPermission* permission = nullptr) {
        WebInterfacePushService::Options o;
        // The trailing slash is deliberate input: the expected URLs have a single slash between
        // "base" and "api".
        o.web_address = "https://push.example.org/base/";
        o.subscribed_by_default = subscribed_by_default;
        o.permission = permission;
        // Ids count up from "device/1", so a test can tell a kept id from a new one, and ids_
        // tells how many were made. The slash shows whether the id is percent-encoded in a URL
        // path.
        o.new_uuid = [this] { return "device/" + std::to_string(++ids_); };
        return std::make_unique<WebInterfacePushService>(http_, queue_, storage_, o);
    }

    MainThreadQueue queue_;
    // Built from queue_, so queue_ has to be declared above it: members are initialised in the
    // order of their declaration.
    RecordingHttpClient http_{queue_};
    MemoryServiceStorage storage_;
    int ids_ = 0;
};

TEST_F(WebInterfacePushTest, TheDeviceIsKnownOnlyOnceTheWebInterfaceTookItsRecord) {
    auto push = service();
    EXPECT_TRUE(push->subscription().user_id.empty()) << "no id before initialise";
    EXPECT_TRUE(http_.all().empty()) << "nothing is sent before initialise";
    push->initialise(kAppId, false);
    ASSERT_EQ(http_.all().size(), 1u);
    const HttpRequest& put = http_.all()[0];
    EXPECT_EQ(put.method, "PUT");
    // "device/1" becomes "device%2F1"; a bare slash would split the id into two path segments.
    EXPECT_EQ(put.url, std::string("https://push.example.org/base/api/v1/players/device%2F1?app_id=") + kAppId);
    EXPECT_EQ(nlohmann::json::parse(put.body), nlohmann::json::parse(R"({"subscribed":true,"tags":{}})"));
    // The request is out but the queue has not been drained, so the id must still be hidden from
    // the game.
    EXPECT_TRUE(push->subscription().user_id.empty()) << "known before the answer";
    queue_.drain();
    EXPECT_EQ(push->subscription().user_id, "device/1");
    EXPECT_TRUE(push->subscription().subscribed);
    // The next start keeps the same device, already known.
    push.reset();
    // No drain follows this initialise, so the id can come only from the stored record, and the
    // request count staying at 1 shows that the registration was stored with it.
    auto again = service();
    again->initialise(kAppId, false);
    EXPECT_EQ(again->subscription().user_id, "device/1");
    EXPECT_EQ(http_.all().size(), 1u);
}

TEST_F(WebInterfacePushTest, AFailedRegistrationIsTriedAgainWhenTheGameNextAsks) {
    auto push = service();
    // Status 0 stands for a request that got no HTTP answer at all; the second field carries the
    // reason.
    http_.answer = {0, "Could not connect", {}, ""};
    push->initialise(kAppId, false);
    queue_.drain();
    // Has to be set before the next line, because subscription() itself sends the record again
    // while the device is unregistered.
    http_.answer = {200, "", {}, "{}"};
    EXPECT_TRUE(push->subscription().user_id.empty());
    EXPECT_EQ(http_.all().size(), 2u) << "asking again sends the record again";
    // This second look finds the retry still waiting for its answer, so it must not add a third
    // request.
    EXPECT_TRUE(push->subscription().user_id.empty());
    EXPECT_EQ(http_.all().size(), 2u) << "one record on its way at a time";
    queue_.drain();
    EXPECT_EQ(push->subscription().user_id, "device/1");
}

TEST_F(WebInterfacePushTest, PostsGoToTheNotificationsPathAndFailuresNeverCarryTheAppId) {
    auto push = service();
    push->initialise(kAppId, false);
    queue_.drain();
    std::string ok;
    std::string failed;
    // The body is passed on as given: the POST below carries the same text, with the app id only
    // in the query.
    push->postNotification(R"({"contents":{"en":"x"}})", [&](const std::string& r) { ok = r; },
                           [&](const std::string& r) { failed = r; });
    const HttpRequest& post = http_.all().back();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.url, std::string("https://push.example.org/base/api/v1/notifications?app_id=") + kAppId);
    EXPECT_EQ(post.body, R"({"contents":{"en":"x"}})");
    queue_.drain();
    EXPECT_EQ(ok, "{}");

    // A web interface that echoes the id back in its error.
    http_.answer = {400, "", {}, std::string(R"({"errors":["app )") + kAppId + R"( is unknown"]})"};
    // The answer repeats the app id inside its error text. The failure callback must get the same
    // JSON with "***" in place of the id and the rest unchanged.
    push->postNotification("{}", [&](const std::string& r) { ok = r; }, [&](const std::string& r) { failed = r; });
    queue_.drain();
    EXPECT_EQ(failed, R"({"errors":["app *** is unknown"]})");
    http_.answer = {0, "Operation timed out after 400 milliseconds", {}, ""};
    // With status 0 there is no body to hand on, so the failure text is built as JSON from the
    // status and the client's error. The success callback may be null here, since this answer is a
    // failure.
    push->postNotification("{}", nullptr, [&](const std::string& r) { failed = r; });
    queue_.drain();
    EXPECT_EQ(nlohmann::json::parse(failed),
              nlohmann::json::parse(R"({"status":0,"error":"Operation timed out after 400 milliseconds"})"));
}

TEST_F(WebInterfacePushTest, WithoutSetUpAPostFailsLaterAndSendsNothing) {
    auto push = service();
    std::string failed;
    push->postNotification("{}", nullptr, [&](const std::string& r) { failed = r; });
    // The failure goes through the queue even though it is known at once, so a caller never finds
    // its callback running before postNotification() has returned.
    EXPECT_TRUE(failed.empty()) << "a callback ran inside the call";
    queue_.drain();
    EXPECT_NE(failed.find("not set up"), std::string::npos);
    EXPECT_TRUE(http_.all().empty());
}

TEST_F(WebInterfacePushTest, SubscribingAsksForPermissionOnlyThenAndFollowsTheAnswer) {
    FakePermission permission;
    // Starts unsubscribed, so initialise() has no reason to ask and the first prompt must come
    // from setSubscribed(true).
    auto push = service(false, &permission);
    push->initialise(kAppId, false);
    queue_.drain();
    EXPECT_EQ(permission.asked, 0) << "asked before the player turned reminders on";
    EXPECT_FALSE(push->subscription().subscribed);

    push->setSubscribed(true);
    EXPECT_EQ(permission.asked, 1);
    EXPECT_FALSE(push->subscription().subscribed) << "subscribed before the answer";
    permission.answer(false);
    EXPECT_FALSE(push->subscription().subscribed);

    // Back to "not asked", so that the next setSubscribed(true) opens a second prompt instead of
    // meeting the refusal.
    permission.state = 0;
    push->setSubscribed(true);
    permission.answer(true);
    // No drain is needed: the subscribed flag follows the player's answer at once, while the user
    // id waits for the web interface.
    EXPECT_TRUE(push->subscription().subscribed);
    const auto record = nlohmann::json::parse(http_.all().back().body);
    EXPECT_EQ(record["subscribed"], true);

    push->setSubscribed(false);
    EXPECT_FALSE(push->subscription().subscribed);
    EXPECT_EQ(permission.asked, 2) << "turning off asks nothing";
}

TEST_F(WebInterfacePushTest, APermissionStillAskedIsPendingAndALateGrantAfterTurningOffIsIgnored) {
    FakePermission permission;
    auto push = service(false, &permission);
    push->initialise(kAppId, false);
    queue_.drain();
    EXPECT_FALSE(push->subscriptionPending());
    push->setSubscribed(true);
    EXPECT_TRUE(push->subscriptionPending()) << "the switch must wait for the answer";
    push->setSubscribed(false);
    EXPECT_FALSE(push->subscriptionPending());
    // The fake still holds the callback of the withdrawn request, so this runs it with a grant
    // after the player has turned reminders off. The later choice has to win.
    permission.answer(true);
    EXPECT_FALSE(push->subscription().subscribed) << "the player turned reminders off before allowing them";

    permission.state = 0;  // the grant was for a request the player took back
    push->setSubscribed(true);
    EXPECT_TRUE(push->subscriptionPending());
    // Pending must end on a refusal as well, or the switch would wait for ever.
    permission.answer(false);
    EXPECT_FALSE(push->subscriptionPending()) << "a refusal is an answer too";
    EXPECT_FALSE(push->subscription().subscribed);
}

TEST_F(WebInterfacePushTest, TagsTravelWithTheDeviceRecord) {
    auto push = service();
    push->initialise(kAppId, false);
    push->sendTag("Tutorial", "1");  // while the first record is on its way
    // The tag is kept but not sent yet, because the first record is still unanswered. The drain
    // delivers that answer, and the second record then goes out with the tag.
    EXPECT_EQ(http_.all().size(), 1u);
    queue_.drain();
    ASSERT_EQ(http_.all().size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(http_.all()[1].body)["tags"], nlohmann::json::parse(R"({"Tutorial":"1"})"));
}

TEST_F(WebInterfacePushTest, ADamagedDeviceRecordMakesANewDevice) {
    // Text that does not parse is treated like having no record: initialise() goes on and takes a
    // fresh id from new_uuid.
    storage_.items[WebInterfacePushService::kDeviceRecord] = "{not json";
    auto push = service();
    push->initialise(kAppId, false);
    queue_.drain();
    EXPECT_EQ(push->subscription().user_id, "device/1");
}

// Consent comes first: until the game sets the service up, nothing that
// names this device is made or kept, and what the player switched meanwhile
// goes into the first record.
TEST_F(WebInterfacePushTest, NoDeviceIdIsMadeOrKeptBeforeTheServiceIsSetUp) {
    auto push = service();
    push->setSubscribed(false);
    push->sendTag("Tutorial", "1");
    EXPECT_EQ(ids_, 0);
    // The streamed message is evaluated only when the check fails, so begin() is not dereferenced
    // on an empty map.
    EXPECT_TRUE(storage_.items.empty()) << storage_.items.begin()->second;
    EXPECT_TRUE(http_.all().empty());
    push->initialise(kAppId, false);
    // Checked before any drain: the id is stored when the service is set up, not when the web
    // interface answers, so a game closed in between would keep the same device.
    ASSERT_EQ(storage_.items.count(WebInterfacePushService::kDeviceRecord), 1u);
    const auto record = nlohmann::json::parse(storage_.items[WebInterfacePushService::kDeviceRecord]);
    EXPECT_EQ(record["device_id"], "device/1");
    ASSERT_EQ(http_.all().size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(http_.all()[0].body),
              nlohmann::json::parse(R"({"subscribed":false,"tags":{"Tutorial":"1"}})"));
}

// A record the web interface did not take stays to be sent: the device would
// stay subscribed there while the switch shows off.
TEST_F(WebInterfacePushTest, AChangeTheInterfaceDidNotTakeIsSentAgainAtTheNextPauseAndLaunch) {
    // Each case makes one change to a registered device and gives the full record that must be
    // sent until it is taken.
    struct Case {
        const char* what;
        std::function<void(WebInterfacePushService&)> change;
        const char* expected;
    } cases[] = {
        {"unsubscribe", [](WebInterfacePushService& p) { p.setSubscribed(false); },
         R"({"subscribed":false,"tags":{}})"},
        {"tag", [](WebInterfacePushService& p) { p.sendTag("Tutorial", "1"); },
         R"({"subscribed":true,"tags":{"Tutorial":"1"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is emptied so that each case starts with a new device, but http_ keeps the
        // requests of the case before. The counts below are therefore relative to failed.
        storage_.items.clear();
        http_.answer = {200, "", {}, "{}"};
        auto push = service();
        push->initialise(kAppId, false);
        queue_.drain();
        http_.answer = {503, "", {}, R"({"errors":["later"]})"};
        c.change(*push);
        queue_.drain();
        const std::size_t failed = http_.all().size();
        // The device is already registered here, so looking at the subscription must not resend,
        // unlike after a failed registration.
        push->subscription();
        push->subscription();
        EXPECT_EQ(http_.all().size(), failed) << "every look at the switch sent it again";

        // The next pause.
        push->resendUnsent();
        // The answer is still 503, so this attempt is refused too and the change must stay marked
        // as unsent in the store.
        ASSERT_EQ(http_.all().size(), failed + 1);
        EXPECT_EQ(nlohmann::json::parse(http_.all().back().body), nlohmann::json::parse(c.expected));
        queue_.drain();

        // Still refused, then the game is closed: the next launch sends it.
        push.reset();
        http_.answer = {200, "", {}, "{}"};
        auto again = service();
        again->initialise(kAppId, false);
        // initialise() sends at once because the stored record says that a change is still unsent;
        // a registered device with nothing unsent sends nothing.
        ASSERT_EQ(http_.all().size(), failed + 2);
        EXPECT_EQ(nlohmann::json::parse(http_.all().back().body), nlohmann::json::parse(c.expected));
        queue_.drain();
        // Taken: nothing more at the next pause or launch.
        again->resendUnsent();
        again.reset();
        // The temporary service is gone at the end of this statement. A resend would already be in
        // http_.all() by then, since requests are recorded when made.
        service()->initialise(kAppId, false);
        EXPECT_EQ(http_.all().size(), failed + 2);
    }
}

TEST_F(WebInterfacePushTest, AFlagOfAnotherTypeInTheDeviceRecordReadsAsItsDefault) {
    // None of the three flags is a boolean. "registered" then reads as false, which causes the one
    // request below, and "subscribed" falls back to the default of true given in the options.
    storage_.items[WebInterfacePushService::kDeviceRecord] =
        R"({"device_id":"device/9","subscribed":"yes","registered":1,"unsent":null,"tags":{}})";
    auto push = service();
    push->initialise(kAppId, false);
    queue_.drain();
    EXPECT_EQ(push->subscription().user_id, "device/9") << "the device keeps its id and registers again";
    EXPECT_TRUE(push->subscription().subscribed);
    ASSERT_EQ(http_.all().size(), 1u);
}

TEST_F(WebInterfacePushTest, AnOlderDeviceRecordIsTakenAsSent) {
    // There is no "unsent" field, which must read as nothing left to send: no request goes out,
    // and the id is known without a drain.
    storage_.items[WebInterfacePushService::kDeviceRecord] =
        R"({"device_id":"device/9","subscribed":true,"registered":true,"tags":{}})";
    auto push = service();
    push->initialise(kAppId, false);
    EXPECT_TRUE(http_.all().empty());
    EXPECT_EQ(push->subscription().user_id, "device/9");
}

// A change made while the record is on its way is sent after it, and counts
// as taken only once a record holding it is.
TEST_F(WebInterfacePushTest, AChangeMadeWhileTheRecordIsOnItsWayIsNotTakenByTheOlderAnswer) {
    auto push = service();
    push->initialise(kAppId, false);
    queue_.drain();
    // Holds back the answer to the tag's record, the second request, so that the next change is
    // made while it is on its way.
    http_.hold = true;
    push->sendTag("Tutorial", "1");
    push->setSubscribed(false);  // waits for the tag's record
    http_.answer = {200, "", {}, "{}"};
    http_.release();
    http_.hold = false;
    // Set before the drain, because the third request is made inside it, when the tag's answer
    // arrives, and is the one to be refused.
    http_.answer = {500, "", {}, "{}"};
    queue_.drain();  // the tag's record taken, the newer one sent
    queue_.drain();  // and refused
    ASSERT_EQ(http_.all().size(), 3u);
    http_.answer = {200, "", {}, "{}"};
    // The refusal leaves the switched-off state unsent, so a fourth request goes out. Had the
    // success of the second request counted for the later change, nothing would be resent.
    push->resendUnsent();
    ASSERT_EQ(http_.all().size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(http_.all().back().body),
              nlohmann::json::parse(R"({"subscribed":false,"tags":{"Tutorial":"1"}})"));
}

// The recorder stands in front of the real service in the driver: it says
// the tray was cleared only where there is one.
TEST_F(WebInterfacePushTest, TheTrayIsRecordedAsClearedOnlyWhereThereIsOne) {
    auto push = service();
    // Given the real service behind it, the recorder must not log a clear, as that service has no
    // tray. The one built below without a service logs the call.
    RecordingPushService in_front(queue_, push.get());
    in_front.clearTray();
    EXPECT_TRUE(in_front.calls().empty());
    RecordingPushService alone(queue_);
    alone.clearTray();
    EXPECT_EQ(alone.calls(), std::vector<std::string>{"clear-tray"});
}

// What the web interface answers goes into one log line and the failure
// report, cut short and escaped: it may be a megabyte, or hold line breaks.
TEST_F(WebInterfacePushTest, TheInterfacesAnswerIsCutAndEscapedWhereverItIsReported) {
    // 1 << 20 is 1,048,576 characters, far above the limit of 1024 checked below for both the
    // report and the log line.
    const std::string mega(1 << 20, 'x');
    const std::string cases[] = {
        mega,
        R"({"errors":[")" + mega + R"("]})",
        "not json\nforged: a second line\r" + mega,
    };
    for (const std::string& body : cases) {
        SCOPED_TRACE(body.substr(0, 20));
        storage_.items.clear();
        // The log is shared by the whole process, so lines of an earlier case would otherwise
        // satisfy the search below.
        Log::clear();
        http_.answer = {500, "", {}, body};
        auto push = service();
        push->initialise(kAppId, false);
        queue_.drain();
        std::string failed;
        // The refused registration above gives the log line; this post gives the failure report.
        push->postNotification("{}", nullptr, [&](const std::string& r) { failed = r; });
        queue_.drain();
        ASSERT_FALSE(failed.empty());
        EXPECT_LT(failed.size(), 1024u);
        // With exceptions turned off, parse() returns a discarded value for bad input. The report
        // must still be whole JSON after being cut, not a text broken off in the middle.
        EXPECT_FALSE(nlohmann::json::parse(failed, nullptr, false).is_discarded()) << failed;
        EXPECT_EQ(failed.find('\n'), std::string::npos);
        bool found = false;
        for (const std::string& line : Log::all()) {
            if (line.rfind("push: the web interface did not take", 0) != 0) continue;
            found = true;
            EXPECT_LT(line.size(), 1024u);
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        }
        // Without this the checks in the loop would pass when no line matched.
        EXPECT_TRUE(found);
    }
}

// All-zero and all-one inputs show which bits are fixed. The version digit is 4 in both. The
// variant digit keeps its top two bits at 10, so zeros give 1000, which is 8, and ones give 1011,
// which is b.
TEST(UuidV4, HasTheVersionAndVariantBitsInThe8_4_4_4_12Form) {
    EXPECT_EQ(uuidV4(0, 0), "00000000-0000-4000-8000-000000000000");
    EXPECT_EQ(uuidV4(~0ULL, ~0ULL), "ffffffff-ffff-4fff-bfff-ffffffffffff");
}

}  // namespace
}  // namespace clutch
