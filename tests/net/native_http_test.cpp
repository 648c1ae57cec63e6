// The desktop HTTPS client against a real local HTTPS peer.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "https_peer.h"
#include "net_fixture.h"
#include "platform/main_thread_queue.h"
#include "platform/native_http_client.h"

namespace clutch::testing_net {
namespace {

// Tests create their clients locally over the queue kept here, so the queue outlives each client
// that posts to it.
class NativeHttpTest : public ::testing::Test {
protected:
    // Accepts the test CA, which signs the local peer's certificate. Both limits are 3 s, shorter
    // than the waits of 5 s used below, so a stuck request fails by itself.
    NativeHttpClient::Options trusting() {
        NativeHttpClient::Options o;
        o.extra_ca_file = pki().caFile();
        o.connect_timeout_ms = 3000;
        o.total_timeout_ms = 3000;
        return o;
    }
    // Sends one request and waits for its completion.
    HttpResponse roundTrip(NativeHttpClient& client, HttpRequest request) {
        // The completion runs inside drainUntil on this thread, so the local can be filled by
        // reference without a lock.
        std::optional<HttpResponse> got;
        client.send(std::move(request), [&](const HttpResponse& r) { got = r; });
        EXPECT_TRUE(drainUntil(queue_, [&] { return got.has_value(); }));
        // If nothing came in time the check above has already failed; the empty response merely
        // lets the caller carry on.
        return got.value_or(HttpResponse{});
    }
    HttpRequest post(const std::string& url, std::string body = R"({"a":1})") {
        return {"POST", url, {{"Content-Type", "application/json; charset=utf-8"}}, std::move(body)};
    }

    MainThreadQueue queue_;
};

// Escapes must travel untouched: a client that decoded or encoded the address again would change
// the target the peer saw.
TEST_F(NativeHttpTest, TrustedPeerGetsMethodTargetAndBodyAsSent) {
    HttpsPeer peer(pki().server());
    peer.answer(200, R"({"id":"n-1"})");
    NativeHttpClient client(queue_, trusting());
    struct Case {
        const char* method;
        std::string path;
        std::string body;
    } cases[] = {
        {"POST", "/api/v1/notifications?app_id=0f3c", R"({"contents":{"en":"Done"}})"},
        {"PUT", "/api/v1/players/dev%2F1?app_id=0f3c", R"({"subscribed":true})"},
        {"DELETE", "/api/v1/notifications/a%2F%3F%23%26b?app_id=0f3c", ""},
        {"GET", "/status", ""},
    };
    for (const Case& c : cases) {
        const HttpResponse r = roundTrip(client, {c.method, peer.address() + c.path, {}, c.body});
        EXPECT_TRUE(r.ok()) << c.method << " " << r.error;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, R"({"id":"n-1"})");
        EXPECT_EQ(r.header("content-type"), "application/json");
    }
    const auto seen = peer.requests();
    // Stops the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].method, cases[i].method);
        EXPECT_EQ(seen[i].target, cases[i].path);
        EXPECT_EQ(seen[i].body, cases[i].body);
    }
    // The peer's path is the target decoded and without its query: %2F, %3F, %23 and %26 come back
    // as /, ?, # and &, still inside the last part of the path.
    EXPECT_EQ(seen[2].path, "/api/v1/notifications/a/?#&b");
}

