#include "platform/scheduler.h"

#include <algorithm>

namespace clutch {
namespace {
constexpr double kTimeEpsilon = 1e-7;
// A hitch longer than this many periods of one call is caught up in one go
// anyway, but a runaway (a period near zero) must not hang the frame.
constexpr int kMaxFiresPerAdvance = 100000;
}  // namespace

void Scheduler::schedule(Component* owner, const std::string& name, double now_s, double first_delay_s,
                         double period_s, std::function<void()> fn) {
    // Cancelled entries go here too, not only after frames: a pause and
    // resume with no frame between (cancel, then schedule again) must not pile
    // them up.
    if (firing_depth_ == 0 && has_cancelled_) compact();
    entries_.push_back({owner, name, now_s + std::max(0.0, first_delay_s), period_s, std::move(fn),
                        next_order_++, false});
}

void Scheduler::cancel(const Component* owner, const std::string& name) {
    for (auto& e : entries_) {
        if (!e.cancelled && e.owner == owner && e.name == name) {
            e.cancelled = true;
            has_cancelled_ = true;
        }
    }
}

void Scheduler::cancelAll(const Component* owner) {
    for (auto& e : entries_) {
        if (!e.cancelled && e.owner == owner) {
            e.cancelled = true;
            has_cancelled_ = true;
        }
    }
}

bool Scheduler::isScheduled(const Component* owner, const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.cancelled && e.owner == owner && e.name == name; });
}

std::size_t Scheduler::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled; }));
}

void Scheduler::advance(double now_s) {
    ++firing_depth_;
    for (int fired = 0; fired < kMaxFiresPerAdvance; ++fired) {
        // Earliest due entry; ties go to the one scheduled first.
        std::size_t best = entries_.size();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            if (e.cancelled || e.due_s > now_s + kTimeEpsilon) continue;
            if (best == entries_.size() || e.due_s < entries_[best].due_s ||
                (e.due_s == entries_[best].due_s && e.order < entries_[best].order))
                best = i;
        }
        if (best == entries_.size()) break;
        // Copy out: the callback may schedule (growing the vector) or cancel.
        std::function<void()> fn = entries_[best].fn;
        if (entries_[best].period_s > 0.0) {
            entries_[best].due_s += entries_[best].period_s;
        } else {
            entries_[best].cancelled = true;
            has_cancelled_ = true;
        }
        if (fn) fn();
    }
    --firing_depth_;
    if (firing_depth_ == 0 && has_cancelled_) compact();
}

void Scheduler::moveOwnedTo(Scheduler& other, const std::function<bool(const Component*)>& owned, double shift_s) {
    for (Entry& e : entries_) {
        if (e.cancelled || !owned(e.owner)) continue;
        Entry moved = e;
        moved.due_s += shift_s;
        moved.order = other.next_order_++;
        other.entries_.push_back(std::move(moved));
        e.cancelled = true;
        has_cancelled_ = true;
    }
    if (firing_depth_ == 0 && has_cancelled_) compact();
}

void Scheduler::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.cancelled; }),
                   entries_.end());
    has_cancelled_ = false;
}

}  // namespace clutch
