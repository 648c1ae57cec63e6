#pragma once
// Calls handed from any thread (a network worker, a browser callback) to the
// game's one main thread. The scene drains the queue at the start of each
// frame, so a completion never runs inside a hook, a named call or a touch.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace clutch {

class MainThreadQueue {
public:
    // Safe from any thread.
    void post(std::function<void()> call);
    // Main thread only: runs every call posted before this one started, in
    // order. A call posted while draining waits for the next drain, so a
    // completion that sends again cannot loop within one frame.
    std::size_t drain();
    std::size_t pending() const;
    // Drops every waiting call unrun (the process they were meant for died).
    void discard();

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> calls_;
};

}  // namespace clutch
