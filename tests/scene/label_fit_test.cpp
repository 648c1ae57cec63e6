// No translated text leaves its label at phone size: every screen and popup
// in English, Spanish and German, with the states that make texts in code
// (a running and a finished tournament, maxed rows and upgrades, the away
// sentence, the results, the save's answers), measured with the page's fonts.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "income/timer_popup.h"
#include "platform/localizer.h"
#include "platform/save_transfer.h"
#include "scene/content.h"
#include "scene/loading_scene.h"
#include "store/gem_items.h"
#include "store/general_store.h"
#include "tests/scene/text_fit.h"
#include "tests/tournaments/game_fixture.h"
#include "tutorial/tutorial.h"
#include "ui/celebrations.h"
#include "ui/goal_tracker.h"
#include "ui/popups_control.h"
#include "ui/toast.h"

namespace clutch {
namespace {

using testing_game::GameFixture;

// These must be spelled as the localizer reports them, because the tests compare currentLanguage()
// with them after each launch.
const char* const kLanguages[] = {"English", "Spanish", "German"};

TEST(LabelFit, TheFontTablesHoldEveryCharacterOfEveryTranslation) {
    const TextMetrics& f = text_fit::metrics();
    for (const char* file : {"lang/en.json", "lang/es.json", "lang/de.json"}) {
        SCOPED_TRACE(file);
        const auto table = nlohmann::json::parse(readContentFile(file));
        for (const auto& [term, text] : table.items()) {
            for (char32_t cp : text_fit::codePoints(text.get<std::string>())) {
                EXPECT_TRUE(f.covers(cp, false))
                    << term << ": U+" << std::hex << static_cast<unsigned>(cp)
                    << " is not in content/font_metrics.json (run tools/fonts/font_metrics.py)";
                // Titles are in the display face; it lacks nothing the body face has
                // for Latin text, but say so if a translation finds a gap.
                EXPECT_TRUE(f.covers(cp, true) || cp > 0x24F)
                    << term << ": U+" << std::hex << static_cast<unsigned>(cp) << " is missing from the display face";
            }
        }
    }
}

TEST(LabelFit, TheMeasureFollowsTheFontAndBreaksLinesLikeThePage) {
    TextLabel one("iiii");
    TextLabel wide("WWWW");
    // Both texts have four characters, so only the widths of the letters themselves can make the
    // difference.
    EXPECT_LT(text_fit::layOut(one, 1.0f).line_widths[0], text_fit::layOut(wide, 1.0f).line_widths[0]);
    TextLabel big("Team");
    big.setFontSize(112.0f);
    TextLabel small("Team");
    small.setFontSize(56.0f);
    // 112 is twice 56, so the same word must come out twice as wide, give or take rounding.
    EXPECT_NEAR(text_fit::layOut(big, 1.0f).line_widths[0], 2 * text_fit::layOut(small, 1.0f).line_widths[0], 1e-4);
    TextLabel wrapped("one two three four five six");
    wrapped.setWrapWidth(3.0f);
    // There must be more than one line, or the limit of 3.0 below would say nothing about
    // breaking.
    const auto lines = text_fit::layOut(wrapped, 1.0f).line_widths;
    EXPECT_GT(lines.size(), 1u);
    for (float w : lines) EXPECT_LE(w, 3.0f);
}

// Helpers for measuring the whole main scene after each change of screen. A test brings up a
// state, lets it settle, then calls expectFits with words that describe it for the failure
// message.
class LabelFitTest : public GameFixture {
protected:
    // What the cameras draw: the menus, the arena and the popups.
    void expectFits(const std::string& state) {
        // Overflows are gathered from the three layers first and reported together. A layer that
        // cannot be found ends this call, though the test that made it goes on.
        std::vector<text_fit::Overflow> found;
        for (const char* layer : {"Canvas", "battleArena", "PopupLayer"}) {
            SceneElement* root = scene().find(layer);
            ASSERT_NE(root, nullptr) << layer;
            for (auto& o : text_fit::overflows(*root)) found.push_back(std::move(o));
        }
        for (const auto& o : found)
            ADD_FAILURE() << host_.localizer().currentLanguage() << ", " << state << ": " << o.path << " \"" << o.text
                          << "\": " << o.what;
    }
    PopupsControl& pc() { return PopupsControl::PC(scene()); }
    // Host time for a menu or popup to finish opening, so that it is measured in its final place
    // and size.
    void settle() { host_.wait(0.6); }
};

// The first run: the loading and consent screen (its panel is also the main
// scene's consent popup), then the coach with each of its texts, the reset
// button beside.
TEST(FirstRunLabelFit, TheLoadingScreenConsentAndCoachFitInEveryLanguage) {
    Log::setEcho(false);
    const HeadlessHost::Catalogue scenes = applicationScenes();
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), scenes);
    const char* const coach_terms[] = {
        "tutorialSTartText1",     "tutorialStartText2",          "endOfFirstTutorialText",     "tournamentsScreenText1",
        "tournamentsScreenText2", "tutorialResidualIncomeText1", "tutorialResidualIncomeText2"};
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        host.languageMemory().items[Localizer::kChosenLanguageRecord] = language;
        host.prefs()->deleteAll();
        host.launch();
        host.frame();
        ASSERT_EQ(host.scene()->name(), "loading");
        ASSERT_EQ(host.localizer().currentLanguage(), language);
        for (const auto& o : text_fit::overflows(host.scene()->root()))
            ADD_FAILURE() << "the consent screen: " << o.path << " \"" << o.text << "\": " << o.what;
        // Agree without the tick: the button says so.
        TextLabel& agree_words = *host.scene()->find("agreeButton")->findDescendant("label_text")->getComponent<TextLabel>();
        agree_words.setText(host.localizer().translate("consent_tick_first"));
        for (const auto& o : text_fit::overflows(*host.scene()->find("agreeButton")))
            ADD_FAILURE() << "agree without the tick: " << o.path << " \"" << o.text << "\": " << o.what;
        // A failed load's line, on the loading screen itself.
        TextLabel& percent = *host.scene()->find("perecentLoadingText")->getComponent<TextLabel>();
        percent.setText(host.localizer().translate("loading_failed"));
        for (const auto& o : text_fit::overflows(*host.scene()->find("LoadingCurtain")))
            ADD_FAILURE() << "a failed load: " << o.path << " \"" << o.text << "\": " << o.what;

