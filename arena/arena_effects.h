#pragma once
// Small looks of the arena's copies: a copy that rises, grows and fades each
// time it is shown (ring, coin value, time texts), and an element that spins
// once whenever its animation controller plays the spin clip.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/tween.h"

namespace clutch {

class AnimationController;
class SpriteView;
class TextLabel;

class ShowThenFade : public CopyableComponent<ShowThenFade> {
public:
    float duration_s = 0.6f;
    float rise = 0.0f;          // world units up over the duration
    float scale_from = 1.0f;    // times the resting scale
    float scale_to = 1.0f;
    float fade_delay_s = 0.0f;  // full opacity this long before fading

    ShowThenFade() = default;
    // A copy takes the settings, not what its original last played.
    ShowThenFade(const ShowThenFade& o)
        : CopyableComponent(o),
          duration_s(o.duration_s),
          rise(o.rise),
          scale_from(o.scale_from),
          scale_to(o.scale_to),
          fade_delay_s(o.fade_delay_s) {}

    void onShown() override;
    // Stops what the last showing still plays and puts back the scale,
    // height and colours it started from: a copy kept to be shown again
    // then plays as a new copy would.
    void rewind();

private:
    struct Look {
        SpriteView* sprite = nullptr;
        TextLabel* label = nullptr;
    };
    struct Faded {
        SpriteView* sprite;
        TextLabel* label;
        Color rest;
    };
    // The element's own sprite and label, looked up again only when a
    // component has joined it (none ever leaves).
    Look ownLook();
    Look own_{};
    std::size_t own_components_ = 0;
    bool own_known_ = false;
    std::vector<TweenId> tweens_;
    std::vector<Faded> faded_;
    Vec3 rest_scale_{};
    Vec3 rest_position_{};
    bool played_ = false;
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

private:
    // Looked up once found: a component stays on its element for good.
    const AnimationController* controller_ = nullptr;
};

}  // namespace clutch
