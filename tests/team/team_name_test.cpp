// The team's name on the real main scene: the keyboard a tap opens, what a
// confirmed name becomes, what is ignored, and that it survives a launch.
#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "team/create_team_name.h"
#include "tests/tournaments/game_fixture.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// Drives the team title, the popup and the headless keyboard on the main scene, then compares the
// label, the popup's copy and the saved name. SetUp prepares the preferences without launching, so
// a test can still change the save before it calls launch(). The preferences outlive kill(), which
// lets a second launch show what was kept. Input is followed by a frame before the results are
// read.
class TeamName : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        returningPlayer(0.0f, GameManager::kTeamMenu);
        // Stored ahead of the launch, so the scene finds it set from its first frame.
        keys::GDPRComplete.set(prefs(), 1);
    }
    // Sends the whole sequence of a tap to the button, then runs a frame before the keyboard is
    // looked at.
    void tapTitle() {
        auto* b = at("team_name_text").getComponent<TouchButton>();
        b->press();
        b->release();
        b->click();
        host_.frames(1);
    }
    // Taps the title, types and ends the keyboard as told.
    void name(const std::string& typed, bool submit = true) {
        tapTitle();
        // A fatal check leaves just this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(host_.keyboard().isVisible());
        host_.keyboard().type(typed);
        if (submit)
            host_.keyboard().submit();
        else
            host_.keyboard().cancel();
        host_.frames(1);
    }
    HeadlessKeyboard& keyboard() { return host_.keyboard(); }
};

TEST_F(TeamName, ATapOpensAnEmptySingleLineKeyboardOfThirtyWithTheFieldAsItsHint) {
    launch();
    // With no name saved, the label shows a default text followed by the same edit icon a real
    // name gets.
    EXPECT_EQ(text("team_name_text"), std::string("Set Up Your Team") + CreateTeamName::kEditIcon);
    tapTitle();
    EXPECT_TRUE(keyboard().isVisible());
    EXPECT_EQ(keyboard().text(), "");
    EXPECT_EQ(keyboard().characterLimit(), 30u);
    EXPECT_FALSE(keyboard().flags().multiline);
    EXPECT_FALSE(keyboard().flags().autocorrect);
    EXPECT_FALSE(keyboard().flags().secure);
    EXPECT_EQ(keyboard().placeholder(), "Your team name");
}

TEST_F(TeamName, AConfirmedNameIsShownWithItsIconCopiedToThePopupSavedAndKeptAcrossALaunch) {
    launch();
    name("Rockets");
    // The title carries five spaces and the icon tag after the name, while the popup's copy and
    // the save hold the bare name.
    EXPECT_EQ(text("team_name_text"), "Rockets     <sprite=\"Edit_Icon\" index=0>");
    EXPECT_EQ(text("popupInputCreateTeamText"), "Rockets");
    EXPECT_EQ(keys::TeamName.get(prefs()), "Rockets");
    // Ending the host and launching again rebuilds the scene, so the name can come back only from
    // what was saved.
    host_.kill();
    launch();
    EXPECT_EQ(text("team_name_text"), "Rockets     <sprite=\"Edit_Icon\" index=0>");
    EXPECT_EQ(text("popupInputCreateTeamText"), "Rockets");
    // The name is no term: a new language leaves it.
    host_.localizer().setLanguage("German");
    EXPECT_EQ(text("team_name_text"), "Rockets     <sprite=\"Edit_Icon\" index=0>");
}