        SceneElement* agree = host.scene()->find("agreeButton");
        for (const char* path : {"checkBox", "agreeButton"}) {
            TouchButton& b = *host.scene()->find(path)->getComponent<TouchButton>();
            b.press();
            b.release();
            b.click();
        }
        ASSERT_NE(agree, nullptr);
        for (int i = 0; i < 10 && host.scene()->name() == "loading"; ++i) host.frame();
        ASSERT_EQ(host.scene()->name(), "main");
        host.wait(1.0);
        Tutorial& guide = *host.scene()->find("Tutorial")->getComponent<Tutorial>();
        TextLabel& talk = *guide.playerTalkingText;
        for (const char* term : coach_terms) {
            talk.setText(host.localizer().translate(term));
            // Four lines at most: a fifth would reach the continue button.
            EXPECT_LE(
                text_fit::layOut(talk, std::fabs(guide.playerTalkingText->element().worldScale().x)).line_widths.size(),
                4u)
                << term << ": \"" << talk.text() << "\"";
            std::vector<text_fit::Overflow> found = text_fit::overflows(*guide.playerPopup);
            for (auto& o : text_fit::overflows(*host.scene()->find("ResetGame"))) found.push_back(std::move(o));
            for (const auto& o : found)
                ADD_FAILURE() << "the coach saying " << term << ": " << o.path << " \"" << o.text << "\": " << o.what;
        }
        host.kill();
    }
}

