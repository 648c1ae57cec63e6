#pragma once
// Named repeating calls, owned by components.
//
// Whoever schedules a call owns it: removing the owner cancels its calls;
// hiding it does not. A call that falls due several times in one frame (a
// hitch) fires that many times: due cycles are caught up, never dropped.
// Scheduling or cancelling from inside a callback is safe.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace clutch {

class Component;

class Scheduler {
public:
    void schedule(Component* owner, const std::string& name, double now_s, double first_delay_s,
                  double period_s, std::function<void()> fn);
    // Cancels every instance of `name` owned by `owner`; harmless when none runs.
    void cancel(const Component* owner, const std::string& name);
    void cancelAll(const Component* owner);
    bool isScheduled(const Component* owner, const std::string& name) const;
    std::size_t activeCount() const;

    // Fires every call due at or before now_s, earliest first.
    void advance(double now_s);

    // Hands the calls of the owners `owned` picks over to `other` (a scene
    // switch keeps a surviving element's calls): each keeps its time left,
    // its due time moved by `shift_s` onto the other clock.
    void moveOwnedTo(Scheduler& other, const std::function<bool(const Component*)>& owned, double shift_s);

private:
    struct Entry {
        Component* owner;
        std::string name;
        double due_s;
        double period_s;
        std::function<void()> fn;
        std::uint64_t order;
        bool cancelled;
    };
    void compact();

    std::vector<Entry> entries_;
    std::uint64_t next_order_ = 0;
    bool has_cancelled_ = false;
    int firing_depth_ = 0;
};

}  // namespace clutch
