#pragma once
// A progress bar's model: a fill fraction and the way it grows. The renderer
// draws fillArea() of the bar's rectangle.
#include "platform/component.h"
#include "platform/math.h"

namespace clutch {

enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A region of the bar in its own unit square: (0,0) bottom left, (1,1) top right.
struct UnitRect {
    Vec2 min{};
    Vec2 max{1.0f, 1.0f};
    friend bool operator==(const UnitRect&, const UnitRect&) = default;
};

class ProgressBar : public CopyableComponent<ProgressBar> {
public:
    ProgressBar() = default;
    explicit ProgressBar(float value, FillDirection direction = FillDirection::LeftToRight) : direction_(direction) {
        setValue(value);
    }

    // Clamped to 0..1; NaN reads as 0 (an empty bar beats a broken one).
    void setValue(float value);
    float value() const { return value_; }
    // The drawn fraction; the same number, named for the renderer.
    float fill() const { return value_; }

    void setDirection(FillDirection direction) { direction_ = direction; }
    FillDirection direction() const { return direction_; }
    UnitRect fillArea() const;

    // What the renderer fills fillArea() with.
    Color fill_color = Color::fromBytes(255, 200, 61);

private:
    float value_ = 0.0f;
    FillDirection direction_ = FillDirection::LeftToRight;
};

}  // namespace clutch
