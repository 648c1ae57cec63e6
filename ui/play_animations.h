#pragma once
// Screen-wide effects: coin and gem bursts and floating number texts.
#include "platform/single_instance.h"

namespace clutch {

class PlayAnimations : public SingleInstance<PlayAnimations> {
public:
    static PlayAnimations& PA(const Scene& scene) { return In(scene); }

    SceneElement* gemTotalAmtHeader = nullptr;
    SceneElement* timeDecreaseAnimation = nullptr;
    SceneElement* timeRemainingTextAnimation = nullptr;
    SceneElement* gemSparkExplosion = nullptr;
    SceneElement* gemsSpentParticle = nullptr;
    SceneElement* earnedCoinsExplosionParticle = nullptr;

    void onCreated() override;

    // A rising "-30" (or "30") copied from its template; gone after 1 s.
    void TimeReduceMoveUpAndFadeOut(int textNum, bool isNegative);
    void TimeRemainingCountDownBattleArena(int time);
    void GemsEarned(SceneElement& gemObj, int amtOfGems, float durationTime);
    void CoinsPurchased();
    void GemsSpentParticleEffect(SceneElement& pos, int amtOfGems);
};

}  // namespace clutch
