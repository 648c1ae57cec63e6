/*
 * Works out the buying hints of the income rows: the chosen amount, the wait until a price can be
 * paid, and the row that pays back best. onFrame tells the rows to redraw when money, a level or
 * the doubling has changed. The queries go through catchUp first, which compares the game's state
 * with the cached copy and renews it only if something moved. That cache is written from const
 * methods, so a query can change what is stored.
 */
#include "income/buy_aids.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/game_manager.h"
#include "income/residual_income_row.h"
#include "income/unlock_rows.h"
#include "platform/localizer.h"
#include "platform/scene.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"

namespace clutch {

void IncomeBuyAids::onCreated() {
    // Without a button `wired_` stays false, so a later call can still connect one; once
    // connected, it isn't subscribed again.
    if (!wired_ && buy_amount_btn) {
        wired_ = true;
        buy_amount_btn->subscribe(ButtonEvent::Clicked, [this] { NextBuyAmount(); });
    }
    if (buy_amount_text) buy_amount_text->setText(AmountText());
}

void IncomeBuyAids::SetBuyAmount(BuyAmount amount) {
    amount_ = amount;
    if (buy_amount_text) buy_amount_text->setText(AmountText());
    RefreshRows();
}

void IncomeBuyAids::RefreshRows() {
    // A negative level marks a row that hasn't loaded yet, which has nothing to draw.
    for (ResidualIncomeRow* row : rows)
        if (row && row->GetTimesPurchased() >= 0) row->UpdateBuyAid();
}

void IncomeBuyAids::onFrame(float) {
    const GameManager& gm = GameManager::GM(scene());
    const auto levelOf = [this](std::size_t i) { return rows[i] ? rows[i]->GetTimesPurchased() : -1; };
    bool levels_same = drawn_levels_.size() == rows.size();
    for (std::size_t i = 0; levels_same && i < rows.size(); ++i) levels_same = drawn_levels_[i] == levelOf(i);
    // Cycle progress is left out of this test, so a running cycle alone causes no redraw; its
    // payout does, by changing the money.
    if (gm.GetEarnings() == drawn_money_ && levels_same && gm.is2xMultiplierActive() == drawn_doubled_) return;
    drawn_money_ = gm.GetEarnings();
    drawn_levels_.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) drawn_levels_[i] = levelOf(i);
    drawn_doubled_ = gm.is2xMultiplierActive();
    RefreshRows();
}

void IncomeBuyAids::NextBuyAmount() {
    switch (amount_) {
        case BuyAmount::One: SetBuyAmount(BuyAmount::Ten); break;
        case BuyAmount::Ten: SetBuyAmount(BuyAmount::Max); break;
        case BuyAmount::Max: SetBuyAmount(BuyAmount::One); break;
    }
}

std::string IncomeBuyAids::AmountText() const {
    switch (amount_) {
        case BuyAmount::One: return "x1";
        case BuyAmount::Ten: return "x10";
        case BuyAmount::Max: break;
    }
    return term(scene().services().localizer, "buy_max");
}

// The number rises by one for each change noticed, so a caller that gets the same number again can
// keep what it worked out before.
std::uint64_t IncomeBuyAids::Version() const {
    catchUp();
    return worked_.version;
}

