// The guided first run on the real main scene, by touch: the steps and their
// way back, the fingers, the coach's typewriter, a relaunch halfway, the
// income hint and its report, and the money kept for the first hire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation_controller.h"
#include "platform/camera.h"
#include "platform/localizer.h"
#include "platform/text_label.h"
#include "services/analytics_manager.h"
#include "store/store_upgrades.h"
#include "team/player_lists.h"
#include "tests/tournaments/game_fixture.h"
#include "tutorial/tutorial.h"
#include "ui/lock_opening.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

class FirstRun : public GameFixture {
protected:
    // A brand-new game whose player has just agreed on the consent screen.
    void newPlayer(float money = 5000.0f) {
        keys::GDPRComplete.set(prefs(), 1);
        if (money != 5000.0f) {
            // A first session with other money: its keys as the game writes them.
            keys::SessionCount.set(prefs(), 1);
            keys::FirstTimePlayer.set(prefs(), 1);
            keys::LastMenuSelected.set(prefs(), GameManager::kTeamMenu);
            keys::Earnings.set(prefs(), money);
            keys::Gems.set(prefs(), 10);
        }
        launch();
    }
    Tutorial& guide() { return *at("Tutorial").getComponent<Tutorial>(); }
    int step() { return guide().tutIndex; }
    std::string finger() {
        const SceneElement* t = guide().fingerTarget();
        return t ? t->name() : "-";
    }
    // A finger on the element's centre, as the player would, then a frame.
    void touch(const std::string& path) {
        const SceneElement& e = at(path);
        const Vec3 w = e.worldPosition();
        host_.touch(viewForLayer(scene(), e.layer()).worldToScreen({w.x, w.y}));
        host_.frame();
    }
    // Where the finger's tip points, touched.
    void touchFinger() {
        const Vec2 tip = guide().fingerTip();
        const DrawLayer layer = guide().fingerOnPopupLayer() ? DrawLayer::Popups : DrawLayer::Menus;
        host_.touch(viewForLayer(scene(), layer).worldToScreen(tip));
        host_.frame();
    }
    void tapContinue() { at("playerPopupContinueBtn").getComponent<TouchButton>()->click(); }
    // Taps continue until the coach is quiet.
    void readCoach() {
        for (int i = 0; i < 8 && guide().isPopupShown(); ++i) tapContinue();
    }
    // The outcome's popup, won or lost, closed by its button.
    void closeResult() {
        for (const char* popup : {"tournamentResultsSuccess", "tournamentResultsFail"})
            if (shownNow(popup)) at(std::string(popup) + "/close_btn").getComponent<TouchButton>()->click();
        host_.frame();
    }
    std::string coachSays() { return at("playerTalkingText").getComponent<TextLabel>()->visibleText(); }
    bool shownNow(const std::string& path) { return at(path).activeInHierarchy(); }
    // Follows the fingers from a new game's step 0 up to step `until`.
    void followTo(int until) {
        while (step() < until) {
            const int before = step();
            if (before == 5 || before == 6) readCoach();
            if (guide().fingerTarget()) touchFinger();
            host_.wait(before == 4 ? LockOpening::kOpen_s + 0.05 : 0.0);
            ASSERT_GT(step(), before) << "stuck at step " << before;
        }
    }
};

