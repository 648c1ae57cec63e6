/*
 * Clones the template beside a button and sets the copy's removal at once, so a caller need not
 * keep the result.
 */
#include "ui/coin_burst.h"

#include "platform/scene_element.h"

namespace clutch {

SceneElement* throwCoinBurst(const SceneElement& burst_template, SceneElement& button, std::optional<int> draw_order) {
    SceneElement* parent = button.parent();
    if (!parent) return nullptr;
    SceneElement& burst = burst_template.clone(parent);
    const Vec3 at = button.localPosition();
    // The copy shares the button's parent, so local x and y carry over unconverted.
    burst.setLocalPosition({at.x, at.y, coin_burst::kDepth});
    burst.setLayer(button.layer());
    if (draw_order) burst.setDrawOrder(*draw_order);
    burst.setActive(true);
    burst.removeAfter(coin_burst::kLifetime_s);
    return &burst;
}

}  // namespace clutch
