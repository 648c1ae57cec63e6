/*
 * Checks how game events are written to a local sink, queued in storage and posted in batches to a
 * collector. A recorded event goes to the sink at once and, if there is a collector, into a
 * bounded queue. flush() sends the oldest events, but the answer takes effect only when the
 * main-thread queue is drained, so the tests flush, drain and then count what is left. Building a
 * second pipeline or ring over the same storage stands for a restart. The last test runs install
 * attribution through the same pipeline.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "platform/event_pipeline.h"
#include "platform/main_thread_queue.h"
#include "platform/service_storage.h"

namespace clutch {
namespace {

class MemorySink final : public EventSink {
public:
    void record(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

class EventPipelineTest : public ::testing::Test {
protected:
    // Each call builds a new pipeline over the fixture's shared storage, so a second call picks up
    // what the first one left. The small bounds of five queued and three per batch let a few
    // events reach them.
    std::unique_ptr<EventPipeline> pipeline(std::string collector = "https://collect.example.org/batch",
                                            std::size_t capacity = 5, std::size_t batch = 3) {
        EventPipeline::Options o;
        o.collector_url = std::move(collector);
        o.queue_capacity = capacity;
        o.batch_size = batch;
        o.first_retry_s = 30.0;
        o.longest_retry_s = 120.0;
        return std::make_unique<EventPipeline>(clock_, sink_, storage_, &http_, o);
    }
    // The names of the events in the last batch sent.
    std::vector<std::string> lastBatch() {
        // This looks at the newest request and does not know whether it was sent since the last
        // look. Tests that expect nothing new count the requests instead.
        const auto sent = http_.all();
        if (sent.empty()) return {};
        std::vector<std::string> names;
        const auto batch = nlohmann::json::parse(sent.back().body);
        for (const auto& e : batch["events"]) names.push_back(e["name"]);
        return names;
    }
    void record(EventPipeline& p, std::initializer_list<const char*> names) {
        for (const char* n : names) p.record("analytics", n, {});
    }

    FakeClock clock_{DateTime::fromSeconds(1798761600), 3600};  // local is UTC+1
    MemorySink sink_;
    MemoryServiceStorage storage_;
    // The HTTP client is given this queue and delivers its answers through it, so the queue has to
    // be declared first.
    MainThreadQueue queue_;
    RecordingHttpClient http_{queue_};
};

TEST_F(EventPipelineTest, EachEventIsOneJsonLineWithUniversalTimeSourceNameAndParams) {
    auto p = pipeline("");
    p->record("analytics", "SelectedcontinueInAfkPopup", {{"earnings", 5000.0}, {"where", std::string("afk")}});
    ASSERT_EQ(sink_.lines.size(), 1u);
    // The fixture's clock starts at local midnight on 1 January 2027, one hour ahead of UTC, so
    // the recorded time falls in the year before.
    EXPECT_EQ(sink_.lines[0],
              R"({"time":"2026-12-31T23:00:00Z","source":"analytics","name":"SelectedcontinueInAfkPopup",)"
              R"("params":{"earnings":5000.0,"where":"afk"}})");
    // Without a collector nothing queues or leaves the device.
    p->flush();
    EXPECT_EQ(p->queued(), 0u);
    EXPECT_TRUE(http_.all().empty());
}

TEST_F(EventPipelineTest, BatchesGoOutInOrderAndLeaveTheQueueWhenTaken) {
    auto p = pipeline();
    record(*p, {"a", "b", "c", "d"});
    p->flush();
    EXPECT_EQ(lastBatch(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(http_.all().back().method, "POST");
    EXPECT_EQ(http_.all().back().url, "https://collect.example.org/batch");
    p->flush();  // one batch at a time
    EXPECT_EQ(http_.all().size(), 1u);
    // The drain delivers the answer to the first batch. Until then its three events stay queued
    // and block another batch; afterwards just d is left.
    queue_.drain();
    EXPECT_EQ(p->queued(), 1u);
    p->flush();
    EXPECT_EQ(lastBatch(), (std::vector<std::string>{"d"}));
    queue_.drain();
    EXPECT_EQ(p->queued(), 0u);
    EXPECT_EQ(sink_.lines.size(), 4u) << "the local sink keeps everything as well";
}

TEST_F(EventPipelineTest, AFailedBatchStaysAndIsTriedAgainAfterAGrowingWait) {
    auto p = pipeline();
    record(*p, {"a"});
    http_.answer = {503, "", {}, ""};
    // The wait doubles from first_retry_s and stops growing at longest_retry_s: 30, 60, 120 and
    // then 120 again instead of 240.
    const double waits[] = {30.0, 60.0, 120.0, 120.0};
    for (double wait : waits) {
        const std::size_t before = http_.all().size();
        p->flush();
        ASSERT_EQ(http_.all().size(), before + 1);
        queue_.drain();
        EXPECT_EQ(p->queued(), 1u);
        // One second before the wait is over a flush must send nothing. The last second is added
        // below, so the flush at the top of the next round is the one that is allowed through.
        clock_.advanceSeconds(wait - 1.0);
        p->flush();
        EXPECT_EQ(http_.all().size(), before + 1) << "tried again before " << wait << " s";
        clock_.advanceSeconds(1.0);
    }
    http_.answer = {200, "", {}, "{}"};
    p->flush();
    queue_.drain();
    EXPECT_EQ(p->queued(), 0u);
}

TEST_F(EventPipelineTest, TheQueueSurvivesARestartAndDropsItsOldestPastTheBound) {
    {
        auto p = pipeline();
        // Seven events meet a bound of five, so a and b go and the newest five stay. The inner
        // block ends the first pipeline before the next one reads the storage.
        record(*p, {"a", "b", "c", "d", "e", "f", "g"});
        EXPECT_EQ(p->queued(), 5u);
        EXPECT_EQ(p->dropped(), 2u);
    }
    auto again = pipeline();
    EXPECT_EQ(again->queued(), 5u);
    again->flush();
    EXPECT_EQ(lastBatch(), (std::vector<std::string>{"c", "d", "e"}));
}

TEST_F(EventPipelineTest, EventsDroppedWhileABatchIsOutAreNotTakenTwice) {
    auto p = pipeline("https://c.example.org", 3, 2);
    record(*p, {"a", "b"});
    p->flush();  // a, b on their way
    // The bound is three, so d pushes out a and e pushes out b while both are still on their way.
    // If the answer simply removed the first two entries, c and d would be lost without having
    // been sent.
    record(*p, {"c", "d", "e"});  // a and b are pushed out of the queue meanwhile
    queue_.drain();
    EXPECT_EQ(p->queued(), 3u) << "c, d and e must all stay";
    p->flush();
    EXPECT_EQ(lastBatch(), (std::vector<std::string>{"c", "d"}));
}

TEST_F(EventPipelineTest, ACollectorThatRefusesForGoodDropsTheBatch) {
    struct Case {
        // Sending the same batch again cannot help after 400 or 413, so it is dropped. 408, 429
        // and 500 may pass with time, so the batch is kept.
        int status;
        bool kept;
    } cases[] = {{400, false}, {413, false}, {408, true}, {429, true}, {500, true}};
    for (const Case& c : cases) {
        // With shared storage, an event kept by one row would be loaded again and counted in the
        // next.
        MemoryServiceStorage fresh;
        EventPipeline::Options o;
        o.collector_url = "https://c.example.org";
        EventPipeline p(clock_, sink_, fresh, &http_, o);
        p.record("analytics", "a", {});
        http_.answer = {c.status, "", {}, ""};
        p.flush();
        queue_.drain();
        EXPECT_EQ(p.queued(), c.kept ? 1u : 0u) << c.status;
    }
}

TEST_F(EventPipelineTest, ADamagedQueueFileKeepsItsGoodLines) {
    // The middle line does not parse and is skipped by itself, and the lines around it still load.
    storage_.items[EventPipeline::kQueueName] = "{\"name\":\"a\"}\nnot json\n{\"name\":\"b\"}\n";
    auto p = pipeline();
    EXPECT_EQ(p->queued(), 2u);
}

TEST(RingEventSink, KeepsTheLastLinesAcrossAReload) {
    MemoryServiceStorage storage;
    {
        RingEventSink ring(storage, "ring", 3);
        for (const char* l : {"1", "2", "3", "4"}) ring.record(l);
        EXPECT_EQ(ring.lines(), (std::vector<std::string>{"2", "3", "4"}));
    }
    // The stored ring holds three lines and this one has room for two, so the oldest is dropped on
    // loading.
    RingEventSink again(storage, "ring", 2);
    EXPECT_EQ(again.lines(), (std::vector<std::string>{"3", "4"}));
}

TEST(PipelineAttribution, ReportsTheInstallOnceAndEventsOnlyOnceInitialised) {
    FakeClock clock(DateTime::fromSeconds(0), 0);
    MemorySink sink;
    MemoryServiceStorage storage;
    MainThreadQueue queue;
    RecordingHttpClient http(queue);
    EventPipeline::Options o;
    o.collector_url = "https://c.example.org";
    EventPipeline pipeline(clock, sink, storage, &http, o);
    const std::string key = "Ab3dEf6hIj9kLm2nOp5qRs";
    {
        PipelineAttribution a(pipeline, storage);
        // Events are refused until initialise() has succeeded, and that needs both the developer
        // key and the app id to be set first. The refused event must not reach the sink, which
        // ends up with two lines.
        EXPECT_FALSE(a.trackEvent(AttributionEvent::TutorialCompletion, {}));
        EXPECT_FALSE(a.initialise(key, "AttributionSetup")) << "no key or store id given yet";
        EXPECT_TRUE(a.setDeveloperKey(key));
        EXPECT_TRUE(a.setAppId("org.clutchclub.game"));
        EXPECT_TRUE(a.initialise(key, "AttributionSetup"));
        EXPECT_TRUE(a.trackEvent(AttributionEvent::TutorialCompletion, {}));
    }
    // The second object shares the storage, where the first has left its note that the install was
    // reported.
    PipelineAttribution later(pipeline, storage);
    later.setDeveloperKey(key);
    later.setAppId("org.clutchclub.game");
    EXPECT_TRUE(later.initialise(key, "AttributionSetup"));
    ASSERT_EQ(sink.lines.size(), 2u) << "the second start reports no second install";
    EXPECT_NE(sink.lines[0].find(R"("source":"attribution","name":"install","params":{"app_id":"org.clutchclub.game"})"),
              std::string::npos)
        << sink.lines[0];
    EXPECT_NE(sink.lines[1].find(R"("name":"tutorial_completion")"), std::string::npos);
    for (const std::string& l : sink.lines) EXPECT_EQ(l.find(key), std::string::npos) << "the key was recorded";
    // The collector gets the key as a header only.
    pipeline.flush();
    ASSERT_EQ(http.all().size(), 1u);
    EXPECT_EQ(http.all()[0].body.find(key), std::string::npos);
    bool header = false;
    // The header name and value must match in the same entry; |= keeps a match found earlier in
    // the list.
    for (const HttpHeader& h : http.all()[0].headers) header |= h.name == "X-Developer-Key" && h.value == key;
    EXPECT_TRUE(header);
    EXPECT_TRUE(isSecretHeader("X-Developer-Key"));
}

}  // namespace
}  // namespace clutch