TEST_F(FirstRun, EachStepPointsAtItsControlAndMovesOnOrBackAsTheTableSays) {
    newPlayer();
    EXPECT_EQ(step(), 0);
    EXPECT_TRUE(guide().isPopupShown());
    EXPECT_TRUE(shownNow("tournamentLock"));
    EXPECT_TRUE(shownNow("residualIncomeLock"));
    const struct {
        const char* touch;  // where the player touches
        int step;           // the step then, saved
        const char* finger;
        bool popup;  // the coach talks
    } walk[] = {
        {"hire_tab", 1, "Card4", false},
        {"players_tab", 0, "hire_tab", true},  // back: the welcome again
        {"hire_tab", 1, "Card4", false},
        {"HireGroupTab/Card4", 2, "AddToTeam", false},
        {"team_popup/close_btn", 1, "Card4", false},  // back
        {"HireGroupTab/Card4", 2, "AddToTeam", false},
        {"AddToTeam", 3, "players_tab", false},
        {"players_tab", 4, "Card4", false},
    };
    for (const auto& w : walk) {
        SCOPED_TRACE(w.touch);
        touch(w.touch);
        EXPECT_EQ(step(), w.step);
        EXPECT_EQ(keys::tutIndex.get(prefs()), w.step);
        EXPECT_EQ(finger(), w.finger);
        EXPECT_EQ(guide().isPopupShown(), w.popup);
    }
    EXPECT_EQ(guide().fingerTarget()->parent()->name(), "PlayersGroupTab") << "the hired player's card";
    EXPECT_EQ(keys::playerStatus(4).get(prefs()), 1);

    // Fielding him: the lock opens, and only after its animation is it hidden
    // and the coach speaks (step 5).
    touch("PlayersGroupTab/Card4");
    EXPECT_EQ(keys::playerStatus(4).get(prefs()), 2);
    EXPECT_EQ(finger(), "-");
    EXPECT_TRUE(at("tournamentLock").getComponent<AnimationController>()->getBool("playAnimation"));
    host_.wait(LockOpening::kOpen_s - 0.1);
    EXPECT_TRUE(shownNow("tournamentLock"));
    EXPECT_EQ(step(), 4);
    host_.wait(0.2);
    EXPECT_FALSE(shownNow("tournamentLock"));
    EXPECT_EQ(step(), 5);
    EXPECT_TRUE(guide().isPopupShown());
    readCoach();
    EXPECT_EQ(finger(), "tournament_tab");

    touch("tournament_tab");
    EXPECT_EQ(step(), 6);
    EXPECT_EQ(finger(), "-");
    readCoach();
    EXPECT_EQ(finger(), "btn-bg-tournaments");
    touch("Tournament0/btn/btn-bg-tournaments");
    EXPECT_EQ(tournaments().assignedObjIndex, 0);
    EXPECT_EQ(step(), 7);
    EXPECT_EQ(finger(), "btn-bg-tournaments");
    touch("Tournament0/btn/btn-bg-tournaments");
    EXPECT_TRUE(at("battleArena").activeInHierarchy());
    EXPECT_EQ(step(), 8);
    EXPECT_EQ(finger(), "-");
    EXPECT_FALSE(guide().isGuiding());
    EXPECT_TRUE(shownNow("residualIncomeLock")) << "the income lock waits for the first outcome";
}

TEST_F(FirstRun, TheCoachTypesALetterEveryStepAndAFirstTapCompletesTheText) {
    newPlayer();
    const std::string full = guide().tutorialStartText1;
    ASSERT_GT(full.size(), 20u);
    EXPECT_EQ(coachSays(), "");
    // 0.034 s a letter: 30 letters take about a second.
    host_.wait(30 * Tutorial::kLetter_s + 0.02);
    const std::size_t typed = coachSays().size();
    EXPECT_GE(typed, 28u);
    EXPECT_LE(typed, 31u);
    EXPECT_FALSE(guide().slowTextFinished);
    played("buttonPressed");  // what played before
    tapContinue();
    EXPECT_EQ(coachSays(), full);
    EXPECT_TRUE(guide().slowTextFinished);
    EXPECT_EQ(played("buttonPressed"), 1);
    host_.wait(0.5);
    EXPECT_EQ(coachSays(), full) << "the stopped typewriter does not start over";
    // The second tap goes on to the second text, typing at once.
    tapContinue();
    EXPECT_EQ(guide().currentTextShown, guide().tutorialStartText2);
    host_.wait(0.1);
    EXPECT_FALSE(coachSays().empty());
    tapContinue();
    tapContinue();
    EXPECT_FALSE(guide().isPopupShown());
    // An empty text is done after its wait.
    at("playerTalkingText").getComponent<TextLabel>()->setText("");
    guide().ShowTextSlowly(0.1);
    host_.wait(0.05);
    EXPECT_FALSE(guide().slowTextFinished);
    host_.wait(0.1);
    EXPECT_TRUE(guide().slowTextFinished);
}

