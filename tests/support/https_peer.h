#pragma once
// A real HTTPS server on 127.0.0.1 (a port the system picks) for the network
// tests and figures. It records every request and answers as told: with a
// status and body, by hanging until released, or by closing the connection
// after the headers.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_pki.h"

namespace httplib {
class SSLServer;
}

namespace clutch::testing_net {

struct PeerRequest {
    std::string method;
    std::string target;  // as sent: path and query, still percent-encoded
    std::string path;    // decoded
    std::string body;
    std::string content_type;
};

class HttpsPeer {
public:
    enum class Mode { Answer, Hang, Close };

    explicit HttpsPeer(const Identity& identity);
    ~HttpsPeer();
    HttpsPeer(const HttpsPeer&) = delete;
    HttpsPeer& operator=(const HttpsPeer&) = delete;

    int port() const { return port_; }
    // https://127.0.0.1:<port>
    std::string address() const;

    void answer(int status, std::string body = "{}", std::string content_type = "application/json");
    // Every request is sent on to `location` with this status.
    void redirectTo(std::string location, int status = 302);
    void hang();
    void closeAfterHeaders();
    // Lets hanging requests go (they answer as the mode then says).
    void releaseHung();

    std::vector<PeerRequest> requests() const;
    std::size_t requestCount() const;
    // Waits until `count` requests have arrived (or the time is up).
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit) const;

private:
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Mode mode_ = Mode::Answer;
    int status_ = 200;
    std::string body_ = "{}";
    std::string content_type_ = "application/json";
    std::string location_;
    std::vector<PeerRequest> requests_;
    std::uint64_t release_generation_ = 0;
    bool stopping_ = false;
};

}  // namespace clutch::testing_net
