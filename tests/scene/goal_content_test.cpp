// content/goals.json: a bad entry stops start-up with one line naming the
// file, the goal and the field; the shipped goals cover every system in
// tiers and say themselves in every language.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "scene/content.h"

namespace clutch {
namespace {

// The tests hand goal lists to parseGoals together with a GoalWorld, which sets how large a target
// or tournament index may be. The first ones use a small made-up world and inline JSON, and check
// either the parsed fields or the text of the ContentError. The later ones read the shipped
// content: one derives its world from the income rows, tournaments and roster, then walks the
// goals in file order; the other looks up each goal's terms in the language files.
GoalWorld world() {
    GoalWorld w;
    // The second numbers add up to 20 + 25 + 5 = 50, the ceiling the business_levels case expects
    // (51 is refused). The three entries cap businesses_maxed at 3. Changing this list changes the
    // messages expected below.
    w.businesses = {{0, 20}, {1, 25}, {2, 5}};
    // Valid indices are 0 to 2, so 3 is the first one refused.
    w.tournaments = 3;
    w.players = 6;
    // Of 6 players 2 are there from the start, which leaves 4 to hire: a players_hired target of 5
    // must fail.
    w.starting_players = 2;
    return w;
}

// Adds no commas of its own: a caller with several goals puts them between the objects.
std::string goalsOf(const std::string& list) { return R"({"goals": [)" + list + "]}"; }

// An empty result means the text parsed. Only ContentError is caught, so any other exception
// escapes and fails the test that called.
std::string errorOf(const std::string& text) {
    try {
        parseGoals(text, "goals.json", world());
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(GoalContent, ReadsEveryField) {
    const auto goals = parseGoals(
        goalsOf(R"({"id": "money_1", "counter": "money_earned", "tier": 2, "target": 1.5e13, "reward": 4},
                   {"id": "win_b", "counter": "tournament_wins", "tournament": 2, "tier": 5, "target": 3, "reward": 9})"),
        "goals.json", world());
    // ASSERT, not EXPECT, because the lines below index both goals.
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_EQ(goals[0].id, "money_1");
    EXPECT_EQ(goals[0].counter, GoalCounter::MoneyEarned);
    EXPECT_EQ(goals[0].tier, 2);
    // 1.5e13 has no exact float, so the expected value is the nearest float widened to double;
    // comparing with the plain double 1.5e13 would fail.
    EXPECT_EQ(goals[0].target, static_cast<double>(1.5e13f));
    EXPECT_EQ(goals[0].reward, 4);
    // The first entry has no "tournament" field, and -1 marks a goal tied to none.
    EXPECT_EQ(goals[0].tournament, -1);
    EXPECT_EQ(goals[1].counter, GoalCounter::TournamentWins);
    EXPECT_EQ(goals[1].tournament, 2);
    EXPECT_EQ(goals[1].target, 3.0);
}

TEST(GoalContent, BadFilesNameTheFileTheGoalAndTheField) {
    const auto one = [](const std::string& fields) { return goalsOf("{" + fields + "}"); };
    // A valid goal, used twice in one list so that only the repeated id is wrong; the error names
    // goals[1], the later of the two.
    const std::string good = R"("id": "a", "counter": "prestiges", "tier": 1, "target": 2, "reward": 3)";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {one(R"("counter": "prestiges", "tier": 1, "target": 2, "reward": 3)"),
         R"(goals.json: goals[0]: field "id" is missing)"},
        {one(R"("id": "Big-One", "counter": "prestiges", "tier": 1, "target": 2, "reward": 3)"),
         R"(goals.json: goals[0] (Big-One): field "id" must hold only small letters, digits and "_")"},
        {goalsOf("{" + good + "},{" + good + "}"), R"(goals.json: goals[1] (a): field "id" repeats an earlier goal's)"},
        {one(R"("id": "a", "counter": "taps", "tier": 1, "target": 2, "reward": 3)"),
         R"(goals.json: goals[0] (a): field "counter" must be one of money_earned, businesses_owned)"},
        {one(R"("id": "a", "counter": "prestiges", "tier": 6, "target": 2, "reward": 3)"),
         R"(goals.json: goals[0] (a): field "tier" must be from 1 to 5)"},
        {one(R"("id": "a", "counter": "prestiges", "tier": 0, "target": 2, "reward": 3)"),
         R"(goals.json: goals[0] (a): field "tier" must be from 1)"},
        {one(R"("id": "a", "counter": "prestiges", "tier": 1, "target": 2, "reward": 0)"),
         R"(goals.json: goals[0] (a): field "reward" must be from 1)"},
        {one(R"("id": "a", "counter": "prestiges", "tier": 1, "target": 2.5, "reward": 3)"),
         R"(goals.json: goals[0] (a): field "target" must be a whole number)"},
        {one(R"("id": "a", "counter": "money_earned", "tier": 1, "target": 0, "reward": 3)"),
         R"(goals.json: goals[0] (a): field "target" must be a number above 0)"},
        {one(R"("id": "a", "counter": "tournament_wins", "tier": 1, "target": 1, "reward": 3)"),
         R"(goals.json: goals[0] (a): field "tournament" is missing)"},
        {one(R"("id": "a", "counter": "tournament_wins", "tournament": 3, "tier": 1, "target": 1, "reward": 3)"),
         R"(goals.json: goals[0] (a): field "tournament" must be a tournament's index from 0 to 2)"},
        {one(R"("id": "a", "counter": "total_wins", "tournament": 0, "tier": 1, "target": 1, "reward": 3)"),
         R"(goals.json: goals[0] (a): field "tournament" belongs to "tournament_wins" goals only)"},
        // More than the game holds: a goal no one could reach.
        {one(R"("id": "a", "counter": "businesses_maxed", "tier": 1, "target": 4, "reward": 3)"),
         R"(goals.json: goals[0] (a): field "target" must be at most 3)"},
        {one(R"("id": "a", "counter": "business_levels", "tier": 1, "target": 51, "reward": 3)"),
         R"(goals.json: goals[0] (a): field "target" must be at most 50)"},
        {one(R"("id": "a", "counter": "players_hired", "tier": 1, "target": 5, "reward": 3)"),
         R"(goals.json: goals[0] (a): field "target" must be at most 4)"},
        {R"({"goals": []})", R"(goals.json: top level: field "goals" must be a non-empty list)"},
        {R"({"goals": [)", "goals.json: not valid JSON"},
        {R"({"goals": [7]})", "goals.json: goals[0]: must be an object"},
    };
    for (const auto& c : cases) {
        const std::string error = errorOf(c.text);
        // rfind from position 0 matches only at the start, so a message in the table may stop
        // early, as "must be from 1" does. An entry that parses gives an empty error and fails
        // here too.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "want: " << c.message << "\ngot:  " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// What a player sees: forty goals and more, every system with its own, each
// system's tiers asking more as they go and never paying less.
TEST(GoalContent, TheShippedGoalsCoverEverySystemInTiers) {
    const GoalWorld w = goalWorldOf(parseIncomeRows(readContentFile("income_rows.json"), "income_rows.json"),
                                    parseTournaments(readContentFile("tournaments.json"), "tournaments.json").size(),
                                    parseRoster(readContentFile("roster.json"), "roster.json"));
    // A shipped goal beyond what the shipped content allows throws here and fails the test.
    const auto goals = parseGoals(readContentFile("goals.json"), "goals.json", w);
    EXPECT_GE(goals.size(), 40u);
    std::set<GoalCounter> counters;
    // The latest goal seen for each counter and tournament, so each tournament's wins form a
    // ladder of their own. The pointers stay good because goals is const and outlives the map.
    std::map<std::pair<GoalCounter, std::int32_t>, const GoalDefinition*> last;
    for (const GoalDefinition& g : goals) {
        counters.insert(g.counter);
        const auto key = std::make_pair(g.counter, g.tournament);
        if (const auto it = last.find(key); it != last.end()) {
            // Targets must rise strictly, while tier and reward may stay level: targets 5 then 5
            // fail, rewards 3 then 3 pass.
            EXPECT_GT(g.target, it->second->target) << g.id << " after " << it->second->id;
            EXPECT_GE(g.tier, it->second->tier) << g.id;
            EXPECT_GE(g.reward, it->second->reward) << g.id;
        }
        // Set after the checks, so each goal is compared with the one just before it in its
        // ladder.
        last[key] = &g;
    }
    EXPECT_EQ(counters.size(), kGoalCounterCount) << "a system without a goal";
    // A first tournament win is the first goal most players reach.
    bool first_win = false;
    for (const GoalDefinition& g : goals)
        first_win |= g.counter == GoalCounter::TournamentWins && g.tournament == 0 && g.target == 1.0;
    EXPECT_TRUE(first_win);
}

TEST(GoalContent, EveryGoalSaysItselfInEveryLanguage) {
    std::set<std::string> terms = {"goals_title", "goals_summary", "goals_ready", "goals_collect", "goals_collected",
                                   "celebrate_goal", "celebrate_goals", "celebrate_goals_detail"};
    // Terms are built from the counter names, so a counter added within kGoalCounterCount needs
    // its translations at once.
    for (std::size_t k = 0; k < kGoalCounterCount; ++k)
        terms.insert(std::string("goal_") + goalCounterName(static_cast<GoalCounter>(k)));
    for (const char* file : {"lang/en.json", "lang/es.json", "lang/de.json"}) {
        const auto table = nlohmann::json::parse(readContentFile(file));
        for (const std::string& t : terms) EXPECT_TRUE(table.contains(t)) << file << ": " << t;
        // A count is in the words of every goal with a target above one.
        for (std::size_t k = 0; k < kGoalCounterCount; ++k) {
            const std::string t = std::string("goal_") + goalCounterName(static_cast<GoalCounter>(k));
            // A missing term falls back to an empty string, which fails the search instead of
            // throwing.
            EXPECT_NE(table.value(t, std::string()).find("{0}"), std::string::npos) << file << ": " << t;
        }
        // Tournament wins need a second slot besides the count.
        EXPECT_NE(table.value("goal_tournament_wins", std::string()).find("{1}"), std::string::npos) << file;
    }
}

}  // namespace
}  // namespace clutch