TEST_F(FirstRun, TheCoachSaysItsTextAgainInANewLanguageAndTypesOnFromWhereItWas) {
    newPlayer();
    TextLabel& talk = *at("playerTalkingText").getComponent<TextLabel>();
    host_.wait(20 * Tutorial::kLetter_s + 0.01);
    const int typed = talk.visibleCharacterCount();
    ASSERT_GE(typed, 18);
    ASSERT_FALSE(guide().slowTextFinished);

    // Mid-typing: the Spanish words, as far as the English had got.
    ASSERT_TRUE(host_.localizer().setLanguage("Spanish"));
    EXPECT_EQ(guide().currentTextShown, guide().tutorialStartText1);
    EXPECT_EQ(guide().tutorialStartText1.rfind("¡Bienvenido a Clutch Club!", 0), 0u) << guide().tutorialStartText1;
    EXPECT_EQ(talk.visibleCharacterCount(), typed);
    EXPECT_FALSE(guide().slowTextFinished);
    EXPECT_EQ(at("playerPopupContinueBtn/label_text").getComponent<TextLabel>()->text(), "Continuar");
    host_.wait((talk.characterCount() - typed) * Tutorial::kLetter_s + 0.1);
    EXPECT_TRUE(guide().slowTextFinished);
    EXPECT_EQ(coachSays(), guide().tutorialStartText1) << "typed out to the end of the Spanish text";

    // Shown in full: the next text, then another language, in full at once.
    tapContinue();
    tapContinue();
    ASSERT_EQ(coachSays(), guide().tutorialStartText2);
    ASSERT_TRUE(host_.localizer().setLanguage("German"));
    EXPECT_EQ(guide().tutorialStartText2.rfind("Zuerst ein neuer Spieler.", 0), 0u) << guide().tutorialStartText2;
    EXPECT_EQ(coachSays(), guide().tutorialStartText2);
    EXPECT_TRUE(guide().slowTextFinished);

    // Typed past the end of the shorter text of the new language: done.
    guide().ShowTextSlowly(0.0);
    host_.wait((talk.characterCount() - 3) * Tutorial::kLetter_s);
    ASSERT_FALSE(guide().slowTextFinished);
    ASSERT_TRUE(host_.localizer().setLanguage("English"));
    EXPECT_TRUE(guide().slowTextFinished);
    EXPECT_EQ(coachSays(), guide().tutorialStartText2);
    host_.wait(0.5);
    EXPECT_EQ(coachSays(), guide().tutorialStartText2) << "the typewriter does not start over";
}

TEST_F(FirstRun, ARelaunchHalfwayShowsNoGuideAndBothMenusOpen) {
    newPlayer();
    followTo(3);
    ASSERT_EQ(keys::tutIndex.get(prefs()), 3);
    host_.kill();
    launch();
    for (const char* hidden : {"fingerTutObj", "fingerPopUp", "playerPopup", "tournamentLock", "residualIncomeLock"})
        EXPECT_FALSE(shownNow(hidden)) << hidden;
    EXPECT_FALSE(guide().isGuiding());
    // The menu buttons take touches again.
    touch("tournament_tab");
    EXPECT_EQ(gm().currentMenu(), GameManager::kTournamentMenu);
    touch("income_tab");
    EXPECT_EQ(gm().currentMenu(), GameManager::kIncomeMenu);
    EXPECT_EQ(keys::tutIndex.get(prefs()), 3);
}

