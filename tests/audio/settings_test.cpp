// The settings popup on the real main scene: the switches act at once and
// are saved under their names, the reminders switch follows the push
// service, the language arrows wrap, every text follows the language, and
// the save's buttons answer in the player's language.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "audio/settings.h"
#include "core/version.h"
#include "platform/push_service.h"
#include "platform/save_code.h"
#include "team/create_team_name.h"
#include "tests/tournaments/game_fixture.h"
#include "ui/toast.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// A push service whose subscription waits for the player's permission.
class PermissionPush final : public PushService {
public:
    void initialise(const std::string&, bool) override {}
    void setVibration(bool) override {}
    bool clearTray() override { return true; }
    PushSubscription subscription() override { return {"device-1", subscribed}; }
    // Asking to subscribe only marks the request as pending; subscribed stays false until
    // answer(true). Unsubscribing takes effect at once and also withdraws a pending request.
    void setSubscribed(bool on) override {
        pending = on;
        if (!on) subscribed = false;
    }
    bool subscriptionPending() const override { return pending; }
    void sendTag(const std::string&, const std::string&) override {}
    void postNotification(const std::string&, PushCallback, PushCallback) override {}
    std::string newIdempotencyKey() override { return "key"; }
    // Plays the part of the player replying to the permission prompt. The request ends whichever
    // way it goes, and the tests then step a frame so that the switch can notice.
    void answer(bool allowed) {
        pending = false;
        subscribed = allowed;
    }
    bool subscribed = false;
    bool pending = false;
};

class SettingsPopupTest : public GameFixture {
protected:
    // Prepares the save but does not launch, so each test can still change preferences, the device
    // language or the push service first.
    void SetUp() override {
        GameFixture::SetUp();
        returningPlayer(5000.0f);
        keys::GDPRComplete.set(prefs(), 1);
    }
    // Sends a full press, release and click, then steps one frame so the result can be seen. The
    // button must exist and be shown, so a test cannot pass by using a control hidden from the
    // player. A failed ASSERT leaves only this helper, not the calling test.
    void tap(const std::string& path) {
        auto* b = at(path).getComponent<TouchButton>();
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(at(path).activeInHierarchy()) << path << " is not shown";
        b->press();
        b->release();
        b->click();
        host_.frames(1);
    }
    void openSettings() {
        tap("settings_button");
        host_.frames(1);
    }
    void closeSettings() { tap("settings_menu_popup/close_btn"); }
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    std::string language() { return host_.localizer().currentLanguage(); }
};

TEST_F(SettingsPopupTest, AFreshInstallShowsMusicAndSoundOnAndTheSwitchesActAtOnce) {
    launch();
    openSettings();
    ASSERT_TRUE(shown("settings_menu_popup"));
    EXPECT_EQ(spriteId("TabsBgMusic"), Settings::kOnSprite);
    EXPECT_EQ(spriteId("TabsBgSound"), Settings::kOnSprite);
    EXPECT_TRUE(host_.audio().isMusicPlaying());

    tap("TabsBgMusic");
    EXPECT_EQ(keys::TabsBgMusic.get(prefs()), 0);
    EXPECT_EQ(spriteId("TabsBgMusic"), Settings::kOffSprite);
    EXPECT_FALSE(host_.audio().isMusicPlaying()) << "music off must stop it at once";
    tap("TabsBgMusic");
    EXPECT_EQ(keys::TabsBgMusic.get(prefs()), 1);
    EXPECT_TRUE(host_.audio().isMusicPlaying());

    // Counts the effects recorded since the last call and empties the record as it does so; music
    // entries are ignored. Called for no result, it just discards earlier sounds.
    auto effects = [this] {
        int n = 0;
        for (const AudioPlay& p : host_.audio().takeNew()) n += p.source == "effects" ? 1 : 0;
        return n;
    };
    closeSettings();
    // Throws away the sounds made so far, the closing of the popup included, so the next count
    // belongs to the tab alone.
    effects();
    tap("team_tab");
    EXPECT_GT(effects(), 0) << "a tab sounds while sound is on";
    openSettings();
    tap("TabsBgSound");
    EXPECT_EQ(keys::TabsBgSound.get(prefs()), 0);
    closeSettings();
    effects();
    tap("income_tab");
    EXPECT_EQ(effects(), 0) << "an effect played with sound off";
    openSettings();
    EXPECT_EQ(spriteId("TabsBgSound"), Settings::kOffSprite) << "reopened, the switch reads the saved key";
}

