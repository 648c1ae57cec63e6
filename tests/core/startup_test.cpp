// The loading scene: the consent screen, the loader's percentage and bar,
// the switch to the main scene with the curtain that outlives it, a load
// that fails, and the pages the links open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save_keys.h"
#include "core/startup.h"
#include "platform/element_path.h"
#include "platform/headless_host.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/content.h"
#include "scene/loading_scene.h"
#include "scene/main_scene.h"

namespace clutch {
namespace {

// A page needs the http or https scheme, in either case of letters, and a host; a port, a query
// and a fragment are allowed. A user part before the host, a space, a quote or a line break makes
// the address unacceptable, and so does an empty text.
TEST(WebPageAddress, OnlyHttpAndHttpsPagesWithAHost) {
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://clutchclub.example.org/privacy", true},
        {"http://clutchclub.example.org/terms?lang=en#top", true},
        {"HTTPS://Example.org", true},
        {"https://example.org:8443/x", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan/#Intent;end", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@evil.example/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\"onload", false},
        {"https://example.org/\n", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isWebPageAddress(c.url), c.ok) << c.url;
}

class Startup : public ::testing::Test {
protected:
    // Runs before each test but launches nothing, so a test can still change the settings or the
    // save first. The log is shared by the whole program and is cleared of what earlier tests
    // wrote.
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // Both pages start with an acceptable address, so both links are shown unless a test sets
        // something else.
        host_.settings().privacy_policy_url = "https://pages.example.org/privacy";
        host_.settings().terms_of_use_url = "https://pages.example.org/terms";
    }
    // Searches the scene that is current at the time of the call, so the same path can be used
    // before and after the switch to the main scene. None or several matches throw, which fails
    // the test with the path in the message and keeps it from acting on the wrong element.
    SceneElement& at(const std::string& path) {
        auto found = findByPath(*host_.scene(), path);
        if (found.size() != 1u) throw std::runtime_error("no single element at " + path);
        return *found.front();
    }
    // Sends the three events of a finger tap in their order straight to the button, without a
    // position on the screen.
    void tap(const std::string& path) {
        TouchButton& b = *at(path).getComponent<TouchButton>();
        b.press();
        b.release();
        b.click();
    }
    std::string text(const std::string& path) { return at(path).getComponent<TextLabel>()->text(); }
    int agreeSprite() { return at("agreeButton").getComponent<SpriteView>()->spriteId(); }
    bool ticked() { return at("GDPR/checkBox/checkMark").activeSelf(); }
    std::string sceneName() { return host_.scene()->name(); }
    PrefStore& prefs() { return *host_.prefs(); }

    // Declared before host_ because members are built in the order of their declaration and host_
    // is constructed from it.
    HeadlessHost::Catalogue catalogue_ = applicationScenes();
    HeadlessHost host_{HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), catalogue_};
};

TEST_F(Startup, TheFirstLaunchWaitsAtZeroForConsentAndAgreeNeedsTheTick) {
    host_.launch();
    host_.frame();
    EXPECT_EQ(sceneName(), "loading");
    EXPECT_EQ(text("perecentLoadingText"), "0%");
    EXPECT_EQ(at("loadBar").localScale().x, 0.0f);
    EXPECT_TRUE(at("GDPR").activeInHierarchy());
    EXPECT_EQ(agreeSprite(), GDPR::kAgreeWaitingSprite);

    // Agree without the tick: nothing, however long one waits.
    tap("agreeButton");
    // Two seconds without consent must not move the load on, which rules out a consent that is
    // merely delayed.
    host_.wait(2.0);
    EXPECT_FALSE(prefs().hasKey("GDPRComplete"));
    EXPECT_EQ(sceneName(), "loading");
    EXPECT_EQ(text("perecentLoadingText"), "0%");
    // Ticking twice leaves the box empty and the button waiting.
    const struct {
        bool ticked;
        int sprite;
    } looks[] = {{true, GDPR::kAgreeReadySprite}, {false, GDPR::kAgreeWaitingSprite}};
    // The first tap ticks the box and the second clears it, so the Agree tap after the loop again
    // meets an empty box, this time one that had been ticked before.
    for (const auto& look : looks) {
        tap("checkBox");
        EXPECT_EQ(ticked(), look.ticked);
        EXPECT_EQ(agreeSprite(), look.sprite);
    }
    tap("agreeButton");
    host_.frame();
    EXPECT_FALSE(prefs().hasKey("GDPRComplete"));
    EXPECT_EQ(sceneName(), "loading");
}

// Agree without the tick says why nothing happens, on the button, for a
// moment; ticking the box puts the button's words back at once.
TEST_F(Startup, AgreeWithoutTheTickSaysToTickTheBoxFirst) {
    host_.launch();
    host_.frame();
    EXPECT_EQ(text("agreeButton/label_text"), "Agree and play");
    tap("agreeButton");
    EXPECT_EQ(text("agreeButton/label_text"), "Tick the box first");
    // Waits a tenth of a second past the hint's time, so the check does not fall on the very frame
    // where the words change back.
    host_.wait(GDPR::kTickHint_s + 0.1);
    EXPECT_EQ(text("agreeButton/label_text"), "Agree and play");
    // Brings the hint up again, so that the tick has something to clear. No time passes before the
    // next check, which shows that the tick restores the words and not the end of the hint.
    tap("agreeButton");
    tap("checkBox");
    EXPECT_EQ(text("agreeButton/label_text"), "Agree and play");
    EXPECT_FALSE(prefs().hasKey("GDPRComplete"));
}

// A page with no address, or one no browser should open, shows no link
// that would do nothing when tapped.
TEST_F(Startup, OnlyThePagesWithAnAddressShowALink) {
    // Set before the launch, so the first frame already has to decide which links to show.
    host_.settings().privacy_policy_url = "";
    host_.settings().terms_of_use_url = "javascript:alert(1)";
    host_.launch();
    host_.frame();
    EXPECT_FALSE(at("privacyPolicyBtn").activeSelf());
    EXPECT_FALSE(at("eulaBtn").activeSelf());
    // The new address is looked at in a fresh launch. Only the terms link comes back, because the
    // privacy address is still empty.
    host_.kill();
    host_.settings().terms_of_use_url = "https://pages.example.org/terms";
    host_.launch();
    host_.frame();
    EXPECT_FALSE(at("privacyPolicyBtn").activeSelf());
    EXPECT_TRUE(at("eulaBtn").activeSelf());
}

// Follows one load from the tap on Agree to the end of the curtain. The frames are counted one by
// one, so a stage added to the load or a changed share of the percentage changes the expected
// list.
TEST_F(Startup, TickThenAgreeSavesConsentAndThePercentageFollowsTheLoadToTheMainScene) {
    host_.launch();
    host_.frame();
    tap("checkBox");
    tap("agreeButton");
    // Checked before another frame runs: consent is saved within the tap itself, so a game closed
    // right afterwards would not ask again.
    EXPECT_EQ(keys::GDPRComplete.get(prefs()), 1);
    EXPECT_FALSE(at("GDPR").activeInHierarchy());
    // One frame's wait, then the content (one stage), then the build.
    std::vector<std::string> seen;
    // The limit of ten readings ends the loop if the load hangs. The scene is checked again after
    // the frame, because that frame may have switched scenes and the text is recorded for the
    // loading scene only.
    while (sceneName() == "loading" && seen.size() < 10) {
        host_.frame();
        if (sceneName() == "loading") seen.push_back(text("perecentLoadingText"));
    }
    // 100% is missing from the list because the frame that reaches it also switches the scene; it
    // is read from the curtain below.
    EXPECT_EQ(seen, (std::vector<std::string>{"0%", "45%"}));
    ASSERT_EQ(sceneName(), "main");
    // The last loading frame showed 100% with the bar heading for full; the
    // curtain carries both over and fades them out.
    SceneElement& curtain = at("LoadingCurtain");
    EXPECT_EQ(text("LoadingCurtain/perecentLoadingText"), "100%");
    EXPECT_TRUE(curtain.getComponent<LoadingCurtain>()->isFading());
    host_.wait(0.2);
    // The path still resolves after 0.2 seconds, so the curtain is still there while the bar
    // finishes. The bar began its tween in the loading scene and has to go on in the main one.
    EXPECT_NEAR(at("LoadingCurtain/loadBar").localScale().x, 1.0f, 1e-4) << "the bar's tween went on";
    // Together with the 0.2 seconds above this is longer than the fade, so the curtain must have
    // removed itself. The next line uses findAll because at() would throw on an element that is
    // gone.
    host_.wait(LoadingCurtain::kFade_s);
    EXPECT_TRUE(host_.scene()->findAll("LoadingCurtain").empty());
}

TEST_F(Startup, ALaterLaunchSkipsTheConsentScreen) {
    keys::GDPRComplete.set(prefs(), 1);
    host_.launch();
    host_.frame();
    EXPECT_FALSE(at("GDPR").activeInHierarchy()) << "hidden at the first frame, never drawn";
    // Six frames are the most this load may take; the loop ends earlier once the scene changes.
    for (int i = 0; i < 6 && sceneName() == "loading"; ++i) host_.frame();
    EXPECT_EQ(sceneName(), "main");
}

TEST_F(Startup, TheLinksOpenTheirPagesAndOnlyWebPages) {
    host_.launch();
    host_.frame();
    tap("privacyPolicyBtn");
    tap("eulaBtn");
    EXPECT_EQ(host_.app().opened_urls,
              (std::vector<std::string>{"https://pages.example.org/privacy", "https://pages.example.org/terms"}));
    // Emptied so that the check below sees only what the next two taps open. The scene keeps
    // running, so the settings changed here must be read at the tap and not remembered from the
    // launch.
    host_.app().opened_urls.clear();
    // Addresses that are not web pages, or none at all, open nothing.
    host_.settings().privacy_policy_url = "javascript:alert(document.cookie)";
    host_.settings().terms_of_use_url = "";
    Log::takeNew();
    tap("privacyPolicyBtn");
    tap("eulaBtn");
    EXPECT_TRUE(host_.app().opened_urls.empty());
    // Each refused tap leaves one log line, two in all, so a link that opens nothing can still be
    // explained.
    EXPECT_EQ(Log::takeNew().size(), 2u);
    EXPECT_EQ(sceneName(), "loading");
}

// Before consent the loading scene already speaks the player's language:
// the one picked in the settings (kept on the device), else the device's.
TEST_F(Startup, TheConsentScreenSpeaksThePickedLanguageElseTheDevicesAndFollowsAChange) {
    // A picked language wins over the device's, as in the row with German picked on a Spanish
    // device. A device language without a translation, here French, falls back to English.
    const struct {
        const char* picked;  // "": none picked yet
        const char* device;
        const char* title;
        const char* agree;
    } cases[] = {
        {"", "English", "Before you play", "Agree and play"},
        {"", "Spanish", "Antes de jugar", "Aceptar y jugar"},
        {"", "French", "Before you play", "Agree and play"},
        {"German", "Spanish", "Bevor du loslegst", "Zustimmen und los"},
        {"Spanish", "German", "Antes de jugar", "Aceptar y jugar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.picked) + " / " + c.device);
        host_.languageMemory().items.clear();
        // The record is written only when a language was picked, so the first three rows test a
        // record that is absent and not one that is empty.
        if (*c.picked) host_.languageMemory().items[Localizer::kChosenLanguageRecord] = c.picked;
        host_.app().language = c.device;
        host_.launch();
        host_.frame();
        ASSERT_EQ(sceneName(), "loading");
        EXPECT_EQ(text("GDPR/title_text"), c.title);
        EXPECT_EQ(text("agreeButton/label_text"), c.agree);
        // Ends the launch so that the next row reads the language afresh. Consent is never given
        // here, so each launch stops at the loading scene again.
        host_.kill();
    }
    // A change of language while the screen is up rewrites it.
    host_.languageMemory().items.clear();
    host_.app().language = "English";
    host_.launch();
    host_.frame();
    // No frame runs between the change and the checks: the texts must be rewritten within the
    // call. The game's title reads "Clutch Club" in German too.
    ASSERT_TRUE(host_.localizer().setLanguage("German"));
    EXPECT_EQ(text("GDPR/title_text"), "Bevor du loslegst");
    EXPECT_EQ(text("privacyPolicyBtn/label_text"), "Datenschutz");
    EXPECT_EQ(text("LoadingCurtain/title_text"), "Clutch Club");
}

TEST(StartupFailure, AMainSceneThatFailsToBuildSaysWhyOnTheLoadingScreen) {
    auto catalogue = applicationScenes();
    // Replaces the main scene by its position, so this test depends on the order of the catalogue.
    // The loading scene stays the real one.
    catalogue[1].build = [](const Services&) {
        SceneBuild b;
        // The failure comes from a stage, before the scene would be built. The empty build
        // function below only completes the structure.
        b.stages.push_back([] { throw ContentError("/content/income_rows.json: rows[0]: field \"name\" is missing"); });
        b.build = [] { return std::unique_ptr<Scene>(); };
        return b;
    };
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), catalogue);
    // With consent already saved the load starts by itself, with no taps needed.
    keys::GDPRComplete.set(*host.prefs(), 1);
    Log::setEcho(false);
    host.launch();
    // Far more frames than a load takes, which also shows that the loader stays on the failure and
    // does not leave the screen later.
    host.frames(30);
    ASSERT_EQ(host.scene()->name(), "loading");
    const SceneElement& loader = *host.scene()->find("LoadScreen");
    const LoadScreen& load = *loader.getComponent<LoadScreen>();
    EXPECT_TRUE(load.hasFailed());
    EXPECT_EQ(load.perecentLoadingText->text(), "The game could not start");
    // The player sees a general sentence, and the exact text of the exception stands in a label of
    // its own, so the reason is not lost.
    EXPECT_EQ(load.failureText->text(), "/content/income_rows.json: rows[0]: field \"name\" is missing");
}