TEST_F(FirstRun, AHireListRebuiltAtStepOneStillLeadsOn) {
    newPlayer();
    followTo(1);
    SceneElement* old_card = guide().fingerTarget();
    at("team_menu").getComponent<PlayerCreate>()->RespawnPlayers();
    host_.frames(2);
    SceneElement* new_card = guide().fingerTarget();
    ASSERT_NE(new_card, nullptr);
    EXPECT_NE(new_card, old_card);
    EXPECT_EQ(finger(), "Card4");
    touch("HireGroupTab/Card4");
    EXPECT_EQ(step(), 2);
}

TEST_F(FirstRun, TheHirePopupClosedByTheBackKeyIsTheStepBack) {
    newPlayer();
    followTo(2);
    host_.pressBack();
    host_.frame();
    EXPECT_FALSE(shownNow("team_popup"));
    host_.frame();
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(finger(), "Card4");
}

TEST_F(FirstRun, TheCoachStaysDrawnWhenAnotherPopupClosesAndNeverTakesTouchesUnseen) {
    newPlayer();
    ASSERT_TRUE(guide().isPopupShown());
    PopupsControl& pc = PopupsControl::PC(scene());
    pc.TurnOnPopupAd("success", true);
    host_.frame();
    pc.SetAllPopUpsToInactive();  // every popup camera off
    host_.frame();
    EXPECT_TRUE(at("PopupCamera").activeSelf()) << "the coach keeps its layer drawn";
    // Once the coach is done, the layer goes dark and its areas take nothing.
    readCoach();
    EXPECT_FALSE(at("PopupCamera").activeSelf());
    const Vec3 w = at("playerPopupContinueBtn").worldPosition();
    at("playerPopup").setActive(true);  // left active, as a closed popup's parts may be
    EXPECT_NE(hitTest(scene(), viewForLayer(scene(), DrawLayer::Menus).worldToScreen({w.x, w.y})),
              &at("playerPopupContinueBtn"));
}

TEST_F(FirstRun, TheIncomeHintComesOnceAtTheFirstOutcomeAndEndsTheTutorial) {
    newPlayer();
    followTo(8);
    Log::takeNew();
    host_.analytics().takeNew();
    host_.wait(61.0);  // the arena draws the outcome
    EXPECT_EQ(keys::ResidualIncomeTutorial.get(prefs()), 1);
    EXPECT_EQ(finger(), "income_tab");
    host_.wait(2.5);
    closeResult();
    host_.wait(1.0);  // the income lock opens
    EXPECT_FALSE(shownNow("residualIncomeLock"));
    touchFinger();
    EXPECT_EQ(gm().currentMenu(), GameManager::kIncomeMenu);
    EXPECT_TRUE(guide().isPopupShown());
    EXPECT_EQ(finger(), "-");
    EXPECT_EQ(guide().currentTextShown, guide().tutorialResidualIncomeText1);
    readCoach();
    EXPECT_FALSE(guide().isPopupShown());
    EXPECT_EQ(keys::TutorialCompleted.get(prefs()), 1) << "attribution is off: nothing to report";
    EXPECT_EQ(host_.analytics().takeNew(), std::vector<std::string>{"TutorialEnded {}"});
    // Once per game.
    guide().MoveFingerToResidualIncome();
    EXPECT_EQ(finger(), "-");
}

TEST_F(FirstRun, TutorialCompletedIsWrittenOnlyWhenItsReportSucceedsOrThereIsNoneToMake) {
    const struct {
        bool attribution_on;
        RecordingAttribution::Failure failure;
        bool written;
    } cases[] = {
        {false, RecordingAttribution::Failure::None, true},
        {true, RecordingAttribution::Failure::None, true},
        {true, RecordingAttribution::Failure::Refuse, false},
        {true, RecordingAttribution::Failure::Throw, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.failure) + (c.attribution_on ? 10 : 0));
        prefs().deleteAll();
        host_.attribution().failure = RecordingAttribution::Failure::None;
        host_.settings().attribution_developer_key = c.attribution_on ? "Ab3dEf6hIj9kLm2nOp5qRs" : "";
        host_.settings().attribution_store_id = c.attribution_on ? "org.clutchclub.game" : "";
        keys::GDPRComplete.set(prefs(), 1);
        keys::tutIndex.set(prefs(), 8);
        launch();
        host_.attribution().failure = c.failure;
        guide().MoveFingerToResidualIncome();
        touchFinger();
        readCoach();
        EXPECT_FALSE(guide().isPopupShown());
        EXPECT_EQ(prefs().hasKey("TutorialCompleted"), c.written);
        host_.kill();
    }
}

