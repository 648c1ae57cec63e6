#pragma once
// The effect templates that screens copy (a bought row's coin burst, the
// "+1s" of an icon tap) and the screen-wide bursts over the menus.
#include "scene/layout.h"

namespace clutch {

class PlayAnimations;

struct EffectTemplates {
    SceneElement* coin_burst = nullptr;
    SceneElement* time_skip = nullptr;
};
EffectTemplates buildEffectTemplates(const BuildContext& ctx);

struct CanvasEffects {
    SceneElement* coinBlastParticleSystem = nullptr;       // the away popup's payout
    SceneElement* earnedCoinsExplosionParticle = nullptr;  // coins landing in the header
};
// Over the menus: they go on after the popups close. The effects manager
// plays the coins landing in the header.
CanvasEffects buildCanvasEffects(SceneElement& canvas, PlayAnimations& effects);

}  // namespace clutch