TEST_F(SettingsPopupTest, RemindersFollowTheServiceItselfNotTheKey) {
    launch();
    openSettings();
    EXPECT_EQ(spriteId("TabsBgNotification"), Settings::kOnSprite) << "the recording device starts subscribed";
    // Forgets what the launch sent, so the comparison below sees just what the tap caused.
    host_.push().takeNew();
    tap("TabsBgNotification");
    EXPECT_EQ(host_.push().takeNew(), std::vector<std::string>{"subscribe off"});
    EXPECT_EQ(keys::TabsBgNotification.get(prefs()), 0);
    closeSettings();
    openSettings();
    EXPECT_EQ(spriteId("TabsBgNotification"), Settings::kOffSprite);

    // The key says on, the service says off: the service wins.
    keys::TabsBgNotification.set(prefs(), 1);
    // The popup is closed and opened again so that the switch has to work out its state afresh,
    // now with key and service disagreeing.
    closeSettings();
    openSettings();
    EXPECT_EQ(spriteId("TabsBgNotification"), Settings::kOffSprite);
}

// Reminders the browser refuses: the switch goes back and a notice says
// why; turning them off, or an answer that allows them, says nothing.
TEST_F(SettingsPopupTest, RefusedRemindersSayWhyTheSwitchWentBack) {
    PermissionPush service;
    // Attached before the launch, so the game meets a service that is not yet subscribed.
    host_.push().forwardTo(&service);
    launch();
    openSettings();
    tap("TabsBgNotification");
    host_.frames(2);
    EXPECT_FALSE(Toast::In(scene()).IsShowing()) << "nothing said while the player decides";
    // The refusal arrives a few frames after the tap, so the game has to keep watching the pending
    // request to notice it.
    service.answer(false);
    host_.frames(1);
    EXPECT_EQ(spriteId("TabsBgNotification"), Settings::kOffSprite);
    EXPECT_TRUE(Toast::In(scene()).IsShowing());
    EXPECT_EQ(text("toast_text"), "Notifications are blocked: allow them in your browser");
    // Outlasts the notice and its fade, so the last check cannot be looking at this first one.
    host_.wait(Toast::kShown_s + Toast::kFade_s + 0.1);
    EXPECT_FALSE(Toast::In(scene()).IsShowing());
    tap("TabsBgNotification");
    service.answer(true);
    host_.frames(2);
    EXPECT_EQ(spriteId("TabsBgNotification"), Settings::kOnSprite);
    // Turning reminders off leaves the service just as a refusal does: not subscribed, nothing
    // pending. The notice must therefore depend on what the player asked for, not on the service's
    // state alone.
    tap("TabsBgNotification");
    host_.frames(2);
    EXPECT_FALSE(Toast::In(scene()).IsShowing()) << "turned off as asked";
}

TEST_F(SettingsPopupTest, AwaitingPermissionTheSwitchShowsTheRequestThenTheAnswer) {
    PermissionPush service;
    host_.push().forwardTo(&service);
    launch();
    openSettings();
    EXPECT_EQ(spriteId("TabsBgNotification"), Settings::kOffSprite);
    tap("TabsBgNotification");
    // Several frames pass with the request pending and subscribed still false; the switch must go
    // on showing what was asked for.
    host_.frames(3);
    EXPECT_EQ(spriteId("TabsBgNotification"), Settings::kOnSprite) << "the switch jumped back while the player decides";
    service.answer(false);
    host_.frames(1);
    EXPECT_EQ(spriteId("TabsBgNotification"), Settings::kOffSprite) << "a refusal must show";
    // A refusal has to undo the saved key as well as the picture.
    EXPECT_EQ(keys::TabsBgNotification.get(prefs()), 0);
    tap("TabsBgNotification");
    service.answer(true);
    host_.frames(1);
    EXPECT_EQ(spriteId("TabsBgNotification"), Settings::kOnSprite);
    // The service is local to this test while the host belongs to the fixture, so the pointer is
    // withdrawn before the service goes out of scope.
    host_.push().forwardTo(nullptr);
}

TEST_F(SettingsPopupTest, TheLanguageArrowsWrapAroundTheList) {
    // The order is English, Spanish, German and round again. Right from German and left from
    // English are the two wraps; the other rows are plain steps. The last column is the language's
    // name for itself.
    const struct {
        const char* start;
        const char* arrow;
        const char* expected;
        const char* shown;
    } cases[] = {
        {"English", "arrow_right", "Spanish", "Español"}, {"German", "arrow_right", "English", "English"},
        {"English", "arrow_left", "German", "Deutsch"},   {"Spanish", "arrow_left", "English", "English"},
        {"Spanish", "arrow_right", "German", "Deutsch"},
    };
    launch();
    openSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.arrow);
        // Sets the starting language directly, so a row does not depend on where the previous one
        // ended.
        host_.localizer().setLanguage(c.start);
        tap(c.arrow);
        EXPECT_EQ(language(), c.expected);
        EXPECT_EQ(text("language_picker/language_name"), c.shown);
    }
}