// Compares what the aids depend on with what they were worked out from: a
// look at each row's level and cycle, nothing worked out unless one moved.
void IncomeBuyAids::catchUp() const {
    Worked& w = worked_;
    const GameManager& gm = GameManager::GM(scene());
    const float money = gm.GetEarnings();
    const bool doubled = gm.is2xMultiplierActive();
    const std::int32_t open = unlocker ? unlocker->amtOfResidualIncomeRowsActive : -1;
    // Version 0 means nothing has been worked out yet and forces the first pass, whatever the
    // other fields hold.
    bool same = w.version != 0 && w.money == money && w.doubled == doubled && w.amount == amount_ && w.open == open &&
                w.rows.size() == rows.size();
    for (std::size_t i = 0; same && i < rows.size(); ++i) {
        const ResidualIncomeRow* row = rows[i];
        // The row's `time_remaining` is kept as `elapsed` and compared exactly, so any progress in
        // a cycle renews the waits. An empty slot never counts as a change.
        same = !row || (w.rows[i].level == row->GetTimesPurchased() && w.rows[i].elapsed == row->time_remaining);
    }
    if (same) return;
    // The best payback reads only the levels and the open rows.
    bool levels_same = w.version != 0 && w.open == open && w.rows.size() == rows.size();
    for (std::size_t i = 0; levels_same && i < rows.size(); ++i)
        levels_same = !rows[i] || w.rows[i].level == rows[i]->GetTimesPurchased();
    // Money and cycles move often, levels seldom, so the best row outlives most renewals.
    if (!levels_same) w.best_known = false;
    ++w.version;
    w.money = money;
    w.doubled = doubled;
    w.amount = amount_;
    w.open = open;
    w.rows.resize(rows.size());
    w.streams.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ResidualIncomeRow* row = rows[i];
        if (!row) continue;
        // Recorded even for a row with no purchases, as the next comparison needs its level and
        // cycle; only rows above level 0 go on to become streams.
        w.rows[i] = {row->GetTimesPurchased(), row->time_remaining, row->GetEarningsAfterTime()};
        if (row->GetTimesPurchased() <= 0) continue;
        // The doubling applies to the stream alone: a payout of 50 enters as 100 while the row's
        // record keeps 50.
        w.streams.push_back({w.rows[i].payout * (doubled ? 2.0f : 1.0f), row->tuning.time_to_earn, row->time_remaining});
    }
    // The stored waits came from the old money and streams, so none of them can be reused.
    w.waits.clear();
}

std::optional<std::int64_t> IncomeBuyAids::SecondsToAfford(float price, float money) const {
    catchUp();
    Worked& w = worked_;
    // Stored waits are keyed by price alone and hold for the current money only; a question about
    // another sum is worked out afresh and not stored.
    if (money != w.money) return secondsToAfford(price, money, w.streams);
    for (const auto& [at, wait] : w.waits)
        if (at == price) return wait;
    const std::optional<std::int64_t> wait = secondsToAfford(price, money, w.streams);
    // A price with no answer is stored as well, so it isn't worked out again until something
    // changes.
    w.waits.emplace_back(price, wait);
    return wait;
}

const ResidualIncomeRow* IncomeBuyAids::BestRow() const {
    catchUp();
    Worked& w = worked_;
    if (w.best_known) return w.best;
    // Set even if no row turns out best, so a null answer is remembered too.
    w.best_known = true;
    std::size_t open = rows.size();
    if (unlocker)
        open =
            std::min<std::size_t>(open, static_cast<std::size_t>(std::max(0, unlocker->amtOfResidualIncomeRowsActive)));
    std::vector<RowLevel> levels;
    levels.reserve(open);
    // Only the opened rows compete: with 8 rows and 3 active, the first 3. A negative active count
    // was raised to 0 above, since the cast would make it huge. Missing rows still get an entry,
    // so that the index bestPayback returns matches `rows`.
    for (std::size_t i = 0; i < open; ++i) {
        const ResidualIncomeRow* row = rows[i];
        // A row not loaded yet has no level to judge.
        levels.push_back(
            {row && row->GetTimesPurchased() >= 0 ? &row->tuning : nullptr, row ? row->GetTimesPurchased() : 0});
    }
    const int best = bestPayback(levels);
    w.best = best < 0 ? nullptr : rows[static_cast<std::size_t>(best)];
    return w.best;
}

std::string shortWait(std::int64_t seconds, const WaitUnits& u) {
    // A negative wait reads as 0. Parts are cut down, not rounded: 90000 s is 1 day with 3600 s
    // left, so 1 hour, and 3599 s is 59 minutes 59 seconds.
    const std::int64_t s = std::max<std::int64_t>(0, seconds);
    const std::int64_t days = s / 86400;
    // From 1000 days on, the text stops at 999 with a plus, which bounds its length.
    if (days >= 1000) return fmt::format("999{}+", u.days);
    if (days > 0) return fmt::format("{}{} {}{}", days, u.days, s % 86400 / 3600, u.hours);
    if (s >= 3600) return fmt::format("{}{} {}{}", s / 3600, u.hours, s % 3600 / 60, u.minutes);
    if (s >= 60) return fmt::format("{}{} {}{}", s / 60, u.minutes, s % 60, u.seconds);
    return fmt::format("{}{}", s, u.seconds);
}

}  // namespace clutch
