#pragma once
// The effect templates that screens copy (a bought row's coin burst, the
// "+1s" of an icon tap) and the screen-wide bursts over the menus.
#include "scene/layout.h"

namespace clutch {

struct EffectTemplates {
    SceneElement* coin_burst = nullptr;
    SceneElement* time_skip = nullptr;
};
EffectTemplates buildEffectTemplates(const BuildContext& ctx);

struct CanvasEffects {
    SceneElement* coinBlastParticleSystem = nullptr;       // the away popup's payout
    SceneElement* earnedCoinsExplosionParticle = nullptr;  // coins landing in the header
};
// Over the menus: they go on after the popups close.
CanvasEffects buildCanvasEffects(SceneElement& canvas);

}  // namespace clutch
