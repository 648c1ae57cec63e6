#pragma once
// Where recorded events go: always to a local sink on the device, and, when
// a collector address is set, into a bounded queue that survives a restart
// and is sent to the collector in batches over HTTPS.
//
// One event is one JSON line:
//   {"time":"2027-01-01T00:10:00Z","source":"analytics","name":"...","params":{...}}
// A batch is POST <collector> {"events":[line, line, ...]}; a 2xx answer
// takes those events off the queue. A 4xx other than 408 or 429 drops the
// batch (the collector will never take it); anything else keeps it and waits
// longer before the next try, up to a limit.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/date_time.h"
#include "platform/http_client.h"

namespace clutch {

class Clock;
class ServiceStorage;

class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void record(const std::string& json_line) = 0;
};

// The last `capacity` lines, kept as one stored text (the page's sink).
class RingEventSink final : public EventSink {
public:
    RingEventSink(ServiceStorage& storage, std::string name, std::size_t capacity);
    void record(const std::string& json_line) override;
    std::vector<std::string> lines() const;

private:
    ServiceStorage& storage_;
    std::string name_;
    std::size_t capacity_;
    std::deque<std::string> lines_;
};

class EventPipeline {
public:
    static constexpr const char* kQueueName = "analytics-queue.jsonl";

    struct Options {
        std::string collector_url;  // empty: the local sink only
        std::size_t queue_capacity = 500;
        std::size_t batch_size = 50;
        double first_retry_s = 30.0;
        double longest_retry_s = 1800.0;
    };

    // `http` may be null when there is no collector.
    EventPipeline(const Clock& clock, EventSink& sink, ServiceStorage& storage, HttpClient* http, Options options);
    ~EventPipeline();

    void record(const std::string& source, const std::string& name, const AnalyticsParams& params);
    // Sends one batch when events wait, none is on its way and the wait
    // after a failure is over.
    void flush();
    // Headers every batch carries (a developer key); never written anywhere.
    void setCollectorHeader(const std::string& name, const std::string& value);

    std::size_t queued() const { return queue_.size(); }
    bool batchInFlight() const { return in_flight_ > 0; }
    std::size_t dropped() const { return dropped_; }
    bool hasCollector() const { return !options_.collector_url.empty() && http_; }

private:
    struct Queued {
        std::uint64_t seq;
        std::string line;
    };
    void loadQueue();
    void saveQueue();
    void onBatchDone(std::uint64_t last_seq, std::size_t count, const HttpResponse& response);

    const Clock& clock_;
    EventSink& sink_;
    ServiceStorage& storage_;
    HttpClient* http_;
    Options options_;
    std::vector<HttpHeader> headers_;
    std::deque<Queued> queue_;
    std::uint64_t next_seq_ = 1;
    std::size_t in_flight_ = 0;
    std::size_t dropped_ = 0;
    bool told_dropping_ = false;
    double retry_wait_s_ = 0.0;
    DateTime next_try_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The analytics service over the pipeline.
class PipelineAnalytics final : public AnalyticsService {
public:
    explicit PipelineAnalytics(EventPipeline& pipeline) : pipeline_(pipeline) {}
    void sendEvent(const std::string& name, const AnalyticsParams& params) override;
    void flush() override { pipeline_.flush(); }

private:
    EventPipeline& pipeline_;
};

// Our install attribution: the first initialise on a device records an
// "install", standard events follow, all with the store identifier; batches
// carry the developer key. The record that the install was reported lives
// in the ServiceStorage.
class PipelineAttribution final : public AttributionService {
public:
    static constexpr const char* kRecord = "attribution.json";

    PipelineAttribution(EventPipeline& pipeline, ServiceStorage& storage) : pipeline_(pipeline), storage_(storage) {}

    bool setDeveloperKey(const std::string& key) override;
    bool setAppId(const std::string& app_id) override;
    bool initialise(const std::string& developer_key, const std::string& callback_element) override;
    bool trackEvent(AttributionEvent event, const std::map<std::string, std::string>& params) override;

    bool isInitialised() const { return initialised_; }

private:
    void record(const std::string& name, const std::map<std::string, std::string>& params);

    EventPipeline& pipeline_;
    ServiceStorage& storage_;
    std::string key_;
    std::string app_id_;
    bool initialised_ = false;
};

}  // namespace clutch
