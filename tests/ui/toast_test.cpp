// The short notices: shown over whatever is on screen, popup or not, for a
// moment, taking no touch; one at a time; in the player's language.
#include <gtest/gtest.h>

#include <string>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/hit_test.h"
#include "platform/localizer.h"
#include "tests/tournaments/game_fixture.h"
#include "ui/popups_control.h"
#include "ui/toast.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// Reads notices from the draw list as well as from the toast itself, so a test can tell what
// reaches the screen from what the toast says of itself.
class Notices : public GameFixture {
protected:
    Toast& toast() { return Toast::In(scene()); }
    // Whether the last frame draws `words`.
    bool drawn(const std::string& words) {
        // The runs of a command are joined before the comparison, since one line of text may be
        // split into several. Text with zero alpha counts as not drawn.
        for (const DrawCommand& c : buildDrawList(scene())) {
            std::string all;
            for (const TextRun& r : c.runs) all += r.text;
            if (c.kind == DrawCommand::Kind::Text && all == words && c.color.a > 0.0f) return true;
        }
        return false;
    }
};

TEST_F(Notices, ANoticeShowsOverTheMenusTakesNoTouchAndGoes) {
    returningPlayer(0.0f, GameManager::kIncomeMenu);
    launch();
    ASSERT_EQ(PopupsControl::PC(scene()).GetAmtOfPopupsActive(), 0);
    const Vec3 plate = at("toast_plate").worldPosition();
    // The point under the middle of the plate, in screen coordinates. What it hits is noted before
    // the notice shows and must be the same while it is up.
    const Vec2 under = viewForLayer(scene(), DrawLayer::Menus).worldToScreen({plate.x, plate.y});
    SceneElement* before = hitTest(scene(), under);
    toast().Show("notice_team_full");
    host_.frame();
    EXPECT_TRUE(drawn("The team is full: take a player out first")) << "drawn with no popup open";
    EXPECT_EQ(hitTest(scene(), under), before) << "a touch goes to what is under it";
    host_.wait(Toast::kShown_s + Toast::kFade_s + 0.1);
    EXPECT_FALSE(toast().IsShowing());
    EXPECT_FALSE(drawn("The team is full: take a player out first"));
}

TEST_F(Notices, ANewNoticeTakesThePlaceOfTheLastAndFollowsTheLanguage) {
    returningPlayer(0.0f);
    launch();
    toast().Show("notice_team_full");
    // Half a second of the first notice's time is left here. The 1.0 s wait after the second Show
    // runs past that, so the toast is still up only if Show starts the time again.
    host_.wait(Toast::kShown_s - 0.5);
    toast().Show("notice_time_skip");
    host_.wait(1.0);
    EXPECT_TRUE(toast().IsShowing()) << "the new one has its own time";
    EXPECT_EQ(text("toast_text"), "The running match is 30 minutes shorter");
    host_.localizer().setLanguage("German");
    // One frame is enough for the text to change language; Show is not called again.
    host_.frame();
    EXPECT_EQ(text("toast_text"), "Das laufende Match ist 30 Minuten kürzer");
}

TEST_F(Notices, ANoticeFadesOutOrWithReducedMotionGoesAtOnce) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        returningPlayer(0.0f);
        launch();
        scene().setReducedMotionChoice(reduced ? 1 : 0);
        toast().Show("notice_team_full");
        // Halfway through the fade: with motion the notice is still up but paler, without it there
        // is no fade to be in.
        host_.wait(Toast::kShown_s + Toast::kFade_s * 0.5);
        EXPECT_EQ(toast().IsShowing(), !reduced);
        if (!reduced) {
            EXPECT_LT(toast().text->color().a, 0.9f);
        }
        // Both passes use the same host, so it is killed before the next launch.
        host_.kill();
    }
}

}  // namespace
}  // namespace clutch
