/*
 * Turns each event into one JSON line, hands it to the sink at once and, when there is a
 * collector, also puts it in a queue that is stored again after each new event. flush() sends the
 * front of that queue as one batch, and the answer reaches onBatchDone, which either takes the
 * sent events off or sets a longer wait. Nothing here calls flush() on a timer, so the owner has
 * to keep calling it. Attribution needs its key and app id set before initialise, and trackEvent
 * records nothing until that has succeeded.
 */
#include "platform/event_pipeline.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/analytics_json.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/service_storage.h"

namespace clutch {
namespace {

// Empty lines are left out and a last line needs no newline: "a\n\nb" gives "a" and "b".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

// A capacity of 0 becomes 1, so the line just recorded survives the trimming. Stored text with
// more lines than fit loses its oldest ones.
RingEventSink::RingEventSink(ServiceStorage& storage, std::string name, std::size_t capacity)
    : storage_(storage), name_(std::move(name)), capacity_(std::max<std::size_t>(capacity, 1)) {
    if (auto text = storage_.read(name_))
        for (std::string& line : splitLines(*text)) lines_.push_back(std::move(line));
    while (lines_.size() > capacity_) lines_.pop_front();
}

void RingEventSink::record(const std::string& json_line) {
    lines_.push_back(json_line);
    while (lines_.size() > capacity_) lines_.pop_front();
    std::string text;
    for (const std::string& l : lines_) text += l + "\n";
    // A refused write (a full quota) loses only this copy: the ring in
    // memory goes on and the next write tries again.
    storage_.write(name_, text);
}

std::vector<std::string> RingEventSink::lines() const { return {lines_.begin(), lines_.end()}; }

EventPipeline::EventPipeline(const Clock& clock, EventSink& sink, ServiceStorage& storage, HttpClient* http,
                             Options options)
    : clock_(clock), sink_(sink), storage_(storage), http_(http), options_(std::move(options)) {
    // With a batch size of 0, flush would read queue_[count - 1] before the start of the queue;
    // with a capacity of 0, each event would be dropped as it is queued.
    options_.queue_capacity = std::max<std::size_t>(options_.queue_capacity, 1);
    options_.batch_size = std::max<std::size_t>(options_.batch_size, 1);
    next_try_ = DateTime::earliest();
    if (hasCollector()) loadQueue();
}

// The answer to a batch may come after the pipeline is gone. Its callback holds only a weak
// pointer to this flag and returns before touching any member.
EventPipeline::~EventPipeline() { *alive_ = false; }

void EventPipeline::loadQueue() {
    auto text = storage_.read(kQueueName);
    if (!text) return;
    std::size_t bad = 0;
    for (std::string& line : splitLines(*text)) {
        // Lines go into a batch body unchanged, so a single broken one would spoil the JSON of the
        // whole batch.
        if (!nlohmann::json::accept(line)) {
            ++bad;
            continue;
        }
        // Sequence numbers are not stored. Each run counts from 1 again, loaded lines first, so
        // they compare only within one run.
        queue_.push_back({next_seq_++, std::move(line)});
    }
    while (queue_.size() > options_.queue_capacity) queue_.pop_front();
    if (bad > 0) Log::write("analytics: skipped " + std::to_string(bad) + " damaged lines of " + kQueueName);
}

void EventPipeline::saveQueue() {
    std::string text;
    for (const Queued& q : queue_) text += q.line + "\n";
    const std::string error = storage_.write(kQueueName, text);
    if (!error.empty()) Log::write(std::string("analytics: cannot keep ") + kQueueName + ": " + error);
}

void EventPipeline::setCollectorHeader(const std::string& name, const std::string& value) {
    // Setting a name again replaces its value, so no batch carries the same header twice. Names
    // are compared exactly, case included.
    for (HttpHeader& h : headers_)
        if (h.name == name) {
            h.value = value;
            return;
        }
    headers_.push_back({name, value});
}

void EventPipeline::record(const std::string& source, const std::string& name, const AnalyticsParams& params) {
    // The ordered kind keeps the keys as they are added here; plain nlohmann::json would sort them
    // by name.
    nlohmann::ordered_json j;
    j["time"] = toUtcText(clock_.utcNow());
    j["source"] = source;
    j["name"] = name;
    j["params"] = paramsObject(params);
    const std::string line = dumpSafe(j);
    sink_.record(line);
    if (!hasCollector()) return;
    queue_.push_back({next_seq_++, line});
    // One event is added at a time, so dropping one is enough. It may belong to the batch now on
    // its way, which is why onBatchDone goes by sequence number and not by count. The log line
    // appears once per pipeline, while dropped_ counts on.
    if (queue_.size() > options_.queue_capacity) {
        queue_.pop_front();
        ++dropped_;
        if (!told_dropping_) {
            told_dropping_ = true;
            Log::write("analytics: the collector has been out of reach long enough that the oldest events are "
                       "dropped (the queue keeps " +
                       std::to_string(options_.queue_capacity) + ")");
        }
    }
    saveQueue();
}

void EventPipeline::flush() {
    // Sent events stay in the queue until the answer, so a second batch started meanwhile would
    // send the same ones again.
    if (!hasCollector() || queue_.empty() || in_flight_ > 0) return;
    if (clock_.utcNow() < next_try_) return;
    const std::size_t count = std::min(options_.batch_size, queue_.size());
    std::string body = "{\"events\":[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) body += ',';
        body += queue_[i].line;
    }
    body += "]}";
    // With events 1 to 120 queued and a batch of 50, this is 50. If 10 events are dropped from the
    // front before the answer, it then removes 11 to 50 and leaves 51 onwards.
    const std::uint64_t last_seq = queue_[count - 1].seq;
    HttpRequest request;
    request.method = "POST";
    request.url = options_.collector_url;
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    request.headers.insert(request.headers.end(), headers_.begin(), headers_.end());
    request.body = std::move(body);
    // Set before send: if the client answered from inside that call, setting it afterwards would
    // undo the reset in onBatchDone and block every later flush.
    in_flight_ = count;
    std::weak_ptr<bool> alive = alive_;
    http_->send(std::move(request), [this, alive, last_seq, count](const HttpResponse& r) {
        if (alive.expired() || !*alive.lock()) return;
        onBatchDone(last_seq, count, r);
    });
}

void EventPipeline::onBatchDone(std::uint64_t last_seq, std::size_t count, const HttpResponse& r) {
    in_flight_ = 0;
    // The status counts only when the request itself had no error. 408 (timeout) and 429 (too many
    // requests) pass with time, so those batches are kept.
    const bool refused_for_good = r.error.empty() && r.status >= 400 && r.status < 500 && r.status != 408 &&
                                  r.status != 429;
    if (r.ok() || refused_for_good) {
        // Events dropped from the front while the batch was out are gone
        // already; take off only what was sent.
        while (!queue_.empty() && queue_.front().seq <= last_seq) queue_.pop_front();
        saveQueue();
        retry_wait_s_ = 0.0;
        next_try_ = DateTime::earliest();
        if (refused_for_good)
            Log::write("analytics: the collector refused a batch of " + std::to_string(count) +
                       " events (status " + std::to_string(r.status) + "); they are dropped");
        return;
    }
    // With the default options the waits run 30, 60, 120, 240, 480, 960 and then 1800 s, since
    // 1920 is over the limit. A settled batch starts the series again.
    retry_wait_s_ = retry_wait_s_ <= 0.0 ? options_.first_retry_s
                                         : std::min(retry_wait_s_ * 2.0, options_.longest_retry_s);
    next_try_ = clock_.utcNow().plusMicros(static_cast<std::int64_t>(std::llround(retry_wait_s_ * 1e6)));
}

void PipelineAnalytics::sendEvent(const std::string& name, const AnalyticsParams& params) {
    pipeline_.record("analytics", name, params);
}

bool PipelineAttribution::setDeveloperKey(const std::string& key) {
    if (key.empty()) return false;
    key_ = key;
    return true;
}

bool PipelineAttribution::setAppId(const std::string& app_id) {
    if (app_id.empty()) return false;
    app_id_ = app_id;
    return true;
}

bool PipelineAttribution::initialise(const std::string& developer_key, const std::string& callback_element) {
    // The key has to equal the one given to setDeveloperKey, so that call and setAppId come first.
    if (developer_key.empty() || developer_key != key_ || app_id_.empty()) return false;
    initialised_ = true;
    pipeline_.setCollectorHeader("X-Developer-Key", key_);
    bool reported = false;
    if (auto text = storage_.read(kRecord)) {
        // Parsing without exceptions turns damaged text into a value that is no object, so it
        // counts as not reported.
        auto j = nlohmann::json::parse(*text, nullptr, false);
        reported = j.is_object() && j.value("install_reported", false);
    }
    if (!reported) {
        // Recorded before the note is written: if the write fails, a later run reports the install
        // again instead of losing it.
        record("install", {});
        const std::string error = storage_.write(kRecord, R"({"install_reported":true})");
        if (!error.empty()) Log::write(std::string("attribution: cannot keep ") + kRecord + ": " + error);
    }
    return true;
}

bool PipelineAttribution::trackEvent(AttributionEvent event, const std::map<std::string, std::string>& params) {
    if (!initialised_) return false;
    record(attributionEventName(event), params);
    return true;
}

void PipelineAttribution::record(const std::string& name, const std::map<std::string, std::string>& params) {
    AnalyticsParams p;
    p.emplace_back("app_id", app_id_);
    for (const auto& [k, v] : params) p.emplace_back(k, v);
    pipeline_.record("attribution", name, p);
}

}  // namespace clutch
