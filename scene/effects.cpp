#include "scene/effects.h"

#include <fmt/format.h>

#include "income/residual_income_row.h"
#include "platform/particle_effect.h"
#include "scene/sprite_ids.h"
#include "ui/play_animations.h"

namespace clutch {

using namespace layout;

EffectTemplates buildEffectTemplates(const BuildContext& ctx) {
    EffectTemplates t;
    // A burst of coins that fall away, copied at a bought row's button.
    SceneElement& burst = ctx.scene.addTemplate("coin_burst");
    auto& particles = burst.addComponent<ParticleEffect>();
    particles.burst_count = 14;
    particles.emission_rate = 0.0f;
    particles.duration_s = 0.6f;
    particles.lifetime_min_s = 0.6f;
    particles.lifetime_max_s = 1.2f;
    particles.speed_min = 7.5f;
    particles.speed_max = 15.0f;
    particles.spread_deg = 120.0f;
    particles.gravity = -35.0f;
    particles.play_on_show = true;
    burst.setDrawOrder(2);
    for (int i = 0; i < 3; ++i) {
        SceneElement& coin = node(burst, fmt::format("coin{}", i),
                                  {-0.875f + 0.875f * static_cast<float>(i), 0.5f * static_cast<float>(i % 2), 0.0f});
        sprite(coin, sprites::kUi, sprites::kCoin, {1.125f, 1.125f});
        coin.addComponent<MoveCoin>();
        // Over the rows they fall past (the list's clip still holds them).
        coin.setDrawOrder(2);
    }
    t.coin_burst = &burst;

    // "+1s" rising from a tapped icon.
    SceneElement& skip = ctx.scene.addTemplate("time_skip");
    skip.setLocalPosition({0.0f, 2.25f, 0.0f});
    label(skip, "<sprite=\"ui\" index=7>+1s", 36.0f, kMint);
    t.time_skip = &skip;
    return t;
}

CanvasEffects buildCanvasEffects(SceneElement& canvas, PlayAnimations& effects) {
    CanvasEffects e;
    SceneElement& coin_blast = node(canvas, "coinBlastParticleSystem", {0.0f, 1.75f, 0.0f});
    auto& blast = coin_blast.addComponent<ParticleEffect>();
    blast.burst_count = 40;
    blast.emission_rate = 0.0f;
    blast.speed_min = 10.0f;
    blast.speed_max = 22.5f;
    blast.spread_deg = 360.0f;
    blast.gravity = -30.0f;
    SceneElement& header_coins = node(canvas, "earnedCoinsExplosionParticle", {-8.5f, 21.875f, 0.0f});
    header_coins.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Top, 2.125f);  // where the header is
    auto& header_burst = header_coins.addComponent<ParticleEffect>();
    header_burst.burst_count = 20;
    header_burst.emission_rate = 0.0f;
    header_burst.spread_deg = 360.0f;
    coin_blast.setDrawOrder(10);
    header_coins.setDrawOrder(10);
    e.coinBlastParticleSystem = &coin_blast;
    e.earnedCoinsExplosionParticle = &header_coins;
    effects.earnedCoinsExplosionParticle = &header_coins;
    return e;
}

}  // namespace clutch
