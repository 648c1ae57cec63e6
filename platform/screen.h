#pragma once
// The shape of the device's screen in reference pixels. The width is always
// kScreenWidth (1080); the height follows the device: kScreenHeight (1920) on
// a 9:16 screen, more on taller phones (2337 on 19.5:9). The safe insets are
// the pixels at the top and bottom that the system draws over (a notch, a
// home bar): content that must be seen keeps inside them.
#include <string>

#include "platform/input.h"

namespace clutch {

struct ScreenShape {
    // Screens taller than this (22:9 and up) get bands: a front-end fits
    // the game at this height and centres it.
    static constexpr float kMaxHeight = kScreenWidth * 22.0f / 9.0f;

    float height = kScreenHeight;
    float safe_top = 0.0f;
    float safe_bottom = 0.0f;

    // The shape with every value in range: the height between kScreenHeight
    // and kMaxHeight, each inset between 0 and a quarter of the height. NaN
    // counts as the 9:16 default. `problem`, when given, says what was
    // changed (empty when nothing was).
    ScreenShape checked(std::string* problem = nullptr) const;

    bool operator==(const ScreenShape&) const = default;
};

}  // namespace clutch