TEST_F(LabelFitTest, EveryTextFitsItsLabelInEveryLanguage) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        host_.languageMemory().items[Localizer::kChosenLanguageRecord] = language;
        prefs().deleteAll();
        returningPlayer(1.0e6f, GameManager::kTeamMenu);
        keys::GDPRComplete.set(prefs(), 1);
        // A tournament that runs, rows and upgrades at their last level.
        keys::tournamentAsigned.set(prefs(), 0);
        keys::tournamentTimeLeft(0).set(prefs(), 5000.0f);
        keys::TimeAway.set(prefs(), toDateTimeText(host_.clock().localNow()));
        keys::timesPurchased(0).set(prefs(), 20);
        keys::timesPurchased(1).set(prefs(), 3);
        keys::upgradeIndex("EnergyPerTap").set(prefs(), 7);
        // The allowance at its last level shows its dearest price.
        keys::upgradeIndex("PlayersUnlocked").set(prefs(), 99);
        // Every business and tournament of the content shown.
        keys::AmtOfResidualIncomeRowsUnlocked.set(
            prefs(), static_cast<std::int32_t>(
                         parseIncomeRows(readContentFile("income_rows.json"), "income_rows.json").size()));
        keys::unlockedTournamentId.set(
            prefs(), static_cast<std::int32_t>(
                         parseTournaments(readContentFile("tournaments.json"), "tournaments.json").size() - 1));
        // Skills bought until their powers have two digits (their prices
        // stay below six figures); the finished mark is measured hidden too.
        keys::skillTimesPurchased("CoinRush").set(prefs(), 9);
        keys::skillTimesPurchased("CoinVortex").set(prefs(), 3);
        keys::skillTimesPurchased("TimeShift").set(prefs(), 1);
        keys::TeamName.set(prefs(), "WWWWWWWWWWWWWWW");
        launch();
        settle();
        expectFits("the team menu");
        gm().ChangeMenu(GameManager::kIncomeMenu);
        settle();
        expectFits("the income menu");
        gm().ChangeMenu(GameManager::kTournamentMenu);
        settle();
        expectFits("the tournament list, one running");

        pc().TurnOnSettingsPopup();
        settle();
        expectFits("the settings");
        for (SaveTransferResult r :
             {SaveTransferResult::NewerVersion, SaveTransferResult::BackupFailed, SaveTransferResult::WriteFailed,
              SaveTransferResult::FileTooLarge, SaveTransferResult::CopyFailed, SaveTransferResult::ClipboardRefused}) {
            host_.app().answerSaveTransfer({r, {}});
            host_.frames(1);
            expectFits(std::string("the settings saying ") + saveTransferResultName(r));
        }
        host_.keyboard().close();
        // The statistics with figures as long as they get.
        keys::StatsMoneyEarned.set(prefs(), 3.0e38f);
        keys::StatsSecondsPlayed.set(prefs(), 2147483647);
        keys::StatsBestWinStreak.set(prefs(), 2147483647);
        keys::StatsWinStreak.set(prefs(), 2147483646);
        keys::statsWins(0).set(prefs(), 2147483647);
        keys::statsLosses(0).set(prefs(), 2147483647);
        pc().TurnOnStatisticsPopup();
        settle();
        expectFits("the statistics");
        pc().TurnOnUpgradesSecetionInGeneralStore();
        settle();
        expectFits("the store's upgrades");
        pc().TurnOnSkillsTabInGeneralStore();
        settle();
        expectFits("the store's skills");
        scene().find("generalStore")->getComponent<GeneralStore>()->OnClickPremiumTab();
        settle();
        expectFits("the store's gem items");
        for (const char* message : {"success", "successMultiplier", "2xConfirmation", "notEnoughGems", "failure"}) {
            pc().TurnOnPopupAd(message, true, "+$5,000");
            settle();
            expectFits(std::string("the message ") + message);
        }
        pc().TurnOnTeamCreate();
        settle();
        expectFits("the team's name");
        for (std::size_t id = 0; id < team().player.size(); ++id) {
            pc().TurnOnPopupTeam(static_cast<std::int32_t>(id), nullptr);
            settle();
            expectFits("the details of " + team().player[id].name);
        }
        pc().TurnOnPopupTournamentResults(false, 33.33f, 400, 0, false);
        settle();
        expectFits("a lost tournament");
        pc().TurnOnPopupTournamentResults(true, 50.0f, 400, 0, false);
        settle();
        expectFits("a won tournament");
        pc().SetAllPopUpsToInactive();
        TimerPopup& away = TimerPopup::TP(scene());
        for (int seconds : {40, 60, 7200, 36001}) {
            away.time_since = Duration{seconds};
            away.ShowAFKPopup();
            host_.frames(1);
            expectFits("away for " + std::to_string(seconds) + " s");
        }
        pc().SetAllPopUpsToInactive();
        for (const char* notice : {"notice_team_full", "notice_reminders_blocked", "notice_reminders_unavailable",
                                   "notice_time_skip"}) {
            Toast::In(scene()).Show(notice);
            expectFits(std::string("the notice ") + notice);
        }
        tapTournament(0);  // running: into the arena
        settle();
        expectFits("the arena");
        host_.kill();
    }
}

