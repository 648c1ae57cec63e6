#pragma once
// The income menu's buying aids: the x1 / x10 / Max toggle (how many levels
// one tap on a buy button buys), the income the rows earn together (how long
// until a price is affordable), and which open row's next level pays back
// fastest. The rows ask it; it keeps nothing in the save (every launch
// starts at x1, one level a tap).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "income/income_rules.h"
#include "platform/component.h"

namespace clutch {

class ResidualIncomeRow;
class TextLabel;
class TouchButton;
class UnlockResidualIncomeContent;

class IncomeBuyAids : public ComponentBase<IncomeBuyAids> {
public:
    TouchButton* buy_amount_btn = nullptr;  // cycles x1, x10, Max
    TextLabel* buy_amount_text = nullptr;
    std::vector<ResidualIncomeRow*> rows;  // in the menu's order
    UnlockResidualIncomeContent* unlocker = nullptr;

    void onCreated() override;
    // While the menu shows: every row's button is redrawn the frame the
    // money, a level, the 2x or the toggle changed.
    void onFrame(float dt_s) override;

    BuyAmount GetBuyAmount() const { return amount_; }
    // Every row redraws its button at once.
    void SetBuyAmount(BuyAmount amount);
    void NextBuyAmount();

    // Seconds until `money` grows to `price` at the bought rows' live
    // income (the 2x included while it runs); nothing without income.
    std::optional<std::int64_t> SecondsToAfford(float price, float money) const;
    // The open row whose next level pays back fastest; null when none.
    const ResidualIncomeRow* BestRow() const;
    // Moves whenever something the aids are worked out from moved: the
    // money, the 2x, the toggle, the open rows, a row's level or cycle.
    // The aids are worked out once for all rows at each move, so a row that
    // asks again with nothing moved has its answer already.
    std::uint64_t Version() const;

    // "x1", "x10", "Max" (the last a term).
    std::string AmountText() const;

private:
    void RefreshRows();
    // What the aids were last worked out from, and what came of it.
    struct RowState {
        std::int32_t level = 0;
        std::int32_t elapsed = 0;
        float payout = 0.0f;
    };
    struct Worked {
        std::uint64_t version = 0;
        float money = 0.0f;
        bool doubled = false;
        BuyAmount amount = BuyAmount::One;
        std::int32_t open = -1;
        std::vector<RowState> rows;
        std::vector<IncomeStream> streams;
        bool best_known = false;
        const ResidualIncomeRow* best = nullptr;
        std::vector<std::pair<float, std::optional<std::int64_t>>> waits;  // by price
    };
    void catchUp() const;
    mutable Worked worked_;

    BuyAmount amount_ = BuyAmount::One;
    // What the buttons were last drawn for.
    float drawn_money_ = -1.0f;
    // Each row's level when the aids were last drawn: a change in any row,
    // however many the content holds, draws them again.
    std::vector<std::int32_t> drawn_levels_;
    bool drawn_doubled_ = false;
    bool wired_ = false;
};

// A wait as a short text: "45s", "2m 10s", "3h 5m", "2d 4h", each unit's
// letter given (a language's own), the largest two units at most. At 1,000
// days and more: "999d+".
struct WaitUnits {
    std::string days = "d";
    std::string hours = "h";
    std::string minutes = "m";
    std::string seconds = "s";
};
std::string shortWait(std::int64_t seconds, const WaitUnits& units);

}  // namespace clutch
