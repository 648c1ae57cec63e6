// Reminder posts over real HTTPS to a local peer (a fresh TLS connection per
// post, as the game makes them): the time from send to the completion on the
// main thread, and the time until a post to a peer that never answers fails
// at the client's timeout (the argument, in milliseconds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <thread>

#include "https_peer.h"
#include "platform/main_thread_queue.h"
#include "platform/native_http_client.h"
#include "test_pki.h"

namespace clutch {
namespace {

using testing_net::HttpsPeer;
using testing_net::TestPki;

const TestPki& pki() {
    static TestPki instance;
    return instance;
}

const char* kRequest =
    R"({"contents":{"en":"Tournament complete! See if you won."},"include_player_ids":["device-1"],)"
    R"("send_after":"2027-01-01T00:10:00Z"})";

// One post, waited for as a frame loop would (draining every millisecond).
bool postOnce(NativeHttpClient& client, MainThreadQueue& queue, const std::string& url) {
    std::optional<bool> ok;
    client.send({"POST", url, {{"Content-Type", "application/json; charset=utf-8"}}, kRequest},
                [&](const HttpResponse& r) { ok = r.ok(); });
    while (!ok) {
        queue.drain();
        if (!ok) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return *ok;
}

void BM_ReminderPostToAnswer(benchmark::State& state) {
    HttpsPeer peer(pki().server());
    MainThreadQueue queue;
    NativeHttpClient::Options o;
    o.extra_ca_file = pki().caFile();
    NativeHttpClient client(queue, o);
    const std::string url = peer.address() + "/api/v1/notifications?app_id=5b2f7c1e-9a3d-4e8b-b1c2-0d9e8f7a6b5c";
    for (auto _ : state)
        if (!postOnce(client, queue, url)) state.SkipWithError("the post failed");
}
BENCHMARK(BM_ReminderPostToAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

void BM_ReminderPostToHangingPeerFails(benchmark::State& state) {
    HttpsPeer peer(pki().server());
    peer.hang();
    MainThreadQueue queue;
    NativeHttpClient::Options o;
    o.extra_ca_file = pki().caFile();
    o.total_timeout_ms = state.range(0);
    NativeHttpClient client(queue, o);
    const std::string url = peer.address() + "/api/v1/notifications";
    for (auto _ : state) {
        if (postOnce(client, queue, url)) state.SkipWithError("the hanging peer answered");
        peer.releaseHung();
    }
    state.counters["timeout_ms"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReminderPostToHangingPeerFails)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace clutch
