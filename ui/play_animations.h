#pragma once
// Screen-wide effects: coin and gem bursts and floating number texts.
#include "platform/single_instance.h"

namespace clutch {

class ParticleEffect;

class PlayAnimations : public SingleInstance<PlayAnimations> {
public:
    static PlayAnimations& PA(const Scene& scene) { return In(scene); }

    SceneElement* gemTotalAmtHeader = nullptr;
    // The floating texts' templates, copied as they play.
    SceneElement* timeDecreaseAnimation = nullptr;
    SceneElement* timeRemainingTextAnimation = nullptr;
    // The bursts, bound by the screens that hold them.
    ParticleEffect* gemSparkExplosion = nullptr;
    ParticleEffect* gemsSpentParticle = nullptr;
    ParticleEffect* earnedCoinsExplosionParticle = nullptr;

    void onCreated() override;

    // A rising "-30" (or "30") copied from its template; gone after 1 s.
    void TimeReduceMoveUpAndFadeOut(int textNum, bool isNegative);
    void TimeRemainingCountDownBattleArena(int time);
    void GemsEarned(SceneElement& gemObj, int amtOfGems, float durationTime);
    void CoinsPurchased();
    void GemsSpentParticleEffect(SceneElement& pos, int amtOfGems);
};

}  // namespace clutch
