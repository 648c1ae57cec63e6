#pragma once
// Small looks of the arena's copies: a copy that rises, grows and fades each
// time it is shown (ring, coin value, time texts), and an element that spins
// once whenever its animation controller plays the spin clip.
#include "platform/component.h"
#include "platform/math.h"

namespace clutch {

class AnimationController;

class ShowThenFade : public ComponentBase<ShowThenFade> {
public:
    float duration_s = 0.6f;
    float rise = 0.0f;          // world units up over the duration
    float scale_from = 1.0f;    // times the resting scale
    float scale_to = 1.0f;
    float fade_delay_s = 0.0f;  // full opacity this long before fading

    void onShown() override;
};

// Turns the element once about z while its controller plays `clip`
// (the columns' "Rotate360").
class SpinWhilePlaying : public ComponentBase<SpinWhilePlaying> {
public:
    static constexpr const char* kClip = "Rotate360";
    static constexpr const char* kIdle = "Idle";
    static constexpr float kClipLength_s = 0.6f;

    // Adds the idle and spin clips and the trigger that starts the spin.
    static void addClips(AnimationController& controller);
    void onFrame(float dt_s) override;
};

}  // namespace clutch
