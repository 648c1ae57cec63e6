/*
 * Collects calls under a mutex and runs them in posting order on whichever thread calls drain().
 */
#include "platform/main_thread_queue.h"

#include <utility>

namespace clutch {

void MainThreadQueue::post(std::function<void()> call) {
    if (!call) return;
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
}

std::size_t MainThreadQueue::drain() {
    std::deque<std::function<void()>> now;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The calls run after the lock is released, so they can post() without deadlock; what they
        // add waits for the next drain.
        now.swap(calls_);
    }
    for (auto& call : now) call();
    return now.size();
}

void MainThreadQueue::discard() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(calls_);
    }
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_.size();
}

}  // namespace clutch
