/*
 * Builds the scene a launch starts in and lists the scenes the director can switch between. The
 * visible look hangs under the curtain, which carries DontDestroy, while the loader that is given
 * its bar and labels sits in a separate element. Control passes through the consent panel: its
 * ConsentGiven hook is what calls StartLoading here.
 */
#include "scene/loading_scene.h"

#include "core/startup.h"
#include "platform/camera.h"
#include "platform/hit_test.h"
#include "platform/screen_layout.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "scene/consent.h"
#include "scene/content.h"
#include "scene/layout.h"
#include "scene/main_scene.h"

namespace clutch {

using namespace layout;

namespace {

// Over the main scene's menus while the curtain fades; the consent screen
// over the curtain.
constexpr int kCurtainOrder = 100;
constexpr int kConsentOrder = 101;
constexpr float kBarWidth = 18.0f;

}  // namespace

std::unique_ptr<Scene> buildLoadingScene(const Services& services) {
    // The main scene's build calls this again, but the tables are read only while the localizer
    // has no languages.
    loadTranslations(services);
    auto scene = std::make_unique<Scene>(kLoadingSceneName, services);
    scene->setInputRouter(routeTouches);
    scene->setTextMetrics(readTextMetrics());
    SceneElement& root = scene->root();
    node(node(root, "Cameras"), "LoadCamera").addComponent<Camera>(DrawLayer::Menus, 24.0f);

    // The look that outlives the scene: background, name, bar, percentage.
    SceneElement& curtain = node(root, "LoadingCurtain");
    curtain.addComponent<DontDestroy>();
    curtain.addComponent<LoadingCurtain>();
    SceneElement& background = node(curtain, "background");
    sprite(background, sprites::kUi, sprites::kBackground, {27.0f, 48.0f});
    // To the glass on a phone of any shape, here and over the main scene.
    background.addComponent<ScreenFill>(0.0f, 0.0f, false);
    sprite(node(curtain, "logo", {0.0f, 16.0f, 0.0f}), "consent", 4, {7.5f, 7.5f});
    TextLabel& title = labelNode(curtain, "title_text", {0.0f, 11.0f, 0.0f}, "", 72.0f, kGold);
    SceneElement& track = node(curtain, "loadBarTrack", {0.0f, -15.0f, 0.0f});
    // The track is 0.4 larger than the fill both ways, which leaves a rim of 0.2 on each side.
    sprite(track, "consent", 2, {kBarWidth + 0.4f, 1.3f});
    // Scaled from its left end: the fill sits to the right of its holder.
    SceneElement& bar = node(curtain, "loadBar", {-kBarWidth * 0.5f, -15.0f, 0.0f});
    // The holder is at x = -9 and the fill 9 to its right, so at full scale it spans -9 to 9. With
    // the holder at half scale in x it spans -9 to 0, the left end staying put.
    sprite(node(bar, "fill", {kBarWidth * 0.5f, 0.0f, 0.0f}), "consent", 3, {kBarWidth, 0.9f});
    TextLabel& percent = labelNode(curtain, "perecentLoadingText", {0.0f, -17.4f, 0.0f}, "", 44.0f, kInk);
    TextLabel& failure = labelNode(curtain, "failure_text", {0.0f, -19.6f, 0.0f}, "", 34.0f, kMuted);
    failure.setWrapWidth(24.0f);
    // Called once the curtain's children exist, so that the order reaches them too.
    setDrawOrderDeep(curtain, kCurtainOrder);

    SceneElement& loader = node(root, "LoadScreen");
    auto& load = loader.addComponent<LoadScreen>();
    load.scene_go_to = kMainSceneName;
    load.loadBar = &bar;
    load.perecentLoadingText = &percent;
    load.titleText = &title;
    load.failureText = &failure;

    const ConsentPanel consent = buildConsentPanel(root, "GDPR", {0.0f, -1.75f, 0.0f}, true);
    GDPR& gdpr = *consent.gdpr;
    gdpr.goesOnceGiven = true;
    // Both hooks capture references to objects in this scene's tree, so they must not be called
    // after those are destroyed.
    gdpr.hooks.ConsentGiven = [&load] { load.StartLoading(); };
    SceneElement& panel = *consent.panel;
    gdpr.hooks.HideConsentScreen = [&panel] { panel.setActive(false); };
    setDrawOrderDeep(*consent.panel, kConsentOrder);
    return scene;
}

std::vector<SceneDirector::Entry> applicationScenes() {
    auto loading = [](const Services& s) {
        SceneBuild b;
        // The services are captured by value because the build runs later, when the reference
        // parameter may no longer be valid.
        b.build = [s] { return buildLoadingScene(s); };
        return b;
    };
    return {{kLoadingSceneName, loading}, {kMainSceneName, mainSceneBuild}};
}

}  // namespace clutch
