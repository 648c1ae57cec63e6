#pragma once
// The number notation picker: an amount written in the player's notation
// between two arrows; each arrow moves to the next notation (wrapping
// around), which is saved and rewrites every money text of the game.
#include "core/number_text.h"
#include "platform/component.h"

namespace clutch {

class TextLabel;
class TouchButton;

class ChangeNotationBtn : public ComponentBase<ChangeNotationBtn> {
public:
    // What the picker writes: large enough to show each notation's shape
    // ("$12.30 B", "$1.23E10", "$12.3E9").
    static constexpr float kSampleAmount = 1.23e10f;

    TouchButton* uiItemArrowLeft = nullptr;
    TouchButton* uiItemArrowRight = nullptr;
    TextLabel* sampleText = nullptr;

    void onCreated() override;
    void onNumberNotationChanged() override { ShowSample(); }

    // Next and previous, wrapping around.
    void OnClickRightArrow() { step(1); }
    void OnClickLeftArrow() { step(-1); }

private:
    void step(int by);
    void ShowSample();
    bool wired_ = false;
};

}  // namespace clutch
