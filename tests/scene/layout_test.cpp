// Binding a component to the children the design names: found, or the
// scene does not build, with the whole path in the message.
#include <gtest/gtest.h>

#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "scene/content.h"
#include "scene/layout.h"

namespace clutch {
namespace {

TEST(Binding, ANamedChildIsFoundOrStopsTheBuildNamingItsPath) {
    Scene scene("t", Services{});
    SceneElement& card = scene.root().addChild("card");
    SpriteView& border = card.addChild("PlayerAssets").addChild("PlayerBorder").addComponent<SpriteView>();
    EXPECT_EQ(&layout::childAt(card, "PlayerAssets"), card.child(0));
    EXPECT_EQ(&layout::componentAt<SpriteView>(card, "PlayerAssets/PlayerBorder"), &border);

    const struct {
        const char* path;
        bool label;  // ask for a TextLabel instead of the element
        const char* message;
    } cases[] = {
        {"PlayerAssets/Missing", false, "scene: no element root/card/PlayerAssets/Missing"},
        {"Missing/PlayerBorder", false, "scene: no element root/card/Missing/PlayerBorder"},
        {"PlayerAssets/PlayerBorder", true, "scene: root/card/PlayerAssets/PlayerBorder has no TextLabel"},
    };
    for (const auto& c : cases) {
        try {
            if (c.label) {
                layout::componentAt<TextLabel>(card, c.path);
            } else {
                layout::childAt(card, c.path);
            }
            ADD_FAILURE() << c.path;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace clutch