TEST_F(SettingsPopupTest, ThePickIsKeptOutsideTheSaveAndALaunchStartsInIt) {
    // With no pick remembered yet, the first launch has only the device language to go by.
    host_.app().language = "Spanish";
    launch();
    EXPECT_EQ(language(), "Spanish") << "a first launch follows the device";
    openSettings();
    tap("arrow_right");
    EXPECT_EQ(language(), "German");
    // Searches the text of every saved entry, so the pick is caught under whatever key it might
    // have been stored.
    for (const PrefEntry& e : prefs().entries()) EXPECT_EQ(e.string_value.find("German"), std::string::npos) << e.key;
    EXPECT_EQ(host_.languageMemory().items.at(Localizer::kChosenLanguageRecord), "German");
    // The host's language memory survives the kill, so the second launch can find the pick there.
    host_.kill();
    launch();
    EXPECT_EQ(language(), "German") << "the device says Spanish: only the kept pick gives German";
    EXPECT_EQ(text("team_name_text"), std::string("Gründe dein Team") + CreateTeamName::kEditIcon);
}

// Every label of the tree, by path.
std::map<std::string, std::string> allTexts(Scene& scene) {
    std::map<std::string, std::string> out;
    // A std::function because the lambda calls itself. Hidden elements are visited too, as nothing
    // here asks whether an element is active. If two labels share a path, the one visited later
    // replaces the other.
    std::function<void(const SceneElement&)> walk = [&](const SceneElement& e) {
        if (const auto* l = e.getComponent<TextLabel>()) out[fullPathOf(e)] = l->text();
        for (std::size_t i = 0; i < e.childCount(); ++i) walk(*e.child(i));
    };
    walk(scene.root());
    return out;
}

TEST_F(SettingsPopupTest, AfterASwitchEveryTextIsTheOneAGameStartedInThatLanguageShows) {
    // A running tournament, hired players and the store's rows all have
    // texts made in code.
    keys::tournamentAsigned.set(prefs(), 0);
    keys::tournamentTimeLeft(0).set(prefs(), 50.0f);
    keys::TimeAway.set(prefs(), toDateTimeText(host_.clock().localNow()));
    for (const char* target : {"Spanish", "German"}) {
        SCOPED_TRACE(target);
        // Without this the German round would start in the Spanish remembered from the round
        // before, not in the device's language.
        host_.languageMemory().items.clear();
        launch();
        openSettings();
        while (language() != target) tap("arrow_right");
        closeSettings();
        host_.frames(5);
        const auto switched = allTexts(scene());
        // Checks one label against the term table. Comparing the two games alone would also
        // succeed if neither had been translated.
        EXPECT_EQ(switched.at("Canvas/BottomBar/tournament_tab/tab_text"),
                  term(&host_.localizer(), "menu_tournaments"));
        host_.kill();
        launch();  // starts in the remembered language
        // Opens and closes the popup as the first game did, so both trees are read after the same
        // steps.
        openSettings();
        closeSettings();
        host_.frames(5);
        const auto fresh = allTexts(scene());
        int differ = 0;
        // Only paths found in both games are compared; an element that exists in just one of them
        // is passed over.
        for (const auto& [path, t] : fresh) {
            auto it = switched.find(path);
            if (it == switched.end()) continue;
            // The countdown moved on between the two games.
            if (path.find("Tournament0/") != std::string::npos && t.find(':') != std::string::npos) continue;
            if (it->second != t) {
                ++differ;
                // Reports each differing label with both texts and carries on, so one run lists
                // them all.
                ADD_FAILURE() << path << ": switched \"" << it->second << "\", started in it \"" << t << "\"";
            }
        }
        EXPECT_EQ(differ, 0);
        host_.kill();
    }
}

