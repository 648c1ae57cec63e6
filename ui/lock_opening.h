#pragma once
// The opening of a menu lock, played when its AnimationController's
// "playAnimation" turns true: the padlock shakes, then the lock grows and
// fades (with reduced motion it only fades). Whoever opens the lock hides it
// after kOpen_s.
#include "platform/component.h"

namespace clutch {

class AnimationController;
class SpriteView;

class LockOpening : public ComponentBase<LockOpening> {
public:
    static constexpr const char* kIdle = "Locked";
    static constexpr const char* kClip = "Open";
    static constexpr const char* kParameter = "playAnimation";
    static constexpr float kOpen_s = 0.9f;

    // The lock's controller and veil (on its element) and its padlock.
    LockOpening(const AnimationController& controller, SpriteView& veil, SpriteView& padlock)
        : controller_(controller), veil_(veil), padlock_(padlock) {}

    // The idle and opening clips and the switch between them.
    static void addClips(AnimationController& controller);
    void onFrame(float dt_s) override;

private:
    const AnimationController& controller_;
    SpriteView& veil_;
    SpriteView& padlock_;
};

}  // namespace clutch
