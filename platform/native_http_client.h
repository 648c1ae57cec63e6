#pragma once
// HTTPS on the desktop, through libcurl with OpenSSL. Requests run on one
// worker thread (many at once); each completion is handed to the main thread
// through the MainThreadQueue.
//
// Only https is spoken, redirects included. The peer's certificate and its
// host name are checked against the system's certificate authorities, plus
// an extra CA file when one is set. Every request has a connect timeout and
// a total timeout; a peer that hangs costs at most the total.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/http_client.h"

namespace clutch {

class MainThreadQueue;

class NativeHttpClient final : public HttpClient {
public:
    struct Options {
        long connect_timeout_ms = 10000;
        long total_timeout_ms = 20000;
        // PEM file of certificate authorities trusted besides the system's.
        std::string extra_ca_file;
        // The system's authorities (Debian's hashed folder).
        std::string system_ca_dir = "/etc/ssl/certs";
        // Answers longer than this fail instead of filling memory.
        std::size_t max_response_bytes = 1 << 20;
    };

    NativeHttpClient(MainThreadQueue& queue, Options options);
    // Stops the worker. Requests still on their way are abandoned: their
    // completions never run.
    ~NativeHttpClient() override;
    NativeHttpClient(const NativeHttpClient&) = delete;
    NativeHttpClient& operator=(const NativeHttpClient&) = delete;

    void send(HttpRequest request, HttpCompletion done) override;
    // Requests sent and not yet handed to the main thread.
    std::size_t inFlight() const;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace clutch
