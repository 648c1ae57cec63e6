// The popup controller on the real main scene.
#include <gtest/gtest.h>

#include <functional>

#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "platform/touch_button.h"
#include "scene/main_scene.h"
#include "ui/popups_control.h"
#include "tutorial/first_run.h"

namespace clutch {
namespace {

// Each test gets its own host with an empty in-memory store, already launched and two frames old
// when the test body starts.
class Popups : public ::testing::Test {
protected:
    // A played game: no consent screen or guide of the first run.
    void SetUp() override {
        // The seeding comes before the launch, so the scene finds the saved values when it starts.
        seedPastFirstRun(*host_.prefs());
        host_.launch();
        host_.frames(2);
    }
    // The controller is looked up on each call instead of kept, so the reference belongs to the
    // current scene.
    PopupsControl& pc() { return *host_.scene()->instanceOf<PopupsControl>(); }
    bool shown(const char* name) { return host_.scene()->find(name)->activeInHierarchy(); }
    // The frame after the press lets the game react before a test checks the result.
    void back() {
        host_.pressBack();
        host_.frame();
    }
    // The arena opens only for a running tournament.
    void assignTournament() {
        auto* b = host_.scene()->find("Tournament0")->findDescendant("btn-bg-tournaments")->getComponent<TouchButton>();
        b->press();
        b->release();
        b->click();
    }
    HeadlessHost host_{HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene};
};

TEST_F(Popups, EveryOpeningLeavesExactlyOnePopupOpen) {
    const std::function<void(PopupsControl&)> openings[] = {
        [](PopupsControl& p) { p.TurnOnGDPR(); },
        [](PopupsControl& p) { p.TurnOnTeamCreate(); },
        [](PopupsControl& p) { p.TurnOnMultiplierPopup(); },
        [](PopupsControl& p) { p.TurnOnSettingsPopup(); },
        [](PopupsControl& p) { p.TurnOnPopupGeneralStore(); },
        [](PopupsControl& p) { p.TurnOnUpgradesSecetionInGeneralStore(); },
        [](PopupsControl& p) { p.TurnOnPopupAd("success", true); },
        [](PopupsControl& p) { p.TurnOnPopupAd("failure", true); },
        [](PopupsControl& p) { p.TurnOnPopupAd("successMultiplier", true); },
        [](PopupsControl& p) { p.TurnOnPopupAd("2xConfirmation", true); },
        [](PopupsControl& p) { p.TurnOnPopupAd("notEnoughGems", true); },
    };
    // Nothing is closed between two openings, so a count of 1 also shows that each opening closed
    // the popup before it.
    for (const auto& open : openings) {
        open(pc());
        host_.frame();
        EXPECT_EQ(pc().GetAmtOfPopupsActive(), 1);
        EXPECT_TRUE(shown("popups_parent"));
    }
    // An unknown name still closes the popup the loop left open: the count falls from 1 to 0 while
    // the parent stays active.
    pc().TurnOnPopupAd("no such popup", true);
    EXPECT_EQ(pc().GetAmtOfPopupsActive(), 0);
    EXPECT_TRUE(shown("popups_parent"));
}

TEST_F(Popups, BackKeyWithTheConsentPopupQuits) {
    pc().TurnOnGDPR();
    pc().TurnOnOffBattleArena(true);
    back();
    EXPECT_TRUE(host_.app().quit_requested);
}

TEST_F(Popups, BackKeyClosesAPopupAndTheArenaBeneathInOnePress) {
    assignTournament();
    pc().TurnOnOffBattleArena(true);
    // An assertion, because the later check that the arena is hidden would pass for nothing if it
    // had not opened.
    ASSERT_TRUE(shown("battleArena"));
    pc().TurnOnPopupAd("success", true);
    back();
    EXPECT_EQ(pc().GetAmtOfPopupsActive(), 0);
    EXPECT_FALSE(shown("battleArena"));
    EXPECT_FALSE(host_.app().quit_requested);
    // The arena alone: closed, no quit. Nothing open: quit.
    pc().TurnOnOffBattleArena(true);
    back();
    EXPECT_FALSE(shown("battleArena"));
    EXPECT_FALSE(host_.app().quit_requested);
    // The quit flag was still false after two presses, so the request can come only from this
    // third one.
    back();
    EXPECT_TRUE(host_.app().quit_requested);
}

}  // namespace
}  // namespace clutch
