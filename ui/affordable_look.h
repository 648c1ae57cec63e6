#pragma once
// What a buy button looks like for a purchase that can be made or not, told
// by more than opacity: the art's alpha still follows each button's rule,
// and a button that cannot buy is also drawn on the disabled art, its texts
// muted and a lock at its corner; one that can shows its own art and colours.
// Every buy button's builder gives it one, and the button's component tells
// it with its own rule (the look is bound when the scene is built).
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace clutch {

class SpriteView;
class TextLabel;

class AffordableLook : public ComponentBase<AffordableLook> {
public:
    SpriteView* art = nullptr;
    std::string enabledSet;
    int enabledId = 0;
    std::string disabledSet;
    int disabledId = 0;
    SceneElement* lock = nullptr;
    // The button's texts and the colours they have while it can buy.
    std::vector<TextLabel*> texts;
    std::vector<Color> enabledColors;
    Color disabledTextColor = Color::fromBytes(168, 174, 214);

    // The art at `alpha` (white, so the picture keeps its colours), and the
    // enabled or disabled look.
    void Show(bool affordable, int alpha);
    bool showsAffordable() const { return affordable_; }

private:
    bool affordable_ = true;
};

}  // namespace clutch
