// The tournament engine on the real main scene: the chance, the draw, the
// countdown across pauses, kills and clock changes, the list's texts and
// looks, and the bookkeeping of a result.
#include <gtest/gtest.h>

#include "platform/animation_controller.h"
#include "platform/touch_button.h"
#include "scene/sprite_ids.h"
#include "tests/tournaments/game_fixture.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

using testing_game::GameFixture;
using testing_game::tournamentsOf;

// Runs the tournament engine inside the built main scene, with a headless host supplying frames,
// time, absences and restarts. A test saves preferences and sets tweak_ first, because launch
// builds and starts the scene from them. It then overrides the team's range or an entry's strength
// and acts through taps, direct draws or waiting. Effects are read from the entries, the labels,
// the saved keys and the log, so the running state and what survives a restart are both covered.
class TournamentEngine : public GameFixture {
protected:
    // The team's range as the slots would sum it.
    void teamRange(std::int32_t low, std::int32_t high) { team().totalStrength = {low, high}; }
    Tournament& entry(int i) { return tournaments().arrayOfTournaments.at(static_cast<std::size_t>(i)); }
    void showArena(bool on) { PopupsControl::PC(scene()).TurnOnOffBattleArena(on); }
    // Draws of tournament i at the current chance; how many were won.
    int wonOf(int i, int draws) {
        // Wins pile up over the whole test, so the difference is taken to leave out draws made by
        // earlier cases.
        const int before = entry(i).wins;
        for (int n = 0; n < draws; ++n) tournaments().FindIfWonOrLost(i);
        return entry(i).wins - before;
    }
    // The chance a draw used, as its log line reports it.
    float lastDrawnChance() {
        // Searched from the newest line back, so an earlier draw in the same test is not picked
        // up.
        for (auto it = Log::all().rbegin(); it != Log::all().rend(); ++it) {
            const auto p = it->find("drawn: chance ");
            // 14 is the length of the searched text, so the number starts right after it; stof
            // stops at the first character that is not part of a number.
            if (p != std::string::npos) return std::stof(it->substr(p + 14));
        }
        ADD_FAILURE() << "no draw logged";
        return -1.0f;
    }
    // Writes the saved state of a running tournament. It has to come before launch, as the engine
    // takes it up when the scene starts.
    void assignedAtStart(int index, float time_left) {
        keys::tournamentAsigned.set(prefs(), index);
        keys::tournamentTimeLeft(index).set(prefs(), time_left);
    }
};

TEST_F(TournamentEngine, TheChanceComparesTheMidpointWithTheTournament) {
    returningPlayer(0.0f);
    launch();
    // 333 against 667 is 333 / 1000, a chance of 33.3; the label shows it as a whole 33 while the
    // entry keeps the fraction.
    const struct {
        std::int32_t low, high, strength;
        std::int32_t collective;
        float chance;
        const char* text;
    } cases[] = {
        {40, 60, 50, 50, 50.0f, "Assign Team (~50%)"},
        {41, 60, 50, 50, 50.0f, "Assign Team (~50%)"},  // the half is dropped
        {0, 0, 50, 0, 0.0f, "Assign Team (~0%)"},
        {0, 0, 0, 0, 0.0f, "Assign Team (~0%)"},         // 0 against 0 is no chance, not NaN
        {10, 10, 0, 10, 100.0f, "Assign Team (~100%)"},
        {333, 333, 667, 333, 33.3f, "Assign Team (~33%)"},
    };
    for (const auto& c : cases) {
        teamRange(c.low, c.high);
        entry(3).strength = c.strength;
        // This one call refreshes the team's strength, the entry's chance and the button's text,
        // all three of which are checked below.
        tournaments().UpdateAllButtonText(false);
        EXPECT_EQ(tournaments().strengthCounter, c.collective) << c.low << "-" << c.high;
        EXPECT_FLOAT_EQ(entry(3).probabilityOfWinning, c.chance) << c.low << "-" << c.high << " vs " << c.strength;
        EXPECT_EQ(text("Tournament3/btn/assign-team-text"), c.text);
    }
}

