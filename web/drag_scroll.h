#pragma once
// Lets a finger drag the scrolled lists. Touches that begin over a list go
// to its ScrollArea as well as to the buttons; once a finger has moved far
// enough to be a drag, its button press is cancelled so a scroll never buys.
#include <map>
#include <vector>

#include "platform/input.h"

namespace clutch {

class Scene;
class ScrollArea;
class SceneElement;

class DragScroll {
public:
    // Reference pixels a finger moves before it counts as a drag.
    static constexpr float kDragThreshold_px = 24.0f;

    // Feeds this frame's touches to the lists under them and returns the
    // touches the buttons should still see.
    std::vector<Touch> route(Scene& scene, const std::vector<Touch>& touches);
    // Scrolls the list at a screen point by `dy` screen pixels (down positive).
    void wheel(Scene& scene, Vec2 screen, float dy);
    void clear() { fingers_.clear(); }

private:
    struct Finger {
        SceneElement* element = nullptr;  // the one holding the ScrollArea
        Vec2 start{};
        bool dragging = false;
    };
    std::map<int, Finger> fingers_;
};

}  // namespace clutch
