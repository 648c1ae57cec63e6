#pragma once
// Input of the current frame. A front-end (or the headless host) fills it
// before each frame; the scene routes touches to buttons and clears it after.
#include <vector>

#include "platform/math.h"

namespace clutch {

// Screen coordinates are pixels of the reference screen, 1080 x 1920, origin
// at the top left, y down: front-ends convert their own pixels to these.
constexpr float kScreenWidth = 1080.0f;
constexpr float kScreenHeight = 1920.0f;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 screen{};
    TouchPhase phase = TouchPhase::Began;
};

struct InputState {
    std::vector<Touch> touches;   // this frame's touches
    bool back_pressed = false;    // the back key went down this frame
    bool primary_released = false;  // the primary pointer was lifted this frame
    Vec2 primary_position{};

    void clearFrame() {
        touches.clear();
        back_pressed = false;
        primary_released = false;
    }
    bool anyLifted() const {
        for (const Touch& t : touches)
            if (t.phase == TouchPhase::Ended) return true;
        return false;
    }
};

}  // namespace clutch
