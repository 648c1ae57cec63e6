/*
 * Builds a list of steps and plays it. The builder calls append to steps_ and return the routine
 * for chaining; run() then works from next_ until a wait holds or the list ends. waiting_ says
 * that the current step has already begun its wait, which is how a later call tells resuming from
 * starting.
 */
#include "platform/timed_routine.h"

namespace clutch {
namespace {
// Scene time is a sum of frame steps; allow for its rounding.
constexpr double kTimeEpsilon = 1e-7;
}

TimedRoutine& TimedRoutine::then(std::function<void()> action) {
    steps_.push_back({Kind::Action, std::move(action), {}, 0.0});
    return *this;
}
TimedRoutine& TimedRoutine::wait(double seconds) {
    steps_.push_back({Kind::WaitSeconds, {}, {}, seconds});
    return *this;
}
TimedRoutine& TimedRoutine::waitFrame() {
    steps_.push_back({Kind::WaitFrame, {}, {}, 0.0});
    return *this;
}
TimedRoutine& TimedRoutine::waitUntil(std::function<bool()> condition) {
    steps_.push_back({Kind::WaitUntil, {}, std::move(condition), 0.0});
    return *this;
}
TimedRoutine& TimedRoutine::eachFrameWhile(std::function<bool()> body) {
    steps_.push_back({Kind::EachFrame, {}, std::move(body), 0.0});
    return *this;
}

void TimedRoutine::run(double now_s, bool new_frame) {
    while (!finished_) {
        // A routine without steps finishes on its first run.
        if (next_ >= steps_.size()) {
            finished_ = true;
            return;
        }
        Step& step = steps_[next_];
        switch (step.kind) {
            case Kind::Action:
                // Moved on before the call, so next_ already names the following step while the
                // action runs. An action that calls stop() ends the loop at its test.
                ++next_;
                if (step.action) step.action();
                break;
            case Kind::WaitSeconds:
                if (!waiting_) {
                    waiting_ = true;
                    resume_at_s_ = now_s + step.seconds;
                    return;  // never resumes in the frame it started waiting
                }
                // A wait of 0.05 begun at 1.0 ends in the first new frame whose time reaches 1.05,
                // less the rounding allowance.
                if (!new_frame || now_s + kTimeEpsilon < resume_at_s_) return;
                waiting_ = false;
                ++next_;
                new_frame = false;
                break;
            case Kind::WaitFrame:
                if (!waiting_) {
                    waiting_ = true;
                    return;
                }
                if (!new_frame) return;
                waiting_ = false;
                ++next_;
                new_frame = false;
                break;
            case Kind::WaitUntil:
                // Tested on every call, new frame or not. A condition already true, or an empty
                // one, costs no frame.
                if (step.condition && !step.condition()) {
                    waiting_ = true;
                    return;
                }
                waiting_ = false;
                ++next_;
                break;
            case Kind::EachFrame:
                // The first call of the body comes as soon as the step is reached, later ones once
                // per new frame. When it returns false, the next step follows in the same frame.
                if (waiting_ && !new_frame) return;
                if (step.condition && step.condition()) {
                    waiting_ = true;
                    return;
                }
                waiting_ = false;
                ++next_;
                new_frame = false;
                break;
        }
    }
}

}  // namespace clutch
