// A buy button that cannot buy looks disabled by more than its opacity, and
// gets its own look back as soon as the money is there.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "platform/element_path.h"
#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "scene/main_scene.h"
#include "scene/layout.h"
#include "scene/sprite_ids.h"
#include "ui/affordable_look.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

// A path has to match exactly one element. A second match fails the test and prints the path, and
// the first match is still returned so the caller can go on.
SceneElement& one(Scene& scene, const std::string& path) {
    const auto found = findByPath(scene, path);
    EXPECT_EQ(found.size(), 1u) << path;
    return *found.front();
}

// Plain copies of what the button shows at one moment, so a later refresh cannot change a reading
// already taken.
struct Look {
    int art_id;
    int alpha;
    bool lock;
    Color text;
};

// The lock is read by its own active flag, whatever its parents are, and the colour comes from the
// last of the look's texts.
Look lookOf(Scene& scene, const std::string& path) {
    SceneElement& b = one(scene, path);
    const auto* art = b.getComponent<SpriteView>();
    const auto* look = b.getComponent<AffordableLook>();
    EXPECT_NE(look, nullptr) << path;
    return {art->spriteId(), art->alphaByte(), look->lock->activeSelf(), look->texts.back()->color()};
}

TEST(AffordableLook, BuyButtonsTellAPurchaseThatCannotBeMadeByArtTextAndLock) {
    auto store = std::make_unique<MemoryPrefStore>();
    keys::SessionCount.set(*store, 1);
    keys::FirstTimePlayer.set(*store, 1);
    keys::LastMenuSelected.set(*store, 2);
    keys::Earnings.set(*store, 50.0f);
    // The store moves into the host here, so the saved game has to be filled before this line.
    // Launch then starts with 50 in earnings, below the price of both buttons.
    HeadlessHost host(HeadlessHost::Config{}, std::move(store), buildMainScene);
    host.launch();
    host.frames(3);
    Scene& scene = *host.scene();
    PopupsControl::PC(scene).TurnOnPopupGeneralStore();
    host.frames(3);

    // Row0 costs $100, the first upgrade and the prestige more than $50.
    const char* const buttons[] = {"Row0/buy_button", "PrestigeBtn"};
    for (const char* path : buttons) {
        SCOPED_TRACE(path);
        const Look poor = lookOf(scene, path);
        EXPECT_EQ(poor.art_id, sprites::kButtonDisabled);
        EXPECT_LT(poor.alpha, 200) << "the rule's dimmed alpha stays";
        EXPECT_TRUE(poor.lock);
        EXPECT_EQ(poor.text, layout::kMuted);
    }
    // Ten million on top of the 50 covers both prices, so the same two buttons must now change in
    // all four values.
    GameManager::GM(scene).AddOrSubtractToEarnings(1.0e7f);
    host.wait(1.1);  // the next refresh of each
    for (const char* path : buttons) {
        SCOPED_TRACE(path);
        const Look rich = lookOf(scene, path);
        EXPECT_EQ(rich.art_id, sprites::kBuyButton);
        EXPECT_EQ(rich.alpha, 255);
        EXPECT_FALSE(rich.lock);
        EXPECT_EQ(rich.text, layout::kOnYellow);
    }
}

}  // namespace
}  // namespace clutch