TEST_F(TeamName, BlankNamesAndCancelsChangeNothing) {
    // The last member is the name expected in the save afterwards. An empty text or a single space
    // is refused, yet two spaces are accepted. The long case types 26 letters and 5 digits, 31
    // characters, and the limit of 30 drops the final 5.
    const struct {
        const char* why;
        const char* typed;
        bool submit;
        const char* saved;
    } cases[] = {
        {"nothing typed", "", true, "Rockets"},
        {"one blank", " ", true, "Rockets"},
        {"cancelled", "Comets", false, "Rockets"},
        {"two blanks are a name", "  ", true, "  "},
        {"thirty-one characters keep thirty", "abcdefghijklmnopqrstuvwxyz12345", true,
         "abcdefghijklmnopqrstuvwxyz1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Restores the starting name, because the case before may have saved another one.
        keys::TeamName.set(prefs(), "Rockets");
        launch();
        name(c.typed, c.submit);
        EXPECT_EQ(keys::TeamName.get(prefs()), c.saved);
        EXPECT_EQ(text("team_name_text"), CreateTeamName::LabelText(c.saved));
        host_.kill();
    }
}

TEST_F(TeamName, MarkupInANameIsShownAsTypedNeverDrawn) {
    launch();
    name("<color=red>x");
    EXPECT_EQ(keys::TeamName.get(prefs()), "<color=red>x") << "saved as typed";
    const auto runs = at("team_name_text").getComponent<TextLabel>()->runs();
    // One run for the name with its spaces and one for the icon; a tag that took effect would
    // vanish from the text of the first run.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "<color=red>x     ");
    EXPECT_EQ(runs[0].color, at("team_name_text").getComponent<TextLabel>()->color()) << "the tag coloured it";
    EXPECT_EQ(runs[1].sprite_set, "Edit_Icon");
    EXPECT_EQ(at("popupInputCreateTeamText").getComponent<TextLabel>()->visibleText(), "<color=red>x");
    // A tampered save is shown as typed too.
    host_.kill();
    // Written straight to the preferences, so the name reaches the label without passing through
    // the keyboard.
    keys::TeamName.set(prefs(), "<sprite=\"ui\" index=5>");
    launch();
    EXPECT_EQ(at("team_name_text").getComponent<TextLabel>()->runs()[0].text, "<sprite=\"ui\" index=5>     ");
}

TEST_F(TeamName, AnotherUseOfTheKeyboardNeverRenamesTheTeam) {
    launch();
    // The cancelled session must leave nothing behind that would take the next submitted text as a
    // team name.
    name("Rockets", false);  // opened for the name, cancelled
    // The settings' paste field uses the same keyboard.
    keyboard().open("", KeyboardType::Default, {}, "code", 0);
    keyboard().type("clutch-save:1:AAAA");
    keyboard().submit();
    host_.frames(2);
    EXPECT_EQ(keys::TeamName.get(prefs()), "");
}

TEST_F(TeamName, TheTeamIsNamedFromThePopupWithTheTeamMenuNeverShown) {
    // Starting on the income menu keeps the title inactive, which the check after the launch
    // confirms.
    keys::LastMenuSelected.set(prefs(), GameManager::kIncomeMenu);
    keys::TeamName.set(prefs(), "Rockets");
    launch();
    ASSERT_FALSE(at("team_name_text").activeInHierarchy());
    PopupsControl::PC(scene()).TurnOnTeamCreate();
    host_.frames(1);
    EXPECT_EQ(text("popupInputCreateTeamText"), "Rockets") << "the popup shows the saved name";
    at("teamCreate/edit_btn").getComponent<TouchButton>()->click();
    // The saved name now serves as the hint, where a team without one gets "Your team name".
    EXPECT_EQ(keyboard().placeholder(), "Rockets");
    keyboard().type("Comets");
    keyboard().submit();
    host_.frames(1);
    // The save must change within a frame of the submit, although the title's own object is still
    // inactive.
    EXPECT_EQ(keys::TeamName.get(prefs()), "Comets") << "the name waited for the team menu";
    EXPECT_EQ(text("popupInputCreateTeamText"), "Comets");
    // Showing the team menu must bring the title up to date with the name given while it was
    // hidden.
    gm().ChangeMenu(GameManager::kTeamMenu);
    host_.frames(1);
    EXPECT_EQ(text("team_name_text"), CreateTeamName::LabelText("Comets"));
}

TEST_F(TeamName, ThePopupsFieldAndButtonOpenTheSameKeyboard) {
    launch();
    PopupsControl::PC(scene()).TurnOnTeamCreate();
    host_.frames(1);
    for (const char* path : {"teamCreate/name_field", "teamCreate/edit_btn"}) {
        SCOPED_TRACE(path);
        auto* b = at(path).getComponent<TouchButton>();
        b->click();
        EXPECT_TRUE(keyboard().isVisible());
        // Closes the keyboard so that the next path has to open it again by itself.
        keyboard().cancel();
        host_.frames(1);
    }
    // After both openings were cancelled, a name confirmed from the popup must still reach the
    // popup's text and the title alike.
    at("teamCreate/edit_btn").getComponent<TouchButton>()->click();
    keyboard().type("Comets");
    keyboard().submit();
    host_.frames(1);
    EXPECT_EQ(text("popupInputCreateTeamText"), "Comets");
    EXPECT_EQ(text("team_name_text"), CreateTeamName::LabelText("Comets"));
}

}  // namespace
}  // namespace clutch
