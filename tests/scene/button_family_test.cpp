// One family of buttons on every screen of the real scenes: no button is a
// flat square (an opaque fill with square corners) beside the bevelled ones.
// A translucent veil that takes taps (a locked card's) is an overlay, not a
// button look.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/element_path.h"
#include "platform/headless_host.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "platform/sprite_view.h"
#include "platform/touch_button.h"
#include "scene/loading_scene.h"
#include "tests/scene/every_scene.h"

namespace clutch {
namespace {

TEST(ButtonFamily, NoButtonOfAnySceneIsAFlatSquare) {
    testing_scenes::forEveryScene([](const std::string& name, Scene& scene) {
        std::vector<std::string> flat;
        int buttons = 0;
        std::function<void(const SceneElement&)> walk = [&](const SceneElement& e) {
            if (e.getComponent<TouchButton>()) {
                ++buttons;
                const auto* art = e.getComponent<SpriteView>();
                if (art && art->isSolid() && art->cornerRadius() <= 0.0f && art->color().a >= 1.0f) flat.push_back(fullPathOf(e));
            }
            for (std::size_t i = 0; i < e.childCount(); ++i) walk(*e.child(i));
        };
        walk(scene.root());
        EXPECT_GT(buttons, 0) << name;
        EXPECT_EQ(flat, std::vector<std::string>{}) << name;
    });
}

}  // namespace
}  // namespace clutch