// The goals popup with cards in every state and the longest amounts, the
// header's money and goals badge at their longest, and the milestone banner
// saying each kind's longest words.
TEST_F(LabelFitTest, TheGoalsTheHeaderAndTheMilestoneBannerFitInEveryLanguage) {
    const auto longest = [](const std::vector<std::string>& terms, const Localizer& loc) {
        std::string out;
        for (const std::string& t : terms)
            if (loc.translate(t).size() > out.size()) out = loc.translate(t);
        return out;
    };
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        host_.languageMemory().items[Localizer::kChosenLanguageRecord] = language;
        prefs().deleteAll();
        returningPlayer(999999.99f, GameManager::kTeamMenu);
        keys::GDPRComplete.set(prefs(), 1);
        keys::GoalsVersion.set(prefs(), 1);
        // Far along every counter, some goals collected, many waiting.
        keys::StatsMoneyEarned.set(prefs(), 9.99e12f);
        keys::StatsCoinsCollected.set(prefs(), 2499);
        keys::StatsBubblesPopped.set(prefs(), 300);
        keys::StatsSkillsFired.set(prefs(), 49);
        keys::StatsDaysPlayed.set(prefs(), 29);
        keys::StatsBestWinStreak.set(prefs(), 9);
        keys::statsWins(0).set(prefs(), 9);
        keys::goalState("money_1").set(prefs(), 2);
        keys::goalState("bubbles_1").set(prefs(), 2);
        launch();
        settle();
        expectFits("the header with the longest money below a million and the goals' badge");
        for (const float money : {9.9999e17f, 9.99e20f, 3.0e38f}) {
            gm().AddOrSubtractToEarnings(money - gm().GetEarnings());
            expectFits("the header's money at " + gm().MoneyText(money));
        }
        pc().TurnOnGoalsPopup();
        settle();
        expectFits("the goals");
        pc().SetAllPopUpsToInactive();

        Celebrations& banner = Celebrations::In(scene());
        const Localizer& loc = host_.localizer();
        std::vector<std::string> businesses;
        for (const auto& r : parseIncomeRows(readContentFile("income_rows.json"), "income_rows.json"))
            businesses.push_back(r.name);
        std::vector<std::string> tournament_names;
        for (const auto& t : tournaments().arrayOfTournaments) tournament_names.push_back(t.name);
        GoalTracker& goals = *scene().find("GoalTracker")->getComponent<GoalTracker>();
        std::string goal_title;
        for (std::size_t i = 0; i < goals.goals().size(); ++i)
            if (goals.Title(i).size() > goal_title.size()) goal_title = goals.Title(i);
        const Celebration said[] = {
            {CelebrationKind::Prestige, loc.translate("celebrate_prestige"), loc.translate("celebrate_prestige_detail")},
            {CelebrationKind::TournamentOpened, loc.translate("celebrate_tournament"), longest(tournament_names, loc)},
            {CelebrationKind::BusinessMaxed, loc.translate("celebrate_maxed"), longest(businesses, loc)},
            {CelebrationKind::GoalReached, loc.translate("celebrate_goal"), goal_title, 5},
            {CelebrationKind::GoalReached, "", "", 5, 48},
        };
        for (const Celebration& c : said) {
            banner.Celebrate(c);
            host_.frames(20);
            for (const auto& o : text_fit::overflows(*scene().find("NoticeLayer")))
                ADD_FAILURE() << language << ", the banner: " << o.path << " \"" << o.text << "\": " << o.what;
            host_.wait(2.0);
        }
        host_.kill();
    }
}

