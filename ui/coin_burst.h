#pragma once
// The burst of coins a purchase throws from its buy button: a copy of the
// scene's coin burst template beside the button, gone once its coins have
// fallen away.
#include <optional>

namespace clutch {

class SceneElement;

namespace coin_burst {
constexpr double kLifetime_s = 2.4;
// In front of the row it is thrown over.
constexpr float kDepth = 15.0f;
// Over everything of the store popup.
constexpr int kOverPopup = 70;
}  // namespace coin_burst

// A copy of `burst_template` under the button's parent, at its place and
// on its layer; drawn at `draw_order` when given, else at the template's.
// Null for a button that has no parent.
SceneElement* throwCoinBurst(const SceneElement& burst_template, SceneElement& button,
                             std::optional<int> draw_order = std::nullopt);

}  // namespace clutch
