#pragma once
// Requests to web services. Every completion runs later on the main thread,
// at a frame boundary (through the MainThreadQueue), exactly once: never
// inside send(), never on a worker thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/record_log.h"

namespace clutch {

class MainThreadQueue;

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<HttpHeader> headers;
    std::string body;
};

struct HttpResponse {
    // 0 when no answer came (refused, timed out, closed, bad certificate).
    int status = 0;
    // Why no answer came; never carries the request's URL or headers.
    std::string error;
    std::vector<HttpHeader> headers;
    std::string body;

    bool ok() const { return error.empty() && status >= 200 && status < 300; }
    // The first header of that name, compared without case; empty if none.
    std::string header(std::string_view name) const;
};

using HttpCompletion = std::function<void(const HttpResponse&)>;

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual void send(HttpRequest request, HttpCompletion done) = 0;
};

// RFC 3986: everything but letters, digits and "-._~" as %XX.
std::string percentEncode(std::string_view text);

// Query values and headers that carry keys: shown as "***" wherever a
// request is described (logs, the driver, failure reports).
std::string redactedUrl(std::string_view url);
bool isSecretHeader(std::string_view name);
// "METHOD url" with secrets hidden, then the body when there is one.
std::string describeRequest(const HttpRequest& request);

// A client for tests and the driver: records what was sent and answers each
// request with `answer` (or holds the answers until release()), or hands it
// on to a real client when given one.
class RecordingHttpClient final : public HttpClient {
public:
    explicit RecordingHttpClient(MainThreadQueue& queue, HttpClient* forward_to = nullptr)
        : queue_(queue), forward_(forward_to) {}

    void send(HttpRequest request, HttpCompletion done) override;
    void forwardTo(HttpClient* client) { forward_ = client; }

    // Every request sent since the last call.
    std::vector<HttpRequest> takeNew() { return sent_.takeNew(); }
    const std::vector<HttpRequest>& all() const { return sent_.all(); }
    // On: the requests takeNew() hands over are forgotten (see RecordLog).
    void setDropTaken(bool on) { sent_.setDropTaken(on); }
    // Answers the held requests now (posting their completions).
    void release();
    std::size_t heldCount() const { return held_.size(); }

    HttpResponse answer{200, "", {{"Content-Type", "application/json"}}, "{}"};
    bool hold = false;

private:
    MainThreadQueue& queue_;
    HttpClient* forward_;
    RecordLog<HttpRequest> sent_;
    std::vector<HttpCompletion> held_;
};

}  // namespace clutch
