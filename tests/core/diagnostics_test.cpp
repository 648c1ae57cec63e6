// The reset button, only in a testing build, and the two touch probes.
#include <gtest/gtest.h>

#include "core/diagnostics.h"
#include "tests/tournaments/game_fixture.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

class Diagnostics : public GameFixture {
protected:
    // Calls the button's own click and involves no touch position, so whether the element can be
    // hit on screen plays no part.
    void click(const std::string& path) { at(path).getComponent<TouchButton>()->click(); }
};

TEST_F(Diagnostics, WithoutTestingTheResetButtonNeverShowsAndAClickOnlyHidesIt) {
    // Set before launch(), since the flag has to be in the scene by the time the game starts.
    tweak_ = [](Scene& s) { s.find("GameManager")->getComponent<GameManager>()->isTesting = false; };
    returningPlayer(123.0f);
    launch();
    SceneElement& reset = at("ResetGame");
    EXPECT_FALSE(reset.activeSelf());
    reset.setActive(true);  // a click that reaches it anyway
    click("ResetGame");
    host_.frames(2);
    EXPECT_FALSE(reset.activeSelf());
    EXPECT_EQ(keys::Earnings.get(prefs()), 123.0f) << "nothing was wiped";
    EXPECT_FALSE(host_.app().reset_requested);
}

TEST_F(Diagnostics, InATestingBuildTheResetWipesTheSaveAndStartsANewGame) {
    tweak_ = [](Scene& s) { s.find("GameManager")->getComponent<GameManager>()->isTesting = true; };
    returningPlayer(123.0f);
    // A purchase in the old save, so that the wipe has some progress to remove.
    keys::timesPurchased(0).set(prefs(), 4);
    launch();
    ASSERT_TRUE(at("ResetGame").activeInHierarchy());
    EXPECT_EQ(text("ResetGame/label_text"), "Reset");
    ASSERT_TRUE(host_.localizer().setLanguage("German"));
    EXPECT_EQ(text("ResetGame/label_text"), "Löschen");
    click("ResetGame");
    // The click only asks for the reset; this frame lets the host carry it out. The next two run
    // the new game, so elements and components must be looked up again from here on.
    host_.frame();  // the host resets between frames
    host_.frames(2);
    // The language is the device's, not the save's: the new game keeps it.
    EXPECT_EQ(text("ResetGame/label_text"), "Löschen");
    // 5000 and 10 are the starting grant, and the session count is back at 1, so this is a first
    // session and not a reload of the 123 saved above.
    EXPECT_EQ(gm().GetEarnings(), 5000.0f);
    EXPECT_EQ(gm().GetAmountOfGems(), 10);
    EXPECT_EQ(keys::SessionCount.get(prefs()), 1);
    EXPECT_EQ(keys::timesPurchased(0).get(prefs()), 0) << "the old business is gone";
    EXPECT_FALSE(prefs().hasKey("GDPRComplete")) << "consent is asked again";
}

TEST_F(Diagnostics, TheProbesWriteToTheDebugLog) {
    returningPlayer(0.0f);
    launch();
    SceneElement& probe = scene().root().addChild("probe");
    probe.addComponent<TouchButton>();
    probe.addComponent<DebugTouch>();
    probe.addComponent<TestClicking>();
    // The probes join a scene that is already running, so they get one frame before the click.
    host_.frame();
    // Throws away the launch's lines, so the comparison below sees only what the click logs.
    Log::takeNew();
    probe.getComponent<TouchButton>()->click();
    EXPECT_EQ(Log::takeNew(), (std::vector<std::string>{"Selected", "OH HELLO WORL"}));
}

}  // namespace
}  // namespace clutch
