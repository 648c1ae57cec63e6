/*
 * Tests the tool that plays the game by strategy and reports its pace. A VisitPlan is stepped by
 * handing the end of one visit to after(), which gives the next. gemWorth prices one use of gems
 * from a GemView, and bestGemUse picks among them by worth per gem. A play ends in a Result, which
 * the tables and the curve read and which serialize turns into text to cross between processes.
 * The report tests fill a Result by hand through resultWith, while the last tests run the real
 * game through play and playAll.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include <fmt/format.h>

#include "balance/balance.h"
#include "balance/gem_choice.h"

namespace clutch::balance {
namespace {

constexpr double kHour_s = 3600.0;

TEST(BalanceVisits, TwiceADayForFiveToTenMinutesAroundTheirHours) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        Options o;
        o.strategy = Strategy::TwiceDaily;
        o.seed = seed;
        VisitPlan plan(o);
        Visit v = plan.first();
        EXPECT_EQ(v.start_s, 0.0) << "the first visit is the first launch";
        for (int k = 1; k <= 60; ++k) {
            // The length checked here is that of visit k - 1; its end then goes to after(), which
            // plans visit k.
            EXPECT_GE(v.length_s, 5 * 60.0);
            EXPECT_LE(v.length_s, 10 * 60.0);
            const double ended = v.start_s + v.length_s;
            v = plan.after(ended);
            EXPECT_GE(v.start_s, ended) << "a visit starts after the one before has ended";
            // The 30 minutes don't grow with k, so the plan must keep to the clock. Starts counted
            // 12 hours from the last visit's end would slip by at least 5 minutes a visit and be
            // 35 minutes out by the seventh.
            EXPECT_NEAR(v.start_s, 12.0 * kHour_s * k, 30 * 60.0) << "seed " << seed << ", visit " << k;
        }
    }
}

// A visit that ran across midnight counted two days played and left the
// next day without one.
TEST(BalanceVisits, EachLocalDayHasItsOwnVisitsAndNoneRunsAcrossMidnight) {
    struct Case {
        Strategy strategy;
        int a_day;
    };
    const auto date = [](DateTime t) {
        const CivilTime c = t.toCivil();
        return fmt::format("{:04}-{:02}-{:02}", c.year, c.month, c.day);
    };
    constexpr int kDays = 60;
    for (const Case c : {Case{Strategy::TwiceDaily, 2}, Case{Strategy::DailyHour, 1}}) {
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            Options o;
            o.strategy = c.strategy;
            o.seed = seed;
            const DateTime launch = firstLaunch(o);
            VisitPlan plan(o);
            std::map<std::string, int> visits_on;
            Visit v = plan.first();
            for (int k = 0; k < kDays * c.a_day; ++k) {
                const std::string from = date(launch.plusSeconds(std::llround(v.start_s)));
                const std::string to = date(launch.plusSeconds(std::llround(v.start_s + v.length_s)));
                EXPECT_EQ(from, to) << strategyName(c.strategy) << " seed " << seed << ", visit " << k;
                ++visits_on[from];
                v = plan.after(v.start_s + v.length_s);
            }
            // A date enters the map with its first visit. Twice a day gives 120 visits, so 60
            // dates alone would allow three on one and one on another; the loop below rules that
            // out.
            EXPECT_EQ(visits_on.size(), static_cast<std::size_t>(kDays))
                << strategyName(c.strategy) << " seed " << seed;
            for (const auto& [day, visits] : visits_on)
                EXPECT_EQ(visits, c.a_day) << strategyName(c.strategy) << " seed " << seed << " on " << day;
        }
    }
}

TEST(BalanceVisits, TheSameSeedPlansTheSameVisits) {
    Options o;
    o.strategy = Strategy::DailyHour;
    VisitPlan a(o);
    VisitPlan b(o);
    o.seed = 2;
    VisitPlan other(o);
    Visit va = a.first(), vb = b.first(), vo = other.first();
    bool differs = false;
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(va.start_s, vb.start_s);
        EXPECT_EQ(va.length_s, 60 * 60.0) << "one active hour a day";
        differs = differs || va.start_s != vo.start_s;
        va = a.after(va.start_s + va.length_s);
        vb = b.after(vb.start_s + vb.length_s);
        vo = other.after(vo.start_s + vo.length_s);
    }
    EXPECT_TRUE(differs) << "another seed moves the hours";
}

TEST(BalanceVisits, TheCasualPlayerIsAwayAFixedTimeAfterEachVisit) {
    Options o;
    o.strategy = Strategy::Casual;
    o.casual_gap_hours = 4.0;
    o.casual_session_minutes = 5.0;
    VisitPlan plan(o);
    EXPECT_EQ(plan.first().length_s, 300.0);
    // The gap runs from the end handed in, not the planned one: the visit was due to end at 300 s
    // but ended at 301.5 s, so the next starts at 301.5 + 14,400 = 14,701.5 s.
    const Visit next = plan.after(301.5);
    EXPECT_EQ(next.start_s, 301.5 + 4 * kHour_s);
    EXPECT_EQ(next.length_s, 300.0);
}

// A player always there, in a tournament of $1,000 every 1,000 s with a
// sure win (worth $2,000 a result, the free double), 1,000 s left.
GemView running() {
    // The cases start from this view and change only what they are about. A doubled win brings
    // 2,000 in 1,000 s, a rate of 2 a second, and 10 gems pay for any one item here, the dearest
    // costing 5.
    GemView v;
    v.gems = 10;
    v.bonus_cost = 3;
    v.skip_cost = 2;
    v.cash_cost = 5;
    v.double_cost = 4;
    v.tournament_running = true;
    v.prize = 1000.0;
    v.win_chance = 1.0;
    v.length_s = 1000.0;
    v.time_left_s = 1000.0;
    v.skip_s = 1800.0;
    v.rows_income_per_s = 10.0;
    v.double_period_s = 1800.0;
    v.free_double_offered = true;
    v.stay_s = std::numeric_limits<double>::infinity();
    return v;
}

TEST(BalanceGems, EachItemIsWorthWhatItBrings) {
    struct Case {
        const char* what;
        GemUse use;
        void (*change)(GemView&);
        double worth;
    } cases[] = {
        {"a skip saves the time left at the tournament's rate", GemUse::TimeSkip, [](GemView&) {}, 2000.0},
        {"a skip saves at most its own length", GemUse::TimeSkip,
         [](GemView& v) {
             // The rate drops to 2,000 / 3,600 a second and only 1,800 of the 3,600 s left can be
             // skipped, so the worth is 1,000.
             v.length_s = 3600.0;
             v.time_left_s = 3600.0;
         },
         2000.0 / 3600.0 * 1800.0},
        {"a skip is worth nothing to a player gone before the end", GemUse::TimeSkip,
         [](GemView& v) {
             // After the skip 9,000 s would still be left, and the player stays for 600; in the
             // next case the skip covers the whole 1,000 s.
             v.length_s = v.time_left_s = 3 * kHour_s;
             v.stay_s = 600.0;
         },
         0.0},
        {"a skip that brings the end within the visit counts", GemUse::TimeSkip,
         [](GemView& v) { v.stay_s = 600.0; }, 2000.0},
        {"no skip without a tournament", GemUse::TimeSkip, [](GemView& v) { v.tournament_running = false; }, 0.0},
        {"the bonus adds nothing to a sure win", GemUse::BonusChance, [](GemView&) {}, 0.0},
        {"the bonus raises the first draw by ten points, not the retry", GemUse::BonusChance,
         [](GemView& v) { v.win_chance = 0.5; },
         2000.0 * ((0.6 + 0.4 * 0.5) - (0.5 + 0.5 * 0.5))},
        {"the bonus is refused while one waits", GemUse::BonusChance,
         [](GemView& v) {
             // Without one waiting it would be worth 100, as in the case above: the chance over
             // both draws goes from 0.75 to 0.8, and 0.05 of 2,000 is 100.
             v.win_chance = 0.5;
             v.bonus_waiting = true;
         },
         0.0},
        {"instant cash is its amount", GemUse::InstantCash, [](GemView& v) { v.instant_cash = 4600.0; }, 4600.0},
        {"the 2x for gems brings nothing while the free 2x is offered", GemUse::Double,
         [](GemView& v) { v.double_left_s = 60.0; }, 0.0},
        {"nor when none runs", GemUse::Double, [](GemView&) {}, 0.0},
        {"without the free one it adds the time to a full period", GemUse::Double,
         [](GemView& v) {
             // Doubling the rows adds 10 a second. A period is 1,800 s and 600 s still run, so
             // 1,200 s are added: 12,000.
             v.free_double_offered = false;
             v.double_left_s = 600.0;
         },
         1200.0 * 10.0},
        {"within what is left of the visit", GemUse::Double,
         [](GemView& v) {
             // Of the 900 s the player stays, 600 are doubled already, so only 300 s count: 3,000.
             v.free_double_offered = false;
             v.double_left_s = 600.0;
             v.stay_s = 900.0;
         },
         300.0 * 10.0},
    };
    for (const Case& c : cases) {
        GemView v = running();
        c.change(v);
        EXPECT_NEAR(gemWorth(c.use, v), c.worth, 1e-6) << c.what;
    }
}

TEST(BalanceGems, TheBestItemForEachGemEvenIfItMustBeSavedFor) {
    GemView v = running();
    v.instant_cash = 4000.0;  // 800 a gem against the skip's 1,000
    EXPECT_EQ(bestGemUse(v).use, GemUse::TimeSkip);
    v.instant_cash = 6000.0;  // 1,200 a gem
    v.gems = 1;
    const GemPick pick = bestGemUse(v);
    EXPECT_EQ(pick.use, GemUse::InstantCash) << "chosen to save for";
    EXPECT_EQ(pick.cost, 5);
    // Now nothing is worth anything: no cash, no tournament to skip or win, and the free double is
    // still offered, so the answer is None rather than the cheapest item.
    v.instant_cash = 0.0;
    v.tournament_running = false;
    EXPECT_EQ(bestGemUse(v).use, GemUse::None);
}

Result resultWith(std::initializer_list<double> milestone_times, double played_s) {
    Result r;
    int n = 0;
    for (double t : milestone_times) {
        ++n;
        r.milestones.push_back({MilestoneKind::Row, n, "row " + std::to_string(n) + " bought", t, 0});
    }
    r.played_s = played_s;
    return r;
}

// The stretches are start to first milestone, between milestones, and last milestone to the end.
// For 10, 100 and 130 of 200 s they are 10, 90, 30 and 70, so the answer is 10 to 100; for 10 and
// 20 of 500 s the 480 at the end wins and to_end is set. With no milestones the whole play is one
// gap.
TEST(BalanceReport, TheLongestGapCountsTheTimeAfterTheLastMilestone) {
    struct Case {
        Result result;
        Gap gap;
    } cases[] = {
        {resultWith({10, 100, 130}, 200), {90, 10, 100, false}},
        {resultWith({10, 20}, 500), {480, 20, 500, true}},
        {resultWith({}, 50), {50, 0, 50, true}},
        {resultWith({300, 310}, 310), {300, 0, 300, false}},
    };
    for (const Case& c : cases) {
        const Gap g = longestGap(c.result);
        EXPECT_EQ(g.length_s, c.gap.length_s);
        EXPECT_EQ(g.from_s, c.gap.from_s);
        EXPECT_EQ(g.to_s, c.gap.to_s);
        EXPECT_EQ(g.to_end, c.gap.to_end);
    }
}

std::string lastLine(const std::string& table) {
    // With no newline before the last line rfind gives npos: npos + 1 wraps to 0 and end - npos to
    // end + 1, so a table of one line comes back whole.
    const std::size_t end = table.find_last_not_of('\n');
    return table.substr(table.rfind('\n', end) + 1, end - table.rfind('\n', end));
}

TEST(BalanceReport, EachStrategysTableEndsWithTheLongestGap) {
    Result r = resultWith({60, 3600}, 7200);
    r.options.strategy = Strategy::TwiceDaily;
    const std::string table = strategyTable(r);
    EXPECT_EQ(lastLine(table), "| longest gap between milestones | 1h 00m (from 1h 00m to the end) |");
    EXPECT_NE(table.find("| row 2 bought | 1h 00m | 59m 00s |"), std::string::npos) << table;
    EXPECT_NE(table.find("| goals reached | none in the game |"), std::string::npos) << table;
    EXPECT_EQ(table.find("| goals reached |\n"), std::string::npos) << "no goals column without goals";
}

TEST(BalanceReport, GoalsJoinTheTableAsMilestonesAndAColumn) {
    Result r = resultWith({60}, 600);
    r.goals_shown = 40;
    r.milestones.push_back({MilestoneKind::Goal, 1, "goal first_win reached", 120, 1});
    const std::string table = strategyTable(r);
    EXPECT_NE(table.find("| milestone | at | gap | goals reached |"), std::string::npos) << table;
    EXPECT_NE(table.find("| goal first_win reached | 2m 00s | 1m 00s | 1 |"), std::string::npos) << table;
    EXPECT_NE(table.find("| goals reached | 1 of 40 |"), std::string::npos) << table;
    // The goal at 120 s is now the last milestone, so the gap is 600 - 120 = 480 s. The empty last
    // cell keeps this row as wide as the header with its goals column.
    EXPECT_EQ(lastLine(table), "| longest gap between milestones | 8m 00s (from 2m 00s to the end) | |");
    const std::string overview = overviewTable({r});
    EXPECT_NE(overview.find("| goal first_win reached | 2m 00s |"), std::string::npos) << overview;
}

TEST(BalanceReport, TheTimeAxisHasAFewLabelsHoweverLongThePlay) {
    struct Case {
        double played_s;
        const char* last_label;
    } cases[] = {
        {15 * 60.0, ">15m<"},
        {4 * kHour_s, ">4h<"},
        {96 * kHour_s, ">4d<"},
        {720 * kHour_s, ">30d<"},
    };
    for (const Case& c : cases) {
        Result r = resultWith({}, c.played_s);
        r.curve = {{0.0, 5000.0}, {c.played_s, 1e6}};
        const std::string svg = moneyCurveSvg({r});
        std::size_t labels = 0;
        // Labels are counted by their centred anchor, so the count relies on nothing else in the
        // picture using it. One fixed step wouldn't do: hourly labels would be a few for 4 hours
        // and over 700 for 720.
        for (std::size_t at = svg.find("text-anchor=\"middle\""); at != std::string::npos;
             at = svg.find("text-anchor=\"middle\"", at + 1))
            ++labels;
        EXPECT_GE(labels, 3u) << c.played_s;
        EXPECT_LE(labels, 13u) << c.played_s;
        EXPECT_NE(svg.find(c.last_label), std::string::npos) << c.played_s << " s ends its axis with " << c.last_label;
    }
}

TEST(BalanceResult, CrossesAProcessBoundaryUnchanged) {
    // Thirds have no exact short decimal, so a text that rounds them would read back as another
    // number.
    Result r = resultWith({1.25, 1e9 / 3.0}, 2.5e6);
    r.options.strategy = Strategy::Spender;
    r.options.seed = 77;
    r.curve = {{0.0, 5000.0}, {60.0, 1.0 / 3.0}};
    r.longest_wait_s = 270.5;
    r.purchases = 193;
    r.gems_earned = 7784;
    r.tally["time skip"] = 12;
    r.tally["skill fired"] = 3;
    const Result back = deserialize(serialize(r));
    // Equal texts can't show a field that serialize itself leaves out, so a few fields are
    // compared directly as well.
    EXPECT_EQ(serialize(back), serialize(r));
    EXPECT_EQ(back.options.strategy, Strategy::Spender);
    EXPECT_EQ(back.milestones[1].at_s, 1e9 / 3.0);
    EXPECT_EQ(back.tally, r.tally);
    EXPECT_THROW(deserialize(serialize(r).substr(0, 20)), std::runtime_error);
}

// The real game, a few minutes of it.
Options shortRun() {
    Options o;
    // 0.15 hours is 540 s. A casual visit of 120 s and a gap of 180 s make a round of 300 s, so
    // this player gets a second visit, from about 300 s to 420 s.
    o.hours = 0.15;
    o.casual_gap_hours = 0.05;
    o.casual_session_minutes = 2.0;
    return o;
}

TEST(BalancePlay, StrategiesSideBySidePlayAsOneAtATime) {
    const std::vector<Strategy> strategies{Strategy::Greedy, Strategy::Casual, Strategy::Spender};
    const auto alone = playAll(strategies, shortRun(), 1);
    const auto together = playAll(strategies, shortRun(), 3);
    ASSERT_EQ(together.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        // Results must come back in the order asked for, whichever play finishes first.
        EXPECT_EQ(together[i].options.strategy, strategies[i]);
        EXPECT_EQ(serialize(together[i]), serialize(alone[i])) << strategyName(strategies[i]);
    }
}

TEST(BalancePlay, GoalsReachedAreMilestonesAndTheirGemsAreCollected) {
    Options o = shortRun();
    o.strategy = Strategy::Greedy;
    const Result r = play(o);
    EXPECT_GT(r.goals_shown, 0);
    std::int32_t reached = 0;
    for (const Milestone& m : r.milestones)
        if (m.kind == MilestoneKind::Goal) {
            ++reached;
            EXPECT_EQ(m.name.rfind("goal ", 0), 0u) << m.name;
            // Not an equality, as several goals may be reached before a row is recorded.
            EXPECT_GE(m.goals_reached, reached) << "a goal's own row counts it";
        }
    EXPECT_GT(reached, 0);
    ASSERT_TRUE(r.tally.count("goal collected"));
    EXPECT_GT(r.gems_earned, 0) << "a player who never opens the arena earns gems by its goals";
    EXPECT_NE(strategyTable(r).find(fmt::format("| goals reached | {} of {} |", reached, r.goals_shown)),
              std::string::npos);
}

TEST(BalancePlay, TheSpenderSpendsGemsBuysSkillsAndFiresThem) {
    Options o = shortRun();
    o.strategy = Strategy::Spender;
    const Result r = play(o);
    EXPECT_GT(r.gems_spent, 0);
    EXPECT_GT(r.tally.count("time skip") + r.tally.count("instant cash") + r.tally.count("bonus chance"), 0u);
    EXPECT_GT(r.tally.count("skill level bought"), 0u);
    EXPECT_GT(r.tally.count("skill fired"), 0u);
    EXPECT_GT(r.tally.count("arena tap"), 0u);
    // A human pace: five taps a second at most, coins and bubbles included.
    std::int64_t touches = 0;
    for (const char* what : {"arena tap", "coin touched", "bubble touched"})
        if (r.tally.count(what)) touches += r.tally.at(what);
    // For 0.15 hours the limit is 5 * 540 = 2,700 touches.
    EXPECT_LE(touches, static_cast<std::int64_t>(5 * o.hours * 3600.0));
}

}  // namespace
}  // namespace clutch::balance