TEST_F(TournamentEngine, TheFocusUpgradeCountsOnlyWhileTheArenaIsShown) {
    returningPlayer(0.0f);
    // The fraction of the upgrade is dropped: 7.9 adds 7, which takes the midpoint of 50 to 57.
    tweak_ = [](Scene& s) { testing_game::storeOf(s).upgradesArray[StoreUpgrades::kFocusStrength].increasedAmountArray = {7.9f}; };
    launch();
    teamRange(40, 60);
    tournaments().FindCollectivePlayerStrength();
    EXPECT_EQ(tournaments().strengthCounter, 50);
    // Assigned first, because the arena stays open only for a running tournament.
    tapTournament(0);
    showArena(true);
    // strengthCounter is a stored result, so it is computed again after the arena has opened.
    tournaments().FindCollectivePlayerStrength();
    EXPECT_EQ(tournaments().strengthCounter, 57);
}

// The odds themselves are tested as plain functions (odds_test.cpp); here a
// few draws through the scene show that it rolls the game's random source,
// uses the chance it computed and counts every draw.
TEST_F(TournamentEngine, TheDrawWinsOnAsManyOfTheHundredValuesAsTheChance) {
    returningPlayer(0.0f);
    launch();
    const struct {
        std::int32_t team, strength;
        int draws, least, most;
    } cases[] = {
        {50, 50, 400, 160, 240},     // 50 %: won and lost, about as often
        {0, 50, 50, 0, 0},           // 0 %: never
        {9901, 99, 50, 50, 50},      // 99.01 %: above every value
        {10, 0, 50, 50, 50},         // 100 %
    };
    for (const auto& c : cases) {
        teamRange(c.team, c.team);
        entry(4).strength = c.strength;
        // Unassigned, as on a retry: the draw uses the last computed chance.
        tournaments().UpdateTournamentProbability(4);
        const int won = wonOf(4, c.draws);
        EXPECT_GE(won, c.least) << c.team << " vs " << c.strength;
        EXPECT_LE(won, c.most) << c.team << " vs " << c.strength;
    }
    EXPECT_EQ(keys::tournamentWins(4).get(prefs()), entry(4).wins);
    EXPECT_EQ(keys::tournamentLoses(4).get(prefs()), entry(4).loses);
    EXPECT_EQ(entry(4).wins + entry(4).loses, 550);
}

TEST_F(TournamentEngine, TheGemBonusAddsTenToOneDrawAndIsSpent) {
    returningPlayer(0.0f);
    launch();
    teamRange(333, 333);
    entry(3).strength = 667;
    tournaments().UpdateTournamentProbability(3);
    // The two bonuses add up: 33.3 from the strengths, 5 from this call and 10 from the gem
    // purchase make 48.3.
    tournaments().UpdateBonusProbability(3, 5.0f);
    tournaments().SetBonusPercentChancePremiumGemPurchase(1);
    tournaments().FindIfWonOrLost(3);
    EXPECT_NEAR(lastDrawnChance(), 48.3f, 1e-4f);
    EXPECT_EQ(keys::isBonusPercentChanceToWinPremiumPurchaseActive.get(prefs()), 0);
    EXPECT_EQ(entry(3).bonusPercent, 0.0f);
    // Drawn again without recomputing, so this shows that the bonuses were never folded into the
    // stored chance.
    tournaments().FindIfWonOrLost(3);
    EXPECT_NEAR(lastDrawnChance(), 33.3f, 1e-4f);
}