TEST_F(SettingsPopupTest, TheSavesButtonsAnswerInThePlayersLanguage) {
    launch();
    openSettings();
    tap("copy_code_btn");
    host_.frames(1);
    EXPECT_EQ(text("save_status_text"), term(&host_.localizer(), "save_copied"));
    // The colour of a success, kept to compare with the refusal's colour further down.
    const Color done = at("save_status_text").getComponent<TextLabel>()->color();
    // An ASSERT because the next line dereferences the clipboard.
    ASSERT_TRUE(host_.app().clipboard.has_value());
    EXPECT_EQ(decodeSaveCode(*host_.app().clipboard).status, SaveCodeStatus::Ok);

    // Starts like a save code but carries only four characters after the prefix, so it must be
    // refused as incomplete.
    host_.app().clipboard = std::string("clutch-save:1:AAAA");
    tap("paste_code_btn");
    host_.frames(1);
    EXPECT_EQ(text("save_status_text"), "This code is cut short. Copy the whole code and try again.");
    EXPECT_FALSE(at("save_status_text").getComponent<TextLabel>()->color() == done) << "a refusal looks like success";
    // No tap and no frame follow: changing the language must itself rewrite the message already on
    // show.
    host_.localizer().setLanguage("German");
    EXPECT_EQ(text("save_status_text"), "Dieser Code ist unvollständig. Kopiere den ganzen Code und versuch es erneut.")
        << "the answer on show follows the language";
    EXPECT_EQ(keys::Gems.get(prefs()), 10) << "a refused code changed the save";
}

TEST_F(SettingsPopupTest, AnImportedSaveStartsAgainWithTheSettingsSayingSo) {
    // A second store, separate from the running game's, from which a save code with recognisable
    // values is made.
    MemoryPrefStore other;
    keys::SessionCount.set(other, 3);
    keys::FirstTimePlayer.set(other, 1);
    keys::GDPRComplete.set(other, 1);
    keys::Gems.set(other, 77);
    keys::TeamName.set(other, "Imported");
    launch();
    openSettings();
    host_.app().clipboard = exportSave(other);
    tap("paste_code_btn");
    host_.frames(1);
    // The import restarts the game, so this balance is read from the new run. 77 can only have
    // come from the imported store.
    EXPECT_EQ(gm().GetAmountOfGems(), 77) << "the game did not start again on the imported save";
    // The test does not reopen the settings: after the restart the popup must appear by itself
    // with the welcome message.
    host_.wait(0.3);
    EXPECT_TRUE(shown("settings_menu_popup"));
    EXPECT_EQ(text("save_status_text"), "Save imported. Welcome back!");
    EXPECT_EQ(text("team_name_text"), CreateTeamName::LabelText("Imported"));
}

TEST_F(SettingsPopupTest, AClipboardTheSystemRefusesOpensAFieldToPasteInto) {
    MemoryPrefStore other;
    keys::Gems.set(other, 42);
    keys::SessionCount.set(other, 2);
    keys::FirstTimePlayer.set(other, 1);
    launch();
    openSettings();
    // An empty optional stands for a clipboard that cannot be read, as opposed to one holding an
    // unusable code.
    host_.app().clipboard.reset();
    tap("paste_code_btn");
    host_.frames(1);
    EXPECT_EQ(text("save_status_text"), term(&host_.localizer(), "save_clipboard_refused"));
    ASSERT_TRUE(host_.keyboard().isVisible());
    EXPECT_EQ(host_.keyboard().placeholder(), "Paste your save code here");
    // The typed code takes the place of the clipboard's and must lead to the same import, shown by
    // the 42 gems.
    host_.keyboard().type(exportSave(other));
    host_.keyboard().submit();
    host_.frames(2);
    EXPECT_EQ(gm().GetAmountOfGems(), 42);
}

TEST_F(SettingsPopupTest, ThePagesLinksShowOnlyWhenTheSettingsNameThemAndOpenThem) {
    launch();
    openSettings();
    EXPECT_FALSE(shown("privacy_btn"));
    EXPECT_FALSE(shown("terms_btn"));
    host_.kill();
    // Set between the two runs, so the second launch is the first to see the addresses.
    host_.settings().privacy_policy_url = "https://example.org/privacy";
    host_.settings().terms_of_use_url = "https://example.org/terms";
    launch();
    openSettings();
    tap("privacy_btn");
    tap("terms_btn");
    // The whole list is compared, so each tap must open its own page, once and in order.
    EXPECT_EQ(host_.app().opened_urls,
              (std::vector<std::string>{"https://example.org/privacy", "https://example.org/terms"}));
    EXPECT_EQ(text("version_text"), std::string("Version ") + gameVersion());
    EXPECT_EQ(text("device_language_text"), "Device language: English");
    // Device and game languages are made to differ: the line has to name German in Spanish words.
    host_.app().language = "German";
    host_.localizer().setLanguage("Spanish");
    // Nothing is tapped here, so the label has to pick up the changed device language by itself
    // within this time.
    host_.wait(1.1);
    EXPECT_EQ(text("device_language_text"), "Idioma del dispositivo: Alemán");
}

}  // namespace
}  // namespace clutch