TEST_F(FirstRun, UntilTheFirstHireNoChargeMayTakeTheMoneyItNeeds) {
    newPlayer(4000.0f);  // the first player for hire costs 2,500
    ASSERT_EQ(guide().reservedMoney(), 2500.0f);
    const struct {
        float charge;
        bool accepted;
    } charges[] = {{-1600.0f, false}, {-1500.0f, true}, {-1.0f, false}, {100.0f, true}};
    for (const auto& c : charges) EXPECT_EQ(gm().AddOrSubtractToEarnings(c.charge), c.accepted) << c.charge;
    EXPECT_EQ(gm().GetEarnings(), 2600.0f);
    // The store's purchases go the same way: refused, nothing bought.
    StoreUpgrades& upgrades = store();
    upgrades.SelectedUpgrade(StoreUpgrades::kPlayersUnlocked, nullptr);
    EXPECT_EQ(gm().GetEarnings(), 2600.0f);
    EXPECT_EQ(keys::upgradeIndex(upgrades.upgradesArray[0].name).get(prefs()), 0);
    // The hire itself may leave less.
    gm().AddOrSubtractToEarnings(-500.0f);
    followTo(3);
    EXPECT_EQ(keys::playerStatus(4).get(prefs()), 1);
    EXPECT_EQ(gm().GetEarnings(), 100.0f);
    EXPECT_EQ(guide().reservedMoney(), 0.0f);
    EXPECT_TRUE(gm().AddOrSubtractToEarnings(-100.0f)) << "nothing is kept once the player is hired";
}

TEST_F(FirstRun, TheStoreOpenedBeforeTheFirstHireCannotSpendTheMoneyTheHireNeeds) {
    newPlayer(3000.0f);  // the first player for hire costs 2,500
    followTo(1);
    touch("store_btn");
    ASSERT_TRUE(shownNow("generalStore"));
    host_.wait(0.6);  // its opening bounce
    touch("tabUpgrades");
    const struct {
        const char* row;
        float money_after;  // what is left: a purchase below 2,500 is refused
    } buys[] = {{"Upgrade2/YellowBtn", 3000.0f}, {"Upgrade1/YellowBtn", 2500.0f}, {"Upgrade1/YellowBtn", 2500.0f}};
    for (const auto& b : buys) {
        SCOPED_TRACE(b.row);
        touch(b.row);
        EXPECT_EQ(gm().GetEarnings(), b.money_after);
    }
    EXPECT_EQ(keys::upgradeIndex(store().upgradesArray[2].name).get(prefs()), 0) << "refused: nothing bought";
    EXPECT_EQ(keys::upgradeIndex(store().upgradesArray[1].name).get(prefs()), 1);
    touch("generalStore/close_btn");
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(finger(), "Card4");
    followTo(3);
    EXPECT_EQ(keys::playerStatus(4).get(prefs()), 1) << "the hire went through";
    EXPECT_EQ(gm().GetEarnings(), 0.0f);
}

TEST_F(FirstRun, TheGuidesEventsGoOutAfterConsent) {
    newPlayer();
    EXPECT_EQ(host_.analytics().takeNew(), std::vector<std::string>{"TutorialStarted {}"});
    followTo(2);
    touch("team_popup/close_btn");
    EXPECT_EQ(host_.analytics().takeNew(), std::vector<std::string>{"TriedToIgnoreTutorial {}"});
}

}  // namespace
}  // namespace clutch
