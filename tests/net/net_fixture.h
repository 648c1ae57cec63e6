#pragma once
// Shared by the HTTPS tests: the run's certificates, and a wait that drains
// the main-thread queue as a frame loop would.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/main_thread_queue.h"
#include "test_pki.h"

namespace clutch::testing_net {

// Made once per test run: key generation is the slow part.
inline const TestPki& pki() {
    static TestPki instance;
    return instance;
}

// Drains `queue` every few milliseconds until `done` holds or the time is up.
inline bool drainUntil(MainThreadQueue& queue, const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        queue.drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace clutch::testing_net
