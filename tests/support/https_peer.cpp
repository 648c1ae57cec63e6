/*
 * Runs an HTTPS listener on its own thread and lets a test script the replies. One handler, on the
 * server's threads, logs each request and then reads the reply settings under the same mutex the
 * setters take, so a new setting also reaches a hung request once it wakes. One condition variable
 * carries news both ways: arrivals wake waitForRequests(), while a release or the shutdown wakes
 * hung handlers.
 */
#include "https_peer.h"

#include <httplib.h>

#include <stdexcept>

namespace clutch::testing_net {
namespace {
// A hanging request gives up on its own after this, so no test can wedge.
constexpr auto kLongestHang = std::chrono::seconds(60);
}  // namespace

HttpsPeer::HttpsPeer(const Identity& identity)
    : server_(std::make_unique<httplib::SSLServer>(identity.cert.get(), identity.key.get())) {
    if (!server_->is_valid()) throw std::runtime_error("the test HTTPS server cannot use its certificate");
    // One request per connection, so no idle keep-alive connection outlives its reply.
    server_->set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Logged before the mode is looked at, so hung and cut-off requests count too.
        requests_.push_back({req.method, req.target, req.path, req.body, req.get_header_value("Content-Type")});
        changed_.notify_all();
        if (mode_ == Mode::Hang) {
            // One release frees each handler waiting at that moment; a request that hangs later
            // takes the new number and waits for the next release. The wait gives up the mutex, so
            // setters and other requests can go on.
            const auto generation = release_generation_;
            changed_.wait_for(lock, kLongestHang, [&] { return stopping_ || release_generation_ != generation; });
        }
        // The mode is read afresh after a hang. If it is still Hang, the request gets the redirect
        // or body now set.
        if (mode_ == Mode::Close) {
            // The headers promise 100 bytes, but the provider fails on its first call, so the
            // connection ends with the body still owed.
            res.set_content_provider(
                100, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            return;
        }
        if (!location_.empty()) {
            res.set_redirect(location_, status_);
            return;
        }
        res.status = status_;
        res.set_content(body_, content_type_.c_str());
    };
    for (const char* pattern : {R"(.*)"}) {
        // A method not registered here, such as PATCH, never reaches the log.
        server_->Get(pattern, handler);
        server_->Post(pattern, handler);
        server_->Put(pattern, handler);
        server_->Delete(pattern, handler);
    }
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test HTTPS server cannot bind to 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() before the loop runs would be lost and the loop never end.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running()) {
        if (std::chrono::steady_clock::now() > end) {
            thread_.detach();
            throw std::runtime_error("the test HTTPS server did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

HttpsPeer::~HttpsPeer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Hung handlers are woken first, because the listening thread ends only after its handlers do
    // and the join would wait for them.
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string HttpsPeer::address() const { return "https://127.0.0.1:" + std::to_string(port_); }

void HttpsPeer::answer(int status, std::string body, std::string content_type) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = Mode::Answer;
    // The handler tests the location before the body, so an old redirect would otherwise win.
    location_.clear();
    status_ = status;
    body_ = std::move(body);
    content_type_ = std::move(content_type);
}

void HttpsPeer::redirectTo(std::string location, int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = Mode::Answer;
    location_ = std::move(location);
    status_ = status;
}

void HttpsPeer::hang() {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = Mode::Hang;
}

void HttpsPeer::closeAfterHeaders() {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = Mode::Close;
}

void HttpsPeer::releaseHung() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++release_generation_;
    }
    changed_.notify_all();
}

std::vector<PeerRequest> HttpsPeer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::size_t HttpsPeer::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

bool HttpsPeer::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The log never shrinks, so the count runs from construction, not from this call; enough
    // earlier requests return true at once.
    return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

}  // namespace clutch::testing_net
