/*
 * Forces a screen shape into its allowed ranges and can describe the change in words.
 */
#include "platform/screen.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace clutch {
namespace {

float within(float v, float low, float high, float fallback) {
    // Tested first because clamp's comparisons are all false for NaN and would let it through.
    if (std::isnan(v)) return fallback;
    return std::clamp(v, low, high);
}

}  // namespace

ScreenShape ScreenShape::checked(std::string* problem) const {
    ScreenShape s;
    s.height = within(height, kScreenHeight, kMaxHeight, kScreenHeight);
    // Taken from the corrected height, not the given one: 1920 allows insets up to 480.
    const float inset_limit = s.height * 0.25f;
    s.safe_top = within(safe_top, 0.0f, inset_limit, 0.0f);
    s.safe_bottom = within(safe_bottom, 0.0f, inset_limit, 0.0f);
    if (problem) {
        problem->clear();
        // NaN differs from everything, so a replaced NaN is reported too.
        if (!(s == *this))
            *problem = fmt::format("screen {} x {} (safe insets {}, {}) taken as {} x {} (insets {}, {})", kScreenWidth,
                                   height, safe_top, safe_bottom, kScreenWidth, s.height, s.safe_top, s.safe_bottom);
    }
    return s;
}

}  // namespace clutch
