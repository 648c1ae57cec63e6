#pragma once
// A routine: steps separated by waits. Built first, then handed to
// Component::startRoutine, which runs it up to its first wait at once.
//
//   startRoutine(TimedRoutine()
//       .wait(0.05)
//       .then([this] { EarningsSinceAway(false); }));
//
// A wait of 0 s (or waitFrame) lasts until the next frame. The routine ends
// when its owner's element is hidden or removed, or on stop().
#include <functional>
#include <vector>

namespace clutch {

class TimedRoutine {
public:
    TimedRoutine& then(std::function<void()> action);
    TimedRoutine& wait(double seconds);
    TimedRoutine& waitFrame();
    TimedRoutine& waitUntil(std::function<bool()> condition);
    // Runs `body` once per frame, starting now, for as long as it returns true.
    TimedRoutine& eachFrameWhile(std::function<bool()> body);

    void stop() { finished_ = true; }
    bool finished() const { return finished_; }

private:
    friend class Scene;
    enum class Kind { Action, WaitSeconds, WaitFrame, WaitUntil, EachFrame };
    struct Step {
        Kind kind;
        std::function<void()> action;
        std::function<bool()> condition;
        double seconds = 0.0;
    };
    // Runs steps from the current one until a wait holds. `now_s` is scene time.
    void run(double now_s, bool new_frame);
    // Onto another scene's clock: a wait keeps its time left.
    void shiftTime(double shift_s) { resume_at_s_ += shift_s; }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool waiting_ = false;
    double resume_at_s_ = 0.0;
    bool finished_ = false;
};

}  // namespace clutch
