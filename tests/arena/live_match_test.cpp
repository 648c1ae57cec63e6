// The arena's live match: its arithmetic as tables, then on the real main
// scene: the score follows the time and the chance and shows the drawn
// outcome before its popup is seen, it draws only from its own stream, the
// arena's events show in it, a reopened match catches up quietly, reduced
// motion keeps it still, and its names and lines fit in every language.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "arena/battle_screen.h"
#include "arena/bubbles.h"
#include "arena/live_match.h"
#include "arena/match_rules.h"
#include "arena/skills_battle_arena.h"
#include "platform/localizer.h"
#include "platform/sprite_view.h"
#include "scene/content.h"
#include "tests/scene/text_fit.h"
#include "tests/tournaments/game_fixture.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

namespace match = arena::match;
using testing_game::GameFixture;

// --- the arithmetic ---

TEST(MatchRules, ProgressFollowsTheTimeLeft) {
    const struct {
        std::int32_t left, duration;
        float progress;
    } cases[] = {{60, 60, 0.0f}, {30, 60, 0.5f}, {0, 60, 1.0f}, {-5, 60, 1.0f}, {75, 60, 0.0f}, {10, 0, 1.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(match::progress(c.left, c.duration), c.progress) << c.left << "/" << c.duration;
}

TEST(MatchRules, PointsComeDueWithTheProgress) {
    EXPECT_EQ(match::pointsPerMatch(60, 6, 10, 40), 10);
    EXPECT_EQ(match::pointsPerMatch(180, 6, 10, 40), 30);
    EXPECT_EQ(match::pointsPerMatch(86400, 6, 10, 40), 40);
    EXPECT_EQ(match::pointsPerMatch(0, 6, 10, 40), 10);
    const struct {
        float progress;
        std::int32_t due;
    } cases[] = {{0.0f, 0}, {0.09f, 0}, {0.1f, 1}, {0.55f, 5}, {0.999f, 9}, {1.0f, 10},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(match::pointsDue(c.progress, 10), c.due) << c.progress;
}

TEST(MatchRules, TheShareIsTheChanceTheDrawCompares) {
    EXPECT_FLOAT_EQ(match::winShare(50.0f, 0.0f, false), 0.5f);
    EXPECT_NEAR(match::winShare(33.3f, 5.0f, true), 0.483f, 1e-5f);
    EXPECT_FLOAT_EQ(match::winShare(100.0f, 2.0f, false), 1.0f);
    EXPECT_FLOAT_EQ(match::winShare(0.0f, 0.0f, false), 0.0f);
    EXPECT_FLOAT_EQ(match::winShare(std::numeric_limits<float>::quiet_NaN(), 0.0f, false), 0.0f);
}

TEST(MatchRules, TheNextPointLeansOnTheChanceAndNoSideGetsOutOfReach) {
    const struct {
        float share;
        std::int32_t lead;
        float chance;
    } cases[] = {
        {0.5f, 0, 0.5f},      // level: even
        {0.9f, 0, 0.95f},     // a strong team leans hard, never certain
        {0.1f, 0, 0.05f},     // and a weak one
        {0.9f, 3, 0.9f},      // at the lead it stands for, the share itself
        {0.75f, 4, 0.0f},     // four ahead: the next is theirs
        {0.25f, -4, 1.0f},    // four behind: the next is ours
        {1.0f, 4, 0.0f},      // even at a certain win
        {0.5f, 2, 0.2f},      // ahead of a level match: pulled back
    };
    for (const auto& c : cases)
        EXPECT_NEAR(match::chanceOfOurPoint(c.share, c.lead, 4), c.chance, 1e-5f) << c.share << " lead " << c.lead;
}

TEST(MatchRules, TheWinnerTakesTheLastFight) {
    const struct {
        match::Score before;
        bool won;
        match::Score after;
    } cases[] = {
        {{3, 5}, true, {6, 5}},  // behind: enough to lead by one
        {{5, 3}, true, {6, 3}},  // ahead: one more
        {{4, 4}, true, {5, 4}},
        {{4, 4}, false, {4, 5}},
        {{7, 3}, false, {7, 8}},
        {{0, 0}, false, {0, 1}},
    };
    for (const auto& c : cases) {
        const match::Score s = match::settle(c.before, c.won);
        EXPECT_EQ(s, c.after) << c.before.ours << ":" << c.before.theirs << (c.won ? " won" : " lost");
        EXPECT_EQ(s.ours > s.theirs, c.won);
    }
}

TEST(MatchRules, NamesAreCutToTheirRoomAndGiveTheirInitial) {
    EXPECT_EQ(match::fitName("Rockets", 13), "Rockets");
    EXPECT_EQ(match::fitName("ThirteenChars", 13), "ThirteenChars");
    EXPECT_EQ(match::fitName("FourteenLetter", 13), "FourteenLett\xE2\x80\xA6");
    EXPECT_EQ(match::fitName("\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96", 4), "\xC3\x84\xC3\x96\xC3\x9C\xE2\x80\xA6");
    EXPECT_EQ(match::fitName("bad\xFF", 13), "bad\xEF\xBF\xBD") << "a broken byte is shown as the replacement character";
    EXPECT_EQ(match::initialOf("lag switch"), "L");
    EXPECT_EQ(match::initialOf("  Turbo"), "T");
    EXPECT_EQ(match::initialOf("\xC3\x96mer"), "\xC3\x96");
    EXPECT_EQ(match::initialOf(""), "");
}

// Each opponent's colour names it on the dark board and field, and the
// lines: at least 4.5:1 against both, as every text of the game.
TEST(MatchContent, EveryOpponentHasANameAndAColourThatReads) {
    const auto luminance = [](Color c) {
        const auto channel = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    const auto contrast = [&](Color a, Color b) {
        const float la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
    };
    const Color board = Color::fromBytes(0x12, 0x14, 0x2B), field = Color::fromBytes(0x16, 0x1A, 0x3F);
    for (const TournamentContent& t : parseTournaments(readContentFile("tournaments.json"), "tournaments.json")) {
        EXPECT_FALSE(t.opponent.empty()) << t.name;
        EXPECT_GE(contrast(t.opponentColour, board), 4.5f) << t.opponent;
        EXPECT_GE(contrast(t.opponentColour, field), 4.5f) << t.opponent;
    }
}

// --- on the game ---

class LiveMatchTest : public GameFixture {
protected:
    LiveMatch& live() { return *at("liveMatch").getComponent<LiveMatch>(); }
    BattleScreen& battle() { return *at("battleArena").getComponent<BattleScreen>(); }
    Tournament& entry(int i) { return tournaments().arrayOfTournaments.at(static_cast<std::size_t>(i)); }
    bool arenaShown() { return at("battleArena").activeInHierarchy(); }
    void openArena(int tournament = 0) {
        returningPlayer(0.0f);
        launch();
        tapTournament(tournament);
        tapTournament(tournament);
        host_.frame();
        ASSERT_TRUE(arenaShown());
    }
    void tap(const std::string& path) {
        TouchButton& b = *at(path).getComponent<TouchButton>();
        b.press();
        b.release();
        b.click();
    }
    bool showsLine(const std::string& start) {
        for (const std::string& l : live().shownLines())
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }
    Vec3 figureAt(const std::string& name) { return at(name).localPosition(); }
    // Frames until the tournament has been drawn; false if it never is.
    bool untilDrawn(int max_frames = 60 * 70) {
        for (int f = 0; f < max_frames; ++f) {
            host_.frame();
            if (tournaments().assignedObjIndex == -1) return true;
        }
        return false;
    }
};

TEST_F(LiveMatchTest, TheScoreFollowsTheTimeAndTheChanceAndShowsTheDrawnOutcomeFirst) {
    struct Case {
        const char* name;
        std::int32_t strength;  // the opponent's: 0 is a sure win, a million a sure loss
        bool won;
    };
    for (const Case c : {Case{"a sure win", 0, true}, Case{"a sure loss", 1000000, false}}) {
        SCOPED_TRACE(c.name);
        host_.prefs()->deleteAll();
        tweak_ = [c](Scene& s) { testing_game::tournamentsOf(s).arrayOfTournaments[0].strength = c.strength; };
        openArena();
        EXPECT_EQ(live().phase(), LiveMatch::Phase::Running);
        EXPECT_EQ(live().pointsInMatch(), 10) << "a minute's tournament brings ten points";
        EXPECT_TRUE(showsLine("Kick-off against Pixel Pups!"));
        EXPECT_EQ(text("match_their_name"), "Pixel Pups");
        EXPECT_EQ(text("match_our_name"), "Your team");
        // Halfway: half the points, leaning to the side the chance favours.
        host_.wait(31.0);
        const match::Score half = live().score();
        EXPECT_EQ(live().pointsDealt(), 5);
        EXPECT_EQ(half.ours + half.theirs, 5);
        if (c.won)
            EXPECT_GT(half.ours, half.theirs);
        else
            EXPECT_GT(half.theirs, half.ours);
        EXPECT_NEAR(live().progressShown(), 0.5f, 0.05f);
        // The fill runs from the track's left end, round at both ends: its
        // caps' outer edges span the time gone.
        const float fillWidth = 22.6f * live().progressShown();
        EXPECT_NEAR(at("match_progress_fill").getComponent<SpriteView>()->size().x, fillWidth - 0.42f, 1e-3f);
        EXPECT_NEAR(at("match_progress_start").localPosition().x - 0.21f, -11.3f, 1e-3f);
        EXPECT_NEAR(at("match_progress_end").localPosition().x + 0.21f, -11.3f + fillWidth, 1e-3f);
        // The frame of the draw already shows who won; the won popup waits
        // its two seconds as before, the lost one opens in that frame.
        ASSERT_TRUE(untilDrawn());
        EXPECT_EQ(entry(0).wins, c.won ? 1 : 0);
        EXPECT_EQ(live().phase(), c.won ? LiveMatch::Phase::Won : LiveMatch::Phase::Lost);
        const match::Score end = live().score();
        EXPECT_GE(end.ours + end.theirs, 11) << "every point played, then the last fight";
        EXPECT_EQ(end.ours > end.theirs, c.won);
        EXPECT_TRUE(showsLine(c.won ? "Victory! The match goes to Your team" : "Defeat: the match goes to Pixel Pups"));
        EXPECT_FLOAT_EQ(live().progressShown(), 1.0f);
        EXPECT_EQ(at("tournamentResultsSuccess").activeSelf(), false);
        EXPECT_EQ(at("tournamentResultsFail").activeSelf(), !c.won);
        host_.wait(2.2);
        EXPECT_EQ(at("tournamentResultsSuccess").activeSelf(), c.won);
        EXPECT_EQ(live().score(), end) << "the outcome stays shown";
        // The beaten side stands back at its base, no figure over another
        // (a figure is 1.8 across).
        std::vector<Vec3> beaten;
        for (int i = 0; i < LiveMatch::kFigures; ++i) {
            SceneElement& e = at(std::string(c.won ? "match_their_player" : "match_our_player") + std::to_string(i));
            if (e.activeSelf()) beaten.push_back(e.localPosition());
        }
        EXPECT_GE(beaten.size(), 3u);
        for (std::size_t a = 0; a < beaten.size(); ++a)
            for (std::size_t b = a + 1; b < beaten.size(); ++b)
                EXPECT_GE(std::hypot(beaten[a].x - beaten[b].x, beaten[a].y - beaten[b].y), 1.75f) << a << " and " << b;
        host_.kill();
    }
}

// Games on one seed play the same session: the match's stream of one is
// seeded otherwise, and another has no match shown (it draws next to
// nothing). Everything the game draws comes out the same in all three.
TEST(LiveMatchStream, TheMatchDrawsOnlyFromItsOwnStream) {
    Log::setEcho(false);
    struct Run {
        std::int32_t wins = 0, loses = 0;
        float money = 0.0f;
        std::uint64_t game_stream_after = 0;
        std::vector<match::Score> scores;
    };
    const auto play = [](std::uint64_t presentation_seed, bool match_shown) {
        HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(),
                          [](const Services& s) { return buildMainScene(s); });
        host.presentationRandom().reseed(presentation_seed);
        seedPastFirstRun(*host.prefs());
        keys::SessionCount.set(*host.prefs(), 1);
        keys::FirstTimePlayer.set(*host.prefs(), 1);
        keys::LastMenuSelected.set(*host.prefs(), GameManager::kTournamentMenu);
        host.launch();
        host.frames(1);
        Scene& scene = *host.scene();
        if (!match_shown) scene.find("liveMatch")->setActive(false);
        Tournaments& t = *scene.find("tournament_menu")->getComponent<Tournaments>();
        TouchButton& button = *findByPath(scene, "Tournament0/btn/btn-bg-tournaments").front()->getComponent<TouchButton>();
        const auto tapList = [&] {
            button.press();
            button.release();
            button.click();
        };
        tapList();
        tapList();
        host.frame();
        LiveMatch& live = *scene.find("liveMatch")->getComponent<LiveMatch>();
        BattleScreen& battle = *scene.find("battleArena")->getComponent<BattleScreen>();
        Run run;
        for (int second = 0; second < 64; ++second) {
            // Taps every second: rings, coins and energy from the game's stream.
            for (int k = 0; k < 3; ++k) battle.OnClick({static_cast<float>(k), 0.0f, 0.0f});
            host.wait(1.0);
            run.scores.push_back(live.score());
        }
        run.wins = t.arrayOfTournaments[0].wins;
        run.loses = t.arrayOfTournaments[0].loses;
        run.money = GameManager::GM(scene).GetEarnings();
        run.game_stream_after = host.random().nextU64();
        return run;
    };
    const Run a = play(presentationSeed(1), true);
    const Run b = play(987654321, true);
    const Run quiet = play(presentationSeed(1), false);
    EXPECT_EQ(a.wins + a.loses, 1);
    EXPECT_EQ(a.wins, b.wins);
    EXPECT_EQ(a.loses, b.loses);
    EXPECT_EQ(a.money, b.money);
    EXPECT_EQ(a.game_stream_after, b.game_stream_after) << "the game drew the same numbers, as many of them";
    EXPECT_EQ(a.wins, quiet.wins);
    EXPECT_EQ(a.money, quiet.money);
    EXPECT_EQ(a.game_stream_after, quiet.game_stream_after) << "the match drew nothing from the game's stream";
    EXPECT_NE(a.scores, b.scores) << "the match's own draws came from its stream";
}

TEST_F(LiveMatchTest, SkillsBubblesAndTapsShowInTheMatch) {
    openArena();
    SkillsBattleArena& sba = *at("battleArena").getComponent<SkillsBattleArena>();
    // The starter skill in column 0, fired from a full bar.
    for (int unit = 0; unit < 60 && sba.skillColumnOn < 0; ++unit) battle().AddToEnergyBar(0.5f);
    ASSERT_EQ(sba.skillColumnOn, 0);
    tap("skillColumn0");
    EXPECT_TRUE(showsLine("Skill: Coin Rush!"));
    Consumables& bubbles = *at("Consumables").getComponent<Consumables>();
    SceneElement& holder = at("Consumables");
    const struct {
        std::int32_t kind;
        const char* line;
    } kinds[] = {{Consumables::kEnergy, "Energy bubble: the bar charges up"},
                 {Consumables::kClock, "Clock bubble: 5 s off the clock"},
                 {Consumables::kGem, "Gem bubble: +1 gem"},
                 {Consumables::kStrength, "Strength bubble: +0.5% win chance"}};
    for (const auto& k : kinds) {
        bubbles.SelectedRegularBubble(k.kind, holder);
        EXPECT_TRUE(showsLine(k.line)) << k.line;
    }
    // A tap lifts one of the team's players for a moment; forty of them, the crowd.
    bool lifted = false;
    for (int i = 0; i < 40; ++i) {
        battle().OnClick({0.0f, 0.0f, 0.0f});
        host_.frame();
        for (int slot = 0; slot < LiveMatch::kFigures; ++slot)
            lifted = lifted || at("match_our_player" + std::to_string(slot)).localScale().x > 1.0f;
    }
    EXPECT_TRUE(lifted);
    EXPECT_TRUE(showsLine("The crowd roars for Your team!"));
    // After the outcome the match is over: a late bubble is no news of it.
    ASSERT_TRUE(untilDrawn());
    bubbles.SelectedRegularBubble(Consumables::kEnergy, holder);
    EXPECT_FALSE(showsLine("Energy bubble")) << "pushed out by the outcome and not shown again";
}

TEST_F(LiveMatchTest, AReopenedMatchCatchesUpQuietly) {
    openArena();
    host_.wait(5.0);
    tap("BackBtnBattleScreen");
    host_.wait(30.0);
    tapTournament(0);
    host_.frame();
    ASSERT_TRUE(arenaShown());
    // What came due while it was closed is on the board, with no flood of lines.
    const std::int32_t due = match::pointsDue(match::progress(tournaments().timeLeft, 60), 10);
    EXPECT_EQ(live().pointsDealt(), due);
    EXPECT_EQ(live().score().ours + live().score().theirs, due);
    EXPECT_TRUE(live().shownLines().empty()) << "the old lines are gone, and the points made none";
}

TEST_F(LiveMatchTest, OpenedAfterTheTimeRanOutItWaitsForTheList) {
    returningPlayer(0.0f);
    launch();
    tapTournament(0);
    host_.wait(62.0);
    ASSERT_EQ(text("Tournament0/btn/assign-team-text"), "See the results");
    PopupsControl::PC(scene()).TurnOnOffBattleArena(true);
    host_.frame();
    ASSERT_TRUE(arenaShown());
    EXPECT_EQ(live().phase(), LiveMatch::Phase::Waiting);
    EXPECT_EQ(live().pointsDealt(), 10);
    EXPECT_TRUE(showsLine("Time is up: the result waits in the list"));
    host_.wait(3.0);
    EXPECT_EQ(tournaments().assignedObjIndex, 0) << "the arena does not draw it";
    tap("BackBtnBattleScreen");
    host_.frame();
    tapTournament(0);  // the draw, from the list
    EXPECT_NE(live().phase(), LiveMatch::Phase::Waiting);
    EXPECT_EQ(live().score().ours > live().score().theirs, entry(0).wins == 1);
}

TEST_F(LiveMatchTest, ReducedMotionKeepsTheFiguresStill) {
    returningPlayer(0.0f);
    keys::ReduceMotion.set(prefs(), 1);  // the player's choice in the settings
    launch();
    tapTournament(0);
    tapTournament(0);
    host_.frame();
    ASSERT_TRUE(scene().reducedMotion());
    host_.frame();
    std::vector<Vec3> before;
    for (int slot = 0; slot < LiveMatch::kFigures; ++slot) before.push_back(figureAt("match_their_player" + std::to_string(slot)));
    // Taps, and time with no point due: nothing on the field moves.
    for (int i = 0; i < 30; ++i) {
        battle().OnClick({0.0f, 0.0f, 0.0f});
        host_.frame();
    }
    for (int slot = 0; slot < LiveMatch::kFigures; ++slot) {
        EXPECT_EQ(figureAt("match_their_player" + std::to_string(slot)).x, before[static_cast<std::size_t>(slot)].x);
        EXPECT_EQ(at("match_our_player" + std::to_string(slot)).localScale().x, 1.0f);
    }
    EXPECT_FALSE(at("match_clash").activeSelf());
    // The match still tells itself: the score and the lines go on.
    host_.wait(12.0);
    EXPECT_EQ(live().pointsDealt(), 2);
    EXPECT_FALSE(live().shownLines().empty());
}

TEST_F(LiveMatchTest, ItSpeaksTheChosenLanguage) {
    openArena();
    host_.localizer().setLanguage("German");
    host_.frame();
    EXPECT_EQ(text("match_our_name"), "Dein Team");
    EXPECT_EQ(text("match_their_name"), "Pixelwelpen");
    EXPECT_TRUE(showsLine("Anpfiff gegen Pixelwelpen!"));
}

// Every picture the arena shows, the match's included, is drawn and listed
// in its set's index: none is left to a stand-in shape.
TEST_F(LiveMatchTest, EveryPictureOfTheArenaIsDrawn) {
    openArena();
    std::function<void(const SceneElement&)> walk = [&](const SceneElement& e) {
        if (const auto* s = e.getComponent<SpriteView>(); s && !s->isSolid()) {
            const auto index = nlohmann::json::parse(readContentFile("art/" + s->spriteSet() + "/index.json"));
            EXPECT_TRUE(index.contains(std::to_string(s->spriteId()))) << e.name() << ": " << s->spriteSet() << " " << s->spriteId();
            EXPECT_NO_THROW(readContentFile("art/" + s->spriteSet() + "/" + std::to_string(s->spriteId()) + ".svg"))
                << e.name();
        }
        for (std::size_t i = 0; i < e.childCount(); ++i) walk(*e.child(i));
    };
    walk(at("battleArena"));
}

// Every opponent's name and every line, with the longest names they can
// carry, in the three languages, measured with the page's fonts.
TEST_F(LiveMatchTest, EveryNameAndLineFitsItsRoomInEveryLanguage) {
    returningPlayer(0.0f);
    keys::TeamName.set(prefs(), std::string(30, 'W'));
    launch();
    const LiveMatch& m = live();
    const auto table = parseTournaments(readContentFile("tournaments.json"), "tournaments.json");
    const auto roster = parseRoster(readContentFile("roster.json"), "roster.json");
    const auto skills = parseSkills(readContentFile("skills.json"), "skills.json");
    const std::string our_long = match::fitName(std::string(30, 'W'), m.tuning.nameCodePoints);
    const std::string our_line = match::fitName(std::string(30, 'W'), m.tuning.lineNameCodePoints);
    const char* const one_player[] = {"match_takedown", "match_double"};
    const char* const no_args[] = {"match_ultimate", "match_bubble_energy", "match_bubble_gem", "match_waiting"};
    TextLabel& line = *at("match_line2").getComponent<TextLabel>();
    TextLabel& ours = *at("match_our_name").getComponent<TextLabel>();
    TextLabel& theirs = *at("match_their_name").getComponent<TextLabel>();
    const auto expectFits = [&](const std::string& what) {
        for (const char* part : {"match_board", "match_feed"})
            for (const auto& o : text_fit::overflows(at(part)))
                ADD_FAILURE() << host_.localizer().currentLanguage() << ", " << what << ": " << o.path << " \"" << o.text
                              << "\": " << o.what;
    };
    for (const char* language : {"English", "Spanish", "German"}) {
        Localizer& loc = host_.localizer();
        loc.setLanguage(language);
        ours.setText(our_long);
        for (const TournamentContent& t : table) {
            const std::string opponent = loc.translate(t.opponent);
            theirs.setText(opponent);
            expectFits("the banner of " + t.opponent);
            for (const char* term : {"match_start", "match_their_point", "match_lost"}) {
                line.setText(loc.format(term, opponent));
                expectFits(term);
            }
            for (const PlayerContent& p : roster) {
                line.setText(loc.format("match_taken_down", opponent, loc.translate(p.name)));
                expectFits("match_taken_down");
            }
        }
        for (const char* term : {"match_won", "match_objective", "match_cheer"}) {
            line.setText(loc.format(term, our_line));
            expectFits(term);
        }
        for (const PlayerContent& p : roster) {
            for (const char* term : one_player) {
                line.setText(loc.format(term, loc.translate(p.name)));
                expectFits(term);
            }
            line.setText(loc.format("match_streak", loc.translate(p.name), 40));
            expectFits("match_streak");
        }
        for (const SkillContent& s : skills.skills) {
            line.setText(loc.format("match_skill", loc.translate(s.title)));
            expectFits("match_skill");
        }
        for (const char* term : no_args) {
            line.setText(loc.translate(term));
            expectFits(term);
        }
        line.setText(loc.format("match_bubble_clock", 9999));
        expectFits("match_bubble_clock");
        line.setText(loc.format("match_bubble_strength", 0.5f));
        expectFits("match_bubble_strength");
    }
}

}  // namespace
}  // namespace clutch
