// The buying aids on the real main scene: x10 and Max leave the save that
// as many single taps leave, the dimmed button tells the wait, the best
// payback is marked, and the away popup's details add up to its sum.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "income/away_details.h"
#include "income/buy_aids.h"
#include "income/residual_income_row.h"
#include "platform/element_path.h"
#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "scene/main_scene.h"

namespace clutch {
namespace {

struct Game {
    HeadlessHost host{HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene};

    // A played game on the income menu with `money` and row 0 at `level`.
    Game(float money, std::int32_t level) {
        PrefStore& p = *host.prefs();
        keys::SessionCount.set(p, 1);
        keys::FirstTimePlayer.set(p, 1);
        keys::LastMenuSelected.set(p, 2);
        keys::Earnings.set(p, money);
        keys::timesPurchased(0).set(p, level);
        host.launch();
        host.frames(2);
    }
    IncomeBuyAids& aids() { return *host.scene()->find("residual_income_menu")->getComponent<IncomeBuyAids>(); }
    void tapBuy(int row) { at(row, "buy_button")->getComponent<TouchButton>()->click(); }
    SceneElement* at(int row, const std::string& path) {
        const std::vector<SceneElement*> found = findByPath(*host.scene(), "Row" + std::to_string(row) + "/" + path);
        EXPECT_EQ(found.size(), 1u) << path;
        return found.at(0);
    }
    std::string text(int row, const char* path) { return at(row, path)->getComponent<TextLabel>()->text(); }
};

void expectSameSave(PrefStore& a, PrefStore& b) {
    const std::vector<PrefEntry> ea = a.entries();
    const std::vector<PrefEntry> eb = b.entries();
    ASSERT_EQ(ea.size(), eb.size());
    for (std::size_t i = 0; i < ea.size(); ++i) {
        EXPECT_EQ(ea[i].key, eb[i].key);
        EXPECT_TRUE(samePrefValue(ea[i], eb[i])) << ea[i].key;
    }
}

TEST(BuyingAidsScene, ATapOnTenOrMaxLeavesTheSaveOfAsManySingleTaps) {
    const struct {
        float money;
        std::int32_t level;
        BuyAmount amount;
        std::int32_t level_after;
    } cases[] = {
        {1e9f, 3, BuyAmount::Ten, 13},        {3000.0f, 3, BuyAmount::Ten, 6},  // the money runs out first
        {16777219.0f, 3, BuyAmount::Ten, 13},                                   // float charges that round
        {310.0f, 0, BuyAmount::Max, 2},                                         // 100 then 210: every last coin
        {1e9f, 15, BuyAmount::Max, 20},                                         // up to the top level
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money);
        Game ten(c.money, c.level);
        ten.aids().SetBuyAmount(c.amount);
        ten.tapBuy(0);
        Game single(c.money, c.level);
        for (int i = 0; i < 25; ++i) single.tapBuy(0);  // more taps than levels: the extra ones buy nothing
        // The single taps ran past: redo them exactly as many times.
        Game exact(c.money, c.level);
        for (std::int32_t i = c.level; i < c.level_after; ++i) exact.tapBuy(0);
        EXPECT_EQ(keys::timesPurchased(0).get(*ten.host.prefs()), c.level_after);
        expectSameSave(*ten.host.prefs(), *exact.host.prefs());
        if (c.amount == BuyAmount::Max) expectSameSave(*ten.host.prefs(), *single.host.prefs());
    }
}

TEST(BuyingAidsScene, TheButtonSaysWhatATapBuysOrHowLongUntilItCan) {
    Game g(3000.0f, 3);
    EXPECT_EQ(g.text(0, "buy_button/buy_text"), "Buy");
    EXPECT_EQ(g.text(0, "buy_button/buy_button_upgrade_cost_text"), "$630");
    g.aids().SetBuyAmount(BuyAmount::Ten);
    EXPECT_EQ(g.text(0, "buy_button/buy_text"), "Buy x3");
    EXPECT_EQ(g.text(0, "buy_button/buy_button_upgrade_cost_text"), "$2,520");
    g.tapBuy(0);
    // 480 left, 1,260 for the next level, 264 every 25 s from row 0 at 6.
    g.host.frames(1);
    EXPECT_EQ(g.text(0, "buy_button/buy_text").rfind("in ", 0), 0u) << g.text(0, "buy_button/buy_text");
    EXPECT_EQ(g.text(0, "buy_button/buy_button_upgrade_cost_text"), "$1,260");
    // Row 1 (1,000) on row 0's income alone: two payouts, the first 24 s
    // away (the row's first second has run).
    EXPECT_EQ(g.text(1, "buy_button/buy_text"), "in 49s");
}

TEST(BuyingAidsScene, WithNoIncomeTheButtonSaysSo) {
    Game g(50.0f, 0);
    EXPECT_EQ(g.text(0, "buy_button/buy_text"), "No income");
}

TEST(BuyingAidsScene, TheFastestPaybackIsMarkedAndMovesWhenLevelsChange) {
    Game g(1e6f, 1);
    SceneElement* mark0 = g.at(0, "best_mark");
    SceneElement* mark1 = g.at(1, "best_mark");
    // Row 0 at 1: 210 for 1.76 a second (119 s); row 1 new: 1,000 for 8.8 (114 s).
    EXPECT_FALSE(mark0->activeSelf());
    EXPECT_TRUE(mark1->activeSelf());
    g.tapBuy(1);
    g.host.frames(1);
    // Row 1 at 1 now pays back in 2,100 / 8.8 = 239 s: row 0 is the best.
    EXPECT_TRUE(mark0->activeSelf());
    EXPECT_FALSE(mark1->activeSelf());
}

TEST(AwayDetails, TheLinesAddUpToTheSumAsShownInEveryNotation) {
    AwayReport report;
    report.shares = {{"a", 316800.0f}, {"b", 594000.0f}, {"c", 792000.0f}};
    const float sum = 316800.0f + 594000.0f + 792000.0f;
    const struct {
        NumberNotation notation;
        std::vector<std::string> lines;
    } cases[] = {
        {NumberNotation::Letters, {"$0.32 M", "$0.59 M", "$0.79 M"}},  // $1.70 M
        {NumberNotation::Scientific, {"$0.32E6", "$0.59E6", "$0.79E6"}},
        {NumberNotation::Engineering, {"$0.32E6", "$0.59E6", "$0.79E6"}},
    };
    for (const auto& c : cases) EXPECT_EQ(awayShareTexts(NumberText(c.notation), sum, report), c.lines);

    // Below a million the lines are in cents.
    report.shares = {{"a", 0.01f}, {"b", 0.01f}, {"c", 1000.0f}};
    EXPECT_EQ(awayShareTexts(NumberText(), 1000.02f, report), (std::vector<std::string>{"$0.01", "$0.01", "$1,000"}));
}

// The details stand in the popup's place, as tall as what they list: the
// way back right under the last line, the panel ending under it, however
// many lines; the popup's own face comes back with the way back.
TEST(AwayDetails, ThePanelFitsItsLinesAndStandsInThePopupsPlace) {
    Game g(0.0f, 2);
    AwayDetails& details = *g.host.scene()->find("popup_afk")->getComponent<AwayDetails>();
    SceneElement& continue_btn = *g.host.scene()->find("tk_continue_btn");
    auto bottomOf = [&] {
        const SpriteView& edge = *details.panel_edge;
        return edge.element().worldPosition().y - edge.size().y * 0.5f;
    };
    float heights[2] = {};
    for (int k = 0; k < 2; ++k) {
        AwayReport report;
        const int lines = k == 0 ? 2 : 12;
        for (int i = 0; i < lines; ++i) report.shares.push_back({"afk_details_earlier", 100.0f});
        details.SetReport(report, 100.0f * static_cast<float>(lines));
        details.Open();
        EXPECT_FALSE(continue_btn.activeSelf()) << "the popup's face hides";
        const SceneElement& back = details.details_back_btn->element();
        const float last_line = details.total_line->worldPosition().y;
        EXPECT_NEAR(back.worldPosition().y, last_line - AwayDetails::kBackGap, 1e-3f) << lines;
        EXPECT_NEAR(bottomOf(), back.worldPosition().y - AwayDetails::kBottomMargin, 1e-3f) << lines;
        heights[k] = details.panel_edge->size().y;
        details.Close();
        EXPECT_TRUE(continue_btn.activeSelf());
    }
    EXPECT_NEAR(heights[1] - heights[0], 10 * details.line_step, 1e-3f);
}

}  // namespace
}  // namespace clutch
