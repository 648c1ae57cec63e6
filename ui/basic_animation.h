#pragma once
// Small tweens that components add to their own element when they need one:
// the popup bounce, alert slides and jump, the icon pulse and sprite fades.
// Routines run on this component's element, so a bounce finishes only while
// that element stays shown. With the scene's reduced motion on, a popup
// stands at its size when its delay is over, alerts do not hop and icons do
// not pulse; nothing waits longer or shorter for it.
#include <cstdint>
#include <unordered_map>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/tween.h"

namespace clutch {

class SpriteView;

class BasicAnimation : public ComponentBase<BasicAnimation> {
public:
    float alertMoveYTime1 = 1.0f;
    float alertMoveYTime2 = 0.3f;
    float total_alert_show_time = 1.3f;

    void onCreated() override { total_alert_show_time = alertMoveYTime1 + alertMoveYTime2; }

    // Scale to zero now; after the delay, back to its resting scale over
    // 0.4 s. The resting scale is the one it has now, unless a bounce of it
    // is still under way: then that bounce's, which this one replaces.
    void SetPopupActiveBounce(SceneElement& tempObj, float delayFloat);
    void ShowAlertAnimation(SceneElement& alert);
    void HideAlertAnimation(SceneElement& alert);
    void AlertJumpAnimation(SceneElement& alert);
    // Pulses the icon to 1.15 times its resting scale and back, 0.1 s each way.
    TweenId IconPlayAnimation(SceneElement& icon, Vec3 iconScale);
    // Fades the sprite's opacity to 1 (fadeIn) or 0, keeping its colour.
    TweenId FadeColor(SpriteView& spriteRenderTemp, bool fadeIn, float durationOfFade);

private:
    // A bounce under way: waiting for its delay (no tween yet) or growing.
    struct Bounce {
        Vec3 resting;
        std::uint64_t id = 0;
        TweenId tween = 0;
    };
    std::unordered_map<const SceneElement*, Bounce> bounces_;
    std::uint64_t next_bounce_ = 0;
};

}  // namespace clutch
