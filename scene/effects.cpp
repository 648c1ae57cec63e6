#include "scene/effects.h"

#include <fmt/format.h>

#include "income/residual_income_row.h"
#include "scene/sprite_ids.h"
#include "ui/play_animations.h"

namespace clutch {

using namespace layout;

EffectTemplates buildEffectTemplates(const BuildContext& ctx) {
    EffectTemplates t;
    // A burst of coins that fall away, copied at a bought row's button.
    SceneElement& coins = ctx.scene.addTemplate("coin_burst");
    burst(coins, {.count = 14,
                  .duration_s = 0.6f,
                  .lifetime_min_s = 0.6f,
                  .lifetime_max_s = 1.2f,
                  .speed_min = 7.5f,
                  .speed_max = 15.0f,
                  .spread_deg = 120.0f,
                  .gravity = -35.0f,
                  .play_on_show = true});
    coins.setDrawOrder(2);
    for (int i = 0; i < 3; ++i) {
        SceneElement& coin = node(coins, fmt::format("coin{}", i),
                                  {-0.875f + 0.875f * static_cast<float>(i), 0.5f * static_cast<float>(i % 2), 0.0f});
        sprite(coin, sprites::kUi, sprites::kCoin, {1.125f, 1.125f});
        coin.addComponent<MoveCoin>();
        // Over the rows they fall past (the list's clip still holds them).
        coin.setDrawOrder(2);
    }
    t.coin_burst = &coins;

    // "+1s" on a tapped icon's upper half, on a plate of its own: inside the
    // icon it belongs to, clear of the buttons above the first row.
    SceneElement& skip = ctx.scene.addTemplate("time_skip");
    skip.setLocalPosition({0.0f, 0.85f, 0.0f});
    solid(skip, {2.9f, 1.15f}, Color::fromBytes(18, 20, 43, 230)).setCornerRadius(0.35f);
    labelNode(skip, "time_skip_text", {0.0f, 0.0f, 0.0f}, "<sprite=\"ui\" index=7>+1s", 36.0f, kMint);
    t.time_skip = &skip;
    return t;
}

CanvasEffects buildCanvasEffects(SceneElement& canvas, PlayAnimations& effects) {
    CanvasEffects e;
    SceneElement& coin_blast = node(canvas, "coinBlastParticleSystem", {0.0f, 1.75f, 0.0f});
    burst(coin_blast, {.count = 40, .speed_min = 10.0f, .speed_max = 22.5f, .spread_deg = 360.0f, .gravity = -30.0f});
    SceneElement& header_coins = node(canvas, "earnedCoinsExplosionParticle", {-8.5f, 21.875f, 0.0f});
    header_coins.addComponent<ScreenAnchor>(ScreenAnchor::Edge::Top, 2.125f);  // where the header is
    effects.earnedCoinsExplosionParticle = &burst(header_coins, {.count = 20, .spread_deg = 360.0f});
    coin_blast.setDrawOrder(10);
    header_coins.setDrawOrder(10);
    e.coinBlastParticleSystem = &coin_blast;
    e.earnedCoinsExplosionParticle = &header_coins;
    return e;
}

}  // namespace clutch