// What the player's money decides can be any amount: every control that
// shows one fits the longest it can show in each notation (below a million
// with cents; the widest suffix; the float's largest exponents), at its
// size or shrunk to the small print, never past its room.
TEST_F(LabelFitTest, EveryAmountFitsTheLongestItCanShowInEveryNotation) {
    returningPlayer(1.0e6f, GameManager::kIncomeMenu);
    keys::GDPRComplete.set(prefs(), 1);
    launch();
    settle();
    const char* const longest[] = {"$999,999.99", "$999.99 Quad", "$9.99E38", "$999E36"};
    const struct {
        const char* name;
        const char* under;  // an element it lies under; null: any
        const char* prefix;
    } controls[] = {
        {"earnings_text", nullptr, ""},
        {"arena_money_text", nullptr, ""},
        {"buy_button_upgrade_cost_text", nullptr, ""},
        {"timer_progress_bar_earnings_text", nullptr, ""},
        {"btn-text", "YellowBtn", ""},
        {"prestige-price-text", nullptr, ""},
        {"prestige_price_text", nullptr, ""},
        {"instantCashText", nullptr, "+"},
        {"earnings__away_text", nullptr, ""},
        {"amount_text", "afk_details", ""},
        {"earnedAmtText", nullptr, ""},
        {"gain_text", "success_popup", "+"},
        {"value_text", "money_earned", ""},
    };
    std::vector<SceneElement*> labels;
    // A name can be another control's too (the goals' gem counts are "amount_text").
    const auto lies_under = [](const SceneElement& e, const char* under) {
        if (!under) return true;
        for (const SceneElement* p = e.parent(); p; p = p->parent())
            if (p->name() == under) return true;
        return false;
    };
    std::function<void(SceneElement&)> walk = [&](SceneElement& e) {
        for (const auto& c : controls)
            if (e.name() == c.name && e.getComponent<TextLabel>() && lies_under(e, c.under)) labels.push_back(&e);
        for (std::size_t i = 0; i < e.childCount(); ++i) walk(*e.child(i));
    };
    for (const char* layer : {"Canvas", "battleArena", "PopupLayer"}) walk(*scene().find(layer));
    std::set<std::string> seen;
    for (SceneElement* e : labels) seen.insert(e->name());
    for (const auto& c : controls) EXPECT_TRUE(seen.count(c.name)) << c.name << " is not in the scene";
    for (SceneElement* e : labels) {
        TextLabel& label = *e->getComponent<TextLabel>();
        const char* prefix = "";
        for (const auto& c : controls)
            if (e->name() == c.name) prefix = c.prefix;
        for (const char* amount : longest) {
            label.setText(std::string(prefix) + amount);
            for (const auto& o : text_fit::overflows(*e)) ADD_FAILURE() << o.path << " \"" << o.text << "\": " << o.what;
        }
    }
}

// A line for every tournament under the figures, each a line of small print
// apart from the next, the last inside the panel.
TEST_F(LabelFitTest, TheStatisticsGiveEveryTournamentALineOfItsOwnInsideThePanel) {
    returningPlayer(0.0f, GameManager::kTeamMenu);
    keys::GDPRComplete.set(prefs(), 1);
    launch();
    pc().TurnOnStatisticsPopup();
    settle();
    const SceneElement& panel = at("statistics_popup");
    const float bottom = panel.worldPosition().y - panel.getComponent<SpriteView>()->size().y * 0.5f;
    const std::size_t count = tournaments().arrayOfTournaments.size();
    // Small print is 34 px: 0.85 units at the reference width, and its line
    // a fifth more.
    const float line = 0.85f * 1.2f;
    float above = at("tournament_table/heading_text").worldPosition().y;
    for (std::size_t i = 0; i < count; ++i) {
        const SceneElement& row = at("TournamentLine" + std::to_string(i));
        EXPECT_GE(above - row.worldPosition().y, line + 0.1f) << row.name();
        above = row.worldPosition().y;
    }
    EXPECT_GT(above - line * 0.5f, bottom + 0.5f) << "the last line leaves the panel";
    // The figures stand above the table.
    EXPECT_GT(at("players_hired").worldPosition().y - line, at("tournament_table/heading_text").worldPosition().y);
}

}  // namespace
}  // namespace clutch
