/*
 * Clamps the bar's value to 0..1 and turns it into a filled rectangle of the unit square: 0.25
 * growing right to left covers x from 0.75 to 1 at full height.
 */
#include "platform/progress_bar.h"

#include <cmath>

namespace clutch {

void ProgressBar::setValue(float value) {
    value_ = std::isnan(value) ? 0.0f : (value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value));
}

UnitRect ProgressBar::fillArea() const {
    const float f = value_;
    switch (direction_) {
        case FillDirection::LeftToRight: return {{0.0f, 0.0f}, {f, 1.0f}};
        case FillDirection::RightToLeft: return {{1.0f - f, 0.0f}, {1.0f, 1.0f}};
        case FillDirection::BottomToTop: return {{0.0f, 0.0f}, {1.0f, f}};
        case FillDirection::TopToBottom: return {{0.0f, 1.0f - f}, {1.0f, 1.0f}};
    }
    return {};
}

}  // namespace clutch