// A save that reaches the main scene without consent (an imported save, a
// lost key): the main scene asks itself, and nothing goes out before.
TEST(ConsentInTheMainScene, ASaveWithoutConsentIsAskedFirstAndNothingGoesOutBefore) {
    // Starts directly in the main scene, without the loading scene and its consent screen.
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene);
    // The push and attribution services get settings so that they have something to start with.
    // Without these, their silence before consent would prove nothing.
    host.settings().push_app_id = "5b2f7c1e-9a3d-4e8b-b1c2-0d9e8f7a6b5c";
    host.settings().push_web_address = "https://push.example.org";
    host.settings().attribution_developer_key = "Ab3dEf6hIj9kLm2nOp5qRs";
    host.settings().attribution_store_id = "org.clutchclub.game";
    // A returning player past the tutorial. GDPRComplete is left unset on purpose, since that is
    // the state under test.
    keys::SessionCount.set(*host.prefs(), 2);
    keys::FirstTimePlayer.set(*host.prefs(), 1);
    keys::tutIndex.set(*host.prefs(), 8);
    Log::setEcho(false);
    host.launch();
    // Three seconds give the services ample time to start; after consent the same set-up is
    // expected within 1.1 seconds.
    host.wait(3.0);
    Scene& scene = *host.scene();
    const SceneElement& popup = *scene.find("gdprPopup");
    EXPECT_TRUE(popup.activeInHierarchy());
    EXPECT_TRUE(host.push().takeNew().empty()) << "the push service was set up before consent";
    EXPECT_TRUE(host.attribution().all().empty());
    EXPECT_TRUE(host.analytics().all().empty());

    // The order matters: the box has to be ticked before Agree takes effect.
    for (const char* name : {"gdprPopup/checkBox", "gdprPopup/agreeButton"}) {
        TouchButton& b = *findByPath(scene, name).front()->getComponent<TouchButton>();
        b.press();
        b.release();
        b.click();
    }
    EXPECT_EQ(keys::GDPRComplete.get(*host.prefs()), 1);
    EXPECT_FALSE(popup.activeInHierarchy());
    EXPECT_FALSE(scene.find("popups_parent")->activeSelf()) << "the popup layer closes with it";
    // The set-up follows consent with a delay, so the test waits before looking. The push list was
    // emptied by the earlier takeNew, so whatever is in it now came after consent.
    host.wait(1.1);
    EXPECT_FALSE(host.push().takeNew().empty()) << "set up once consent is given";
    EXPECT_FALSE(host.attribution().all().empty());
}

}  // namespace
}  // namespace clutch
