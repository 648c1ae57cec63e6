#pragma once
// The reduced-motion switch: shows whether effects are toned down now (the
// device's wish until the player chooses), and a tap saves the other choice
// in "ReduceMotion" and applies it at once.
#include "platform/component.h"

namespace clutch {

class SpriteView;
class TouchButton;

class ReducedMotionSwitch : public ComponentBase<ReducedMotionSwitch> {
public:
    TouchButton* uiItem = nullptr;
    SpriteView* switchSprite = nullptr;
    int onSpriteId = 0;
    int offSpriteId = 0;

    void onFirstFrame() override;
    void onShown() override { Show(); }

    void OnClick();
    void Show();
};

}  // namespace clutch
