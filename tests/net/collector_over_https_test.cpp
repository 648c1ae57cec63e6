// Analytics batches to a collector over real HTTPS: what arrives, and the
// queue kept across a restart while the collector is down.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "https_peer.h"
#include "net_fixture.h"
#include "platform/clock.h"
#include "platform/event_pipeline.h"
#include "platform/native_http_client.h"
#include "platform/service_storage.h"

namespace clutch::testing_net {
namespace {

// Discards the pipeline's local records; these checks look only at what the peer receives.
class NullSink final : public EventSink {
public:
    void record(const std::string&) override {}
};

TEST(CollectorOverHttps, BatchesArriveAsJsonAndWaitOutAnOutageAcrossARestart) {
    HttpsPeer peer(pki().server());
    MainThreadQueue queue;
    NativeHttpClient::Options o;
    o.extra_ca_file = pki().caFile();
    o.total_timeout_ms = 2000;
    NativeHttpClient http(queue, o);
    FakeClock clock(DateTime::fromSeconds(1798761600), 0);
    NullSink sink;
    MemoryServiceStorage storage;
    EventPipeline::Options po;
    po.collector_url = peer.address() + "/v1/batch";

    peer.answer(503, R"({"error":"down"})");
    {
        // The inner scope destroys this pipeline, so the next one can learn of the events only
        // through the shared storage.
        EventPipeline pipeline(clock, sink, storage, &http, po);
        pipeline.record("analytics", "TutorialStarted", {});
        pipeline.record("analytics", "SelectedcontinueInAfkPopup", {{"earnings", 5000.0}});
        pipeline.flush();
        // The answer is handled when the queue is drained, so the count is read only after the
        // batch has ended. The 503 must leave both events queued.
        ASSERT_TRUE(drainUntil(queue, [&] { return !pipeline.batchInFlight(); }));
        EXPECT_EQ(pipeline.queued(), 2u);
    }
    // The next start finds the two events and sends them once the collector is back.
    peer.answer(200);
    // Nothing is recorded here: the two events it sends come from storage.
    EventPipeline again(clock, sink, storage, &http, po);
    again.flush();
    ASSERT_TRUE(drainUntil(queue, [&] { return !again.batchInFlight(); }));
    EXPECT_EQ(again.queued(), 0u);
    const auto seen = peer.requests();
    // The first request is the one answered 503, the second the delivery, so the checks below look
    // at index 1.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].target, "/v1/batch");
    EXPECT_EQ(seen[1].content_type, "application/json; charset=utf-8");
    const auto body = nlohmann::json::parse(seen[1].body);
    ASSERT_EQ(body["events"].size(), 2u);
    EXPECT_EQ(body["events"][1]["name"], "SelectedcontinueInAfkPopup");
    EXPECT_EQ(body["events"][1]["params"]["earnings"], 5000.0);
    // Events carry the time they were recorded, as UTC text; the fake clock stays at its starting
    // second throughout.
    EXPECT_EQ(body["events"][1]["time"], "2027-01-01T00:00:00Z");
}

}  // namespace
}  // namespace clutch::testing_net