TEST_F(NativeHttpTest, CompletionRunsOnlyWhenTheMainThreadDrains) {
    HttpsPeer peer(pki().server());
    NativeHttpClient client(queue_, trusting());
    bool done = false;
    std::thread::id ran_on;
    client.send(post(peer.address() + "/x"), [&](const HttpResponse&) {
        done = true;
        ran_on = std::this_thread::get_id();
    });
    ASSERT_TRUE(peer.waitForRequests(1, std::chrono::seconds(5)));
    // Answered by now or soon, but nothing runs until the queue is drained.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits until the completion is queued, so the check that it has not run is made when it could
    // have. The deadline keeps a lost answer from hanging the test.
    while (queue_.pending() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(done);
    // A request counts as in flight until its completion has run, not just until the answer has
    // arrived.
    EXPECT_EQ(client.inFlight(), 1u);
    queue_.drain();
    EXPECT_TRUE(done);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    EXPECT_EQ(client.inFlight(), 0u);
}

// Each case must fail while the connection is being set up. Status 0 means no HTTP answer was
// received, and the peer's count of 0 shows that the address and body did not leave the client.
TEST_F(NativeHttpTest, UntrustedPeersAreRefusedBeforeAnyRequest) {
    struct Case {
        const char* what;
        const Identity& identity;
        bool trust_test_ca;
    } cases[] = {
        {"a certificate that signs itself", pki().selfSigned(), true},
        {"a certificate for another host name", pki().wrongHost(), true},
        {"our CA when it is not configured", pki().server(), false},
    };
    for (const Case& c : cases) {
        HttpsPeer peer(c.identity);
        NativeHttpClient::Options o = trusting();
        // Without the extra file the test CA is unknown, so the certificate accepted elsewhere has
        // no trusted issuer.
        if (!c.trust_test_ca) o.extra_ca_file.clear();
        NativeHttpClient client(queue_, o);
        const HttpResponse r = roundTrip(client, post(peer.address() + "/api/v1/notifications?app_id=SECRET"));
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        // The error text may end up in a log, so it must not repeat the query of the address.
        EXPECT_EQ(r.error.find("SECRET"), std::string::npos) << r.error;
        EXPECT_EQ(peer.requestCount(), 0u) << c.what << ": the request went out";
    }
}

TEST_F(NativeHttpTest, PlainHttpIsNeverSpoken) {
    HttpsPeer peer(pki().server());
    NativeHttpClient client(queue_, trusting());
    const HttpResponse r = roundTrip(client, post("http://127.0.0.1:" + std::to_string(peer.port()) + "/x"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(peer.requestCount(), 0u);
}

// The same client is sent on twice, first to an https address and then to an http one. The second
// peer's count tells whether the redirect was followed.
TEST_F(NativeHttpTest, RedirectsAreFollowedOnlyToHttps) {
    HttpsPeer first(pki().server());
    HttpsPeer second(pki().server());
    NativeHttpClient client(queue_, trusting());

    // 307 requires the method to be kept, so the second peer must see a POST and not a GET.
    first.redirectTo(second.address() + "/landed", 307);
    const HttpResponse followed = roundTrip(client, post(first.address() + "/moved"));
    EXPECT_TRUE(followed.ok()) << followed.error;
    ASSERT_EQ(second.requestCount(), 1u);
    EXPECT_EQ(second.requests()[0].target, "/landed");
    EXPECT_EQ(second.requests()[0].method, "POST");

    first.redirectTo("http://127.0.0.1:" + std::to_string(second.port()) + "/plain", 307);
    const HttpResponse refused = roundTrip(client, post(first.address() + "/moved"));
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.error.empty());
    EXPECT_EQ(second.requestCount(), 1u) << "the redirect to http was followed";
}

// ok() needs more than a good status: the peer that closes after its headers gives 200 and still
// fails, since the body is missing. A peer that hangs gives no status at all.
TEST_F(NativeHttpTest, FailingPeersEndInAFailureAndTheClientGoesOn) {
    HttpsPeer peer(pki().server());
    NativeHttpClient::Options o = trusting();
    // Short enough that the hanging peer is given up well within the 3 s checked below.
    o.total_timeout_ms = 400;
    NativeHttpClient client(queue_, o);
    struct Case {
        const char* what;
        std::function<void()> set_up;
        int status;
    } cases[] = {
        {"hangs", [&] { peer.hang(); }, 0},
        {"answers 500", [&] { peer.answer(500, R"({"errors":["boom"]})"); }, 500},
        {"closes after the headers", [&] { peer.closeAfterHeaders(); }, 200},
    };
    for (const Case& c : cases) {
        c.set_up();
        const auto start = std::chrono::steady_clock::now();
        const HttpResponse r = roundTrip(client, post(peer.address() + "/api/v1/notifications"));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        // A 500 is a complete exchange, so an error text is not required there; the other two
        // broke off and must say why.
        if (c.status != 500) {
            EXPECT_FALSE(r.error.empty()) << c.what;
        }
        EXPECT_LT(took, std::chrono::seconds(3)) << c.what << " held the client past its timeout";
        // Frees a request the peer is still holding, so that it does not carry over into the next
        // case.
        peer.releaseHung();
    }
    // And the next request after all that goes through.
    peer.answer(200);
    // Uses the same client, so a failure that left it unusable would show here.
    EXPECT_TRUE(roundTrip(client, post(peer.address() + "/again")).ok());
}

// The completion refers to a local variable, as game code may refer to a scene that is gone, so
// destroying the client has to drop it.
TEST_F(NativeHttpTest, ClosingTheClientAbandonsRequestsWithoutCallingThem) {
    HttpsPeer peer(pki().server());
    peer.hang();
    bool called = false;
    {
        NativeHttpClient client(queue_, trusting());
        client.send(post(peer.address() + "/slow"), [&](const HttpResponse&) { called = true; });
        // Makes sure the request has reached the peer, so the client is closed with an exchange
        // truly under way.
        ASSERT_TRUE(peer.waitForRequests(1, std::chrono::seconds(5)));
    }
    // Drained after the client is gone: a completion left in the queue would run now and set the
    // flag.
    queue_.drain();
    EXPECT_FALSE(called);
    peer.releaseHung();
}

}  // namespace
}  // namespace clutch::testing_net