TEST_F(TournamentEngine, AssigningStartsTheCountdownAtOnce) {
    returningPlayer(0.0f);
    launch();
    tapTournament(0);
    EXPECT_EQ(keys::tournamentAsigned.get(prefs()), 0);
    host_.frames(1);
    // The first second is taken off on the frame after the tap, so a 60-second tournament shows 59
    // at once.
    EXPECT_EQ(tournaments().timeLeft, 59);
    EXPECT_EQ(text("Tournament0/tournament-name-text"), "00:00:59");
    EXPECT_EQ(text("Tournament0/btn/assign-team-text"), "Go to the battle arena");
    // The remaining time is saved as it counts, so a killed game can resume from it.
    EXPECT_EQ(keys::tournamentTimeLeft(0).get(prefs()), 59.0f);
    // Running: its own button waits in green, the others fade.
    EXPECT_EQ(spriteId("Tournament0/btn/btn-bg-tournaments"), sprites::kTournamentButtonInactive);
    EXPECT_EQ(at("Tournament0/btn/assign-team-text").getComponent<TextLabel>()->color(), Color::fromBytes(4, 253, 140));
    EXPECT_EQ(spriteId("Tournament1/btn/btn-bg-tournaments"), sprites::kTournamentButtonInactive);
    EXPECT_EQ(at("Tournament1/btn/assign-team-text").getComponent<TextLabel>()->color(),
              Color::fromBytes(255, 255, 255, 100));
    // A tap on another tournament does nothing; on this one it opens the arena.
    tapTournament(1);
    EXPECT_EQ(tournaments().assignedObjIndex, 0);
    EXPECT_FALSE(at("battleArena").activeSelf());
    tapTournament(0);
    EXPECT_TRUE(at("battleArena").activeSelf());
    host_.wait(10.0);
    // Ten seconds bring 59 to 49: opening the arena neither stops the countdown nor counts a
    // second twice.
    EXPECT_EQ(tournaments().timeLeft, 49);
    // A finger on a button tints it; lifting it makes it opaque white again.
    auto* bg = at("Tournament2/btn/btn-bg-tournaments").getComponent<SpriteView>();
    buttonOf(2).press();
    EXPECT_FLOAT_EQ(bg->color().a, 0.89f);
    buttonOf(2).release();
    EXPECT_EQ(bg->color(), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(TournamentEngine, ARestartCatchesUpTheTimeAwayButNeverAddsTime) {
    const DateTime seen = DateTime::fromSeconds(1798761600);
    // The absence counts in whole seconds: 250.5 takes 250 from 600 and leaves 350.
    const struct {
        double away_s;
        std::int32_t left;
        bool results;
    } cases[] = {
        {250.5, 350, false},
        {700.0, 0, true},
        {-3600.0, 600, false},  // the clock set back an hour
        {0.0, 600, false},
    };
    for (const auto& c : cases) {
        host_.kill();
        // The same host serves each case, so whatever the previous run saved is wiped before the
        // new state is written.
        prefs().deleteAll();
        returningPlayer(0.0f);
        // Longer than the 600 seconds saved, so that time wrongly added by a clock set back would
        // show as up to 900 and not be hidden by the limit.
        tweak_ = [](Scene& s) { tournamentsOf(s).arrayOfTournaments[2].timeTillEarningsInSeconds = 900; };
        assignedAtStart(2, 600.0f);
        keys::TimeAway.writeTime(prefs(), seen);
        host_.setClock(seen.plusMicros(static_cast<std::int64_t>(c.away_s * 1e6)));
        // The host's own launch, without the fixture's extra frame: that frame would already take
        // a second off the values checked next.
        host_.launch();
        EXPECT_EQ(tournaments().timeLeft, c.left) << c.away_s;
        EXPECT_EQ(entry(2).b_EarningsReadyToBeCollected, c.results) << c.away_s;
        // The label is read after a frame, while the time and the results flag must be right as
        // soon as the scene has started.
        host_.frames(1);
        EXPECT_EQ(text("Tournament2/btn/assign-team-text"), c.results ? "See the results" : "Go to the battle arena")
            << c.away_s;
    }
}

TEST_F(TournamentEngine, APauseCountsTheAbsenceAndRunsOutIntoTheResults) {
    returningPlayer(0.0f);
    launch();
    tapTournament(1);  // 300 s
    host_.wait(2.0);
    // Read from the engine, as the seconds already counted depend on when the ticks fell. The
    // tolerance of 1 below allows for one more tick around the pause.
    const std::int32_t before = tournaments().timeLeft;
    host_.away(100.0);
    EXPECT_NEAR(tournaments().timeLeft, before - 100, 1);
    // Longer than the roughly 200 seconds left, so the countdown must stop at 0 and not go
    // negative.
    host_.away(1000.0);
    EXPECT_EQ(tournaments().timeLeft, 0);
    EXPECT_TRUE(entry(1).b_EarningsReadyToBeCollected);
    EXPECT_EQ(text("Tournament1/btn/assign-team-text"), "See the results");
    // Waiting for results: its button can be tapped again, the others wait.
    EXPECT_EQ(spriteId("Tournament1/btn/btn-bg-tournaments"), sprites::kTournamentButton);
    EXPECT_EQ(spriteId("Tournament0/btn/btn-bg-tournaments"), sprites::kTournamentButtonInactive);
}

TEST_F(TournamentEngine, AResultPaysCountsAndReturnsToIdle) {
    returningPlayer(100.0f);
    launch();
    teamRange(10, 10);
    entry(1).strength = 0;  // a sure win
    tapTournament(1);
    // 400 seconds away outlasts the 300-second tournament, so the next tap on its button collects
    // the result instead of opening the arena.
    host_.away(400.0);
    tapTournament(1);
    EXPECT_EQ(entry(1).wins, 1);
    EXPECT_EQ(keys::tournamentWins(1).get(prefs()), 1);
    // The prize is added to the 100 the player started with, and the amount won is also saved on
    // its own.
    EXPECT_EQ(gm().GetEarnings(), 100.0f + static_cast<float>(entry(1).earn));
    EXPECT_EQ(keys::tournamentSuccessEarnings.get(prefs()), static_cast<float>(entry(1).earn));
    EXPECT_EQ(tournaments().assignedObjIndex, -1);
    EXPECT_EQ(keys::tournamentAsigned.get(prefs()), -1);
    // The key is removed, not set to 0, so no leftover time is found when this tournament is
    // assigned again.
    EXPECT_FALSE(keys::tournamentTimeLeft(1).exists(prefs()));
    EXPECT_EQ(keys::assignIndexPushNotifications.get(prefs()), -1);
    EXPECT_FALSE(entry(1).b_EarningsReadyToBeCollected);
    // The list texts come back half a second later.
    EXPECT_TRUE(tournaments().isDelayedWaitingResults);
    // Just past the half second for which the texts are held back.
    host_.wait(0.6);
    EXPECT_FALSE(tournaments().isDelayedWaitingResults);
    EXPECT_EQ(text("Tournament1/btn/assign-team-text"), "Assign Team (~100%)");
    // While the tournament ran, this label showed the countdown; it has to get its name back.
    EXPECT_EQ(text("Tournament1/tournament-name-text"), "Tournament");
    EXPECT_EQ(spriteId("Tournament1/btn/btn-bg-tournaments"), sprites::kTournamentButton);
    EXPECT_EQ(spriteId("Tournament0/btn/btn-bg-tournaments"), sprites::kTournamentButton);
}

TEST_F(TournamentEngine, LeavingTheMenuDuringTheHeldBackTextsDoesNotFreezeTheList) {
    returningPlayer(0.0f);
    launch();
    teamRange(10, 10);
    tournaments().FindIfWonOrLost(2);
    ASSERT_TRUE(tournaments().isDelayedWaitingResults);
    // Leaving the menu must end the hold itself, since a flag left set would keep the list from
    // updating.
    gm().ChangeMenu(GameManager::kTeamMenu);
    EXPECT_FALSE(tournaments().isDelayedWaitingResults);
    // A new strength makes a frozen list visible: its label would still carry the chance from
    // before.
    teamRange(30, 30);
    host_.wait(1.1);
    EXPECT_EQ(text("Tournament2/btn/assign-team-text"), tournaments().AssignText(2));
    // Rules out a match between two texts that are both still at zero.
    EXPECT_NE(tournaments().AssignText(2), "Assign Team (~0%)");
    // A result while the list is hidden holds nothing back.
    tournaments().FindIfWonOrLost(2);
    EXPECT_FALSE(tournaments().isDelayedWaitingResults);
}

TEST_F(TournamentEngine, WinsUnlockTheNextEntryOnceAtTheirCount) {
    returningPlayer(0.0f);
    std::vector<std::int32_t> unlocks;
    tweak_ = [&unlocks](Scene& s) {
        Tournaments& t = tournamentsOf(s);
        t.arrayOfTournaments[3].amtOfTournamentsToWinToUnlockNextTournament = 4;
        t.arrayOfTournaments[3].strength = 0;
        // The hook records the calls, so an unlock is seen even if the list itself would look the
        // same.
        t.hooks.TurnOnNextTournament = [&unlocks](std::int32_t i) { unlocks.push_back(i); };
    };
    launch();
    teamRange(10, 10);
    // Nothing for the first three wins, one call at the fourth, and no second call at the fifth
    // although the count is still reached.
    for (int n = 1; n <= 5; ++n) {
        tournaments().FindIfWonOrLost(3);
        EXPECT_EQ(unlocks.size(), n >= 4 ? 1u : 0u) << n;
    }
}

TEST_F(TournamentEngine, TheFirstOutcomeOfTheFirstTournamentOpensTheIncomeLockOnce) {
    returningPlayer(0.0f);
    int fingers = 0;
    tweak_ = [&fingers](Scene& s) {
        // A lock of the test's own: the scene's is the tutorial's too.
        SceneElement& lock = s.root().addChild("testIncomeLock");
        // The engine starts the unlocking through this controller, and the test reads its
        // playAnimation flag back.
        lock.addComponent<AnimationController>();
        Tournaments& t = tournamentsOf(s);
        t.residualIncomeLock = &lock;
        // The lock stays active while its clip plays and is switched off afterwards, so the
        // 0.6-second wait below has to outlast this half second.
        t.animationResidualLockClip = 0.5f;
        t.hooks.MoveFingerToResidualIncome = [&fingers] { ++fingers; };
    };
    launch();
    teamRange(0, 0);  // a loss opens it too
    // Only the entry at index 0 opens the lock; a result of the next one leaves it alone.
    tournaments().FindIfWonOrLost(1);
    EXPECT_EQ(fingers, 0);
    tournaments().FindIfWonOrLost(0);
    SceneElement& lock = at("testIncomeLock");
    EXPECT_EQ(keys::unlockTournamentOnce.get(prefs()), 1);
    EXPECT_TRUE(lock.getComponent<AnimationController>()->getBool("playAnimation"));
    EXPECT_TRUE(lock.activeSelf());
    host_.wait(0.6);
    EXPECT_FALSE(lock.activeSelf());
    // The saved flag is set by now, so another result for the same entry must not send the finger
    // again.
    tournaments().FindIfWonOrLost(0);
    EXPECT_EQ(fingers, 1);
}

TEST_F(TournamentEngine, ResultPopupsOpenAfterTheirDelays) {
    returningPlayer(0.0f);
    launch();
    const SceneElement& won = at("tournamentResultsSuccess");
    const SceneElement& lost = at("tournamentResultsFail");
    // Hidden for at least `hidden_frames`, shown by `shown_by` frames.
    const struct {
        bool win;
        bool arena;
        int hidden_frames;
        int shown_by;
    } cases[] = {{false, false, 0, 0}, {true, false, 1, 1}, {true, true, 115, 125}};
    // A loss opens its popup within the call itself, a win one frame later, and a win in the arena
    // after about 120 frames.
    for (const auto& c : cases) {
        // The previous case leaves its popup open, which would make the hidden check fail at once.
        PopupsControl::PC(scene()).SetAllPopUpsToInactive();
        // The arena stays open only for a running tournament.
        if (c.arena) tapTournament(5);
        showArena(c.arena);
        teamRange(c.win ? 10 : 0, c.win ? 10 : 0);
        entry(5).strength = c.win ? 0 : 10;
        tournaments().UpdateTournamentProbability(5);
        tournaments().FindIfWonOrLost(5);
        const SceneElement& popup = c.win ? won : lost;
        // The check comes before each frame, so in the arena case the popup is seen hidden after 0
        // to 114 frames.
        for (int f = 0; f < c.hidden_frames; ++f) {
            EXPECT_FALSE(popup.activeSelf()) << c.win << c.arena << " frame " << f;
            host_.frames(1);
        }
        // Zero more frames for the first two cases and ten for the arena, which leaves its delay
        // some room.
        host_.frames(c.shown_by - c.hidden_frames);
        EXPECT_TRUE(popup.activeSelf()) << c.win << c.arena;
    }
}

TEST_F(TournamentEngine, TimeRunningOutInAnArenaClosedBeforeItDrewStillEndsInResults) {
    returningPlayer(0.0f);
    launch();
    tapTournament(0);
    // Half a second out of step with the countdown, the arena's own call
    // comes half a second after the time runs out.
    host_.wait(0.5);
    // Opened between two ticks, so the arena's once-a-second call runs half a second behind the
    // countdown.
    showArena(true);
    // In all 59.25 seconds have passed. The countdown reached 0 at about 59, and the arena's call
    // is due at about 59.5, so this stops in the gap between them.
    host_.wait(58.75);
    EXPECT_EQ(tournaments().timeLeft, 0);
    EXPECT_FALSE(entry(0).b_EarningsReadyToBeCollected);  // the arena's call would draw now
    // Closing the arena here takes away the call that would have drawn, so the engine has to
    // notice the expired time by itself within the next second.
    showArena(false);
    host_.wait(1.0);
    EXPECT_TRUE(entry(0).b_EarningsReadyToBeCollected);
    EXPECT_EQ(text("Tournament0/btn/assign-team-text"), "See the results");
    // Not the countdown as it stood when the arena opened.
    EXPECT_EQ(text("Tournament0/tournament-name-text"), "00:00:00");
}

TEST_F(TournamentEngine, CoinValuesAndTheLastUnlockedTournament) {
    returningPlayer(0.0f);
    tweak_ = [](Scene& s) {
        auto& table = tournamentsOf(s).arrayOfTournaments;
        table[0].earn = 1000;
        table[0].timeTillEarningsInSeconds = 60;
        table[1].earn = 100;
        table[1].timeTillEarningsInSeconds = 600;
    };
    keys::tournamentWins(0).set(prefs(), 2);
    keys::tournamentWins(1).set(prefs(), 1);
    launch();
    EXPECT_EQ(entry(0).coinValuePerTappedBattleArenaCoin, 4);
    EXPECT_EQ(entry(1).coinValuePerTappedBattleArenaCoin, 1);
    EXPECT_EQ(tournaments().GetLastUnlockedTournament(), 2);
    for (Tournament& t : tournaments().arrayOfTournaments) t.wins = 1;
    EXPECT_EQ(tournaments().GetLastUnlockedTournament(), 0);
}

TEST_F(TournamentEngine, ASavedAssignmentBeyondTheTableIsDropped) {
    returningPlayer(0.0f);
    // The table has ten entries, so using 42 as an index would read outside it.
    assignedAtStart(42, 100.0f);
    launch();
    EXPECT_EQ(tournaments().assignedObjIndex, -1);
    // The saved key is corrected along with the running value, so the next start does not meet the
    // bad index again.
    EXPECT_EQ(keys::tournamentAsigned.get(prefs()), -1);
    // While a tournament is assigned, taps on the others do nothing; this tap working shows that
    // the bad assignment no longer blocks the list.
    tapTournament(0);
    EXPECT_EQ(tournaments().assignedObjIndex, 0);
}

}  // namespace
}  // namespace clutch
