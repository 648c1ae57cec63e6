/*
 * Runs one income row: it counts the cycle in whole seconds, pays at the end of each, sells levels
 * and keeps the row's button, bars and texts in step. StartUp loads the level and the seconds into
 * the cycle, works out the time away and, for a bought row, starts the EverySecond tick; a row at
 * level 0 gets its tick from its first purchase. EveryTenthSecond moves the cycle bar between
 * ticks and pays nothing. A tap on the buy button goes through OnClickBuyButton to BuyOneLevel,
 * once per level. UpdateText and UpdateBuyAid share the price label, and UpdateBuyAid writes last.
 */
#include "income/residual_income_row.h"

#include <algorithm>
#include <limits>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "core/time_away.h"
#include "income/buy_aids.h"
#include "platform/clock.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/progress_bar.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "ui/affordable_look.h"
#include "ui/basic_animation.h"
#include "ui/celebrations.h"
#include "ui/coin_burst.h"
#include "ui/done_look.h"

namespace clutch {

float ResidualIncomeRow::GetUpgradeCost() const { return upgradeCost(tuning, timesPurchased); }

float ResidualIncomeRow::GetEarningsAfterTime() const { return payout(tuning, timesPurchased); }

// The 2x is read at the moment of the call, so a cycle that ends while it runs pays double in
// full, even if it began before: 50 becomes 100.
float ResidualIncomeRow::LivePayout() const {
    return GetEarningsAfterTime() * (GameManager::GM(scene()).is2xMultiplierActive() ? 2.0f : 1.0f);
}

void ResidualIncomeRow::onCreated() {
    // Taken before any tap can animate the icon, since IconPlayAnimation is given this scale on
    // each tap.
    if (icon) iconScale = icon->localScale();
    if (!wired_) {
        wired_ = true;
        if (auto* b = buy_button ? buy_button->getComponent<TouchButton>() : nullptr) {
            b->subscribe(ButtonEvent::Clicked, [this](TouchButton& btn) { OnClickBuyButton(btn); });
            b->subscribe(ButtonEvent::Pressed, [this] { OnDownBuyButton(); });
            b->subscribe(ButtonEvent::Released, [this] { OnReleaseBuyButton(); });
        }
        if (auto* b = icon ? icon->getComponent<TouchButton>() : nullptr)
            b->subscribe(ButtonEvent::Released, [this](TouchButton& btn) { OnReleaseIcon(btn); });
    }
    StartUp();
}

// A resume runs the whole StartUp, which reads the level back from the preferences, so the pause
// has to save it first.
void ResidualIncomeRow::onAppPause(bool paused) {
    if (paused) {
        SaveLevel();
    } else {
        StartUp();
    }
}

void ResidualIncomeRow::onNumberNotationChanged() {
    // Clearing the version makes UpdateBuyAid write its words and price again in the new notation.
    aid_version_ = 0;
    if (timesPurchased >= 0) UpdateText();
}

void ResidualIncomeRow::StartUp() {
    // A resume finds the old tick still scheduled; left running beside a new one, it would count
    // each second twice.
    cancelScheduled("EverySecond");
    const Services& services = scene().services();
    PrefStore& prefs = *services.prefs;
    date_time_last_saved = toDateTimeText(awayMeasureStart(prefs, *services.clock));
    if (!basic_animation) basic_animation = &element().addComponent<BasicAnimation>();
    number_text_instance = NumberText();

    // A level past the row's last one, or seconds past its cycle, are not
    // something the row writes. A negative time is left to the check in
    // WorkOutOfflineProgress, which reports it in its own words.
    timesPurchased = keys::timesPurchased(tuning.unique_indicator)
                         .getWithin(prefs, 0, std::max(0, tuning.amount_of_levels_needed_to_upgrade));
    // The highest value accepted is one second short of a full cycle: 24 for a cycle of 25, since
    // at 25 the tick would already have paid.
    time_remaining = keys::timeRemaining(tuning.unique_indicator)
                         .getWithin(prefs, std::numeric_limits<std::int32_t>::min(), std::max(0, tuning.time_to_earn - 1));
    // Each start works the amount out afresh: an amount left from an earlier
    // start was already collected, and must not be offered twice.
    earnings_since_away = 0.0f;
    offline_capped = false;

    // A row not bought yet earns nothing while away, so the time away is not worked out and no
    // tick starts.
    if (timesPurchased == 0) {
        SetCycleBarDimmed(true);
        time_remaining = 0;
        UpdateText();
        SaveLevel();
    } else {
        // Comes before UpdateText, which draws the clock from the time_remaining worked out here,
        // and before the tick that counts on from it.
        WorkOutOfflineProgress();
        SetLevelBar();
        SetCycleBarDimmed(false);
        UpdateText();
        ShowAffordability();
        StartTicking();
    }
}

// Leaves the sum in earnings_since_away and does not add it to the money. With a cycle of 25, 10
// seconds already run and 60 away make 70: two cycles are paid and 20 seconds carry over.
void ResidualIncomeRow::WorkOutOfflineProgress() {
    const DateTime now = scene().services().clock->localNow();
    // A stamp that cannot be read counts as now, which makes the time away zero.
    const DateTime last = readDateTimeTextOr(date_time_last_saved, now, "TimeAway");
    const std::int64_t away = secondsBetween(last, now);
    time_since = Duration{away};
    if (time_remaining < 0) {
        Log::write("THIS SHOULD NEVER BE GOING OFF");
        time_remaining = 0;
    }
    const OfflineProgress progress = offlineCycles(tuning, timesPurchased, time_remaining, away);
    earnings_since_away = progress.earnings;
    offline_capped = progress.capped;
    time_remaining = progress.time_remaining;
}

void ResidualIncomeRow::StartTicking() { schedule("EverySecond", 0.0, 1.0, [this] { EverySecond(); }); }

void ResidualIncomeRow::onFirstFrame() {
    ShowAffordability();
    if (timesPurchased > 0) return;
    // An unbought row has no EverySecond tick, so this check keeps its button in step with the
    // money. It cancels itself after the first purchase, when EverySecond takes over.
    schedule("EverySecondNoPurchaseYet", 1.0, 1.0, [this] {
        ShowAffordability();
        if (timesPurchased > 0) cancelScheduled("EverySecondNoPurchaseYet");
    });
}

void ResidualIncomeRow::EverySecond() {
    // The doubled bar speed from an icon tap lasts until this tick, which sets the bar to its
    // exact place again.
    b_doubleSpeedUp = false;
    ++time_remaining;
    // Reaching the cycle's length pays once and starts again from zero; a second skipped past the
    // end by an icon tap is not carried over.
    if (time_remaining >= tuning.time_to_earn) {
        GameManager::GM(scene()).AddOrSubtractToEarnings(LivePayout());
        time_remaining = 0;
    }
    cancelScheduled("EveryTenthSecond");
    // At least 1, so that a cycle length of zero cannot divide by zero.
    const auto tte = static_cast<float>(std::max(1, tuning.time_to_earn));
    const auto elapsed = static_cast<float>(time_remaining);
    if (progressbar_timer) progressbar_timer->setValue(elapsed / tte);
    // One second's share of the bar, split over the 20 steps of 0.05 seconds until the next tick.
    // For a cycle of 25 that is 0.04 / 20 = 0.002 a step.
    new_progress_bar_increment_by = ((elapsed + 1.0f) / tte - elapsed / tte) / 20.0f;
    schedule("EveryTenthSecond", 0.0, 0.05, [this] { EveryTenthSecond(); });
    ShowAffordability();
    UpdateText();
    // Saved at each tick because a pause saves the level but not the seconds.
    keys::timeRemaining(tuning.unique_indicator).set(*scene().services().prefs, time_remaining);
}

void ResidualIncomeRow::EveryTenthSecond() {
    ShowAffordability();
    if (!progressbar_timer) return;
    // A skipped second puts the next tick two seconds further along, so the bar moves at twice the
    // speed to meet it.
    const float step = new_progress_bar_increment_by * (b_doubleSpeedUp ? 2.0f : 1.0f);
    progressbar_timer->setValue(progressbar_timer->value() + step);
}

void ResidualIncomeRow::SetBuyButtonAlpha(int alpha) {
    // The dimmed alpha is the row's "cannot buy": the button's look says it too.
    if (buy_button_look) buy_button_look->Show(alpha != kUnaffordableAlpha, alpha);
}

void ResidualIncomeRow::ShowAffordability() {
    UpdateBuyAid();
    // While the button is held its pressed alpha must stay; the ticks call this many times a
    // second and would overwrite it.
    if (finger_is_down) return;
    SetBuyButtonAlpha(GetUpgradeCost() > GameManager::GM(scene()).GetEarnings() ? kUnaffordableAlpha : 255);
}

LevelPurchase ResidualIncomeRow::NextPurchase() const {
    const std::int32_t wanted = buy_aids ? levelsWanted(buy_aids->GetBuyAmount()) : 1;
    return levelsToBuy(tuning, timesPurchased, GameManager::GM(scene()).GetEarnings(), wanted);
}

void ResidualIncomeRow::UpdateBuyAid() {
    if (!buy_aids || timesPurchased < 0) return;
    // Called many times a second by every row: the words only change when
    // the aids moved (or the language or notation did, which clears this).
    const std::uint64_t version = buy_aids->Version();
    // The labels are compared as well because UpdateText writes the single-level price to the same
    // label; a difference means the aid's own text has to be put back.
    if (version == aid_version_ && timesPurchased == aid_level_ && (!buy_text || buy_text->text() == aid_words_) &&
        (!buy_button_upgrade_cost_text || buy_button_upgrade_cost_text->text() == aid_price_))
        return;
    aid_version_ = version;
    aid_level_ = timesPurchased;
    const Localizer* localizer = scene().services().localizer;
    if (best_mark) {
        const bool best = buy_aids->BestRow() == this;
        if (best_mark->activeSelf() != best) best_mark->setActive(best);
    }
    if (!buy_text) return;
    std::string words;
    const float money = GameManager::GM(scene()).GetEarnings();
    const bool maxed = timesPurchased >= tuning.amount_of_levels_needed_to_upgrade;
    const LevelPurchase next = NextPurchase();
    // Tested first because a row at its top level also has no levels to buy, and would otherwise
    // show a wait for a level that does not exist.
    if (maxed) {
        words = term(localizer, "buy");
    } else if (next.levels == 0) {
        // The wait is for the next single level, even with the toggle at x10 or Max.
        const std::optional<std::int64_t> wait = buy_aids->SecondsToAfford(GetUpgradeCost(), money);
        if (!wait) {
            words = term(localizer, "no_income");
        } else {
            const WaitUnits units{term(localizer, "wait_days"), term(localizer, "wait_hours"),
                                  term(localizer, "wait_minutes"), term(localizer, "wait_seconds")};
            const std::string wait_text = shortWait(*wait, units);
            words = localizer ? localizer->format("afford_in", wait_text) : "in " + wait_text;
        }
    } else if (buy_aids->GetBuyAmount() == BuyAmount::One) {
        words = term(localizer, "buy");
    } else {
        // Shows the levels the money really covers: at x10 with money for three, the count is 3.
        words = localizer ? localizer->format("buy_times", next.levels) : "Buy x" + std::to_string(next.levels);
    }
    if (buy_text->text() != words) buy_text->setText(words);
    // Read back from the label, so the next comparison is with what it actually holds.
    aid_words_ = buy_text->text();
    if (buy_button_upgrade_cost_text && !maxed) {
        // The price of what a tap buys; of the next level while none is affordable.
        const float price = next.levels > 1 ? next.cost : GetUpgradeCost();
        const std::string shown = GameManager::GM(scene()).MoneyText(price);
        if (buy_button_upgrade_cost_text->text() != shown) buy_button_upgrade_cost_text->setText(shown);
    }
    if (buy_button_upgrade_cost_text) aid_price_ = buy_button_upgrade_cost_text->text();
}

void ResidualIncomeRow::SetLevelBar() {
    // A maximum of zero would break both the remainder and the division below. With 20 levels,
    // level 5 fills a quarter of the bar.
    if (!progressbar_current_level || tuning.amount_of_levels_needed_to_upgrade <= 0) return;
    const std::int32_t max = tuning.amount_of_levels_needed_to_upgrade;
    progressbar_current_level->setValue(static_cast<float>(timesPurchased % max) / static_cast<float>(max));
}

void ResidualIncomeRow::SetCycleBarDimmed(bool dimmed) {
    if (timer_progress_bar_sprite) timer_progress_bar_sprite->setColorBytes(255, 255, 255, dimmed ? kDimmedAlpha : 255);
    if (dimmed && timer_progress_bar_clock_text) timer_progress_bar_clock_text->setColor(Color::white());
}

void ResidualIncomeRow::SaveLevel() {
    // Writing the negative placeholder would replace the player's saved level.
    if (timesPurchased < 0) return;  // not loaded yet
    keys::timesPurchased(tuning.unique_indicator).set(*scene().services().prefs, timesPurchased);
}

// Charges first and raises the level after, so a refused charge leaves the row unchanged. The
// false result also ends the buying loop in OnClickBuyButton.
bool ResidualIncomeRow::BuyOneLevel() {
    GameManager& gm = GameManager::GM(scene());
    // Read before the level goes up, since the price depends on timesPurchased.
    const float price = GetUpgradeCost();
    if (!canBuyLevel(tuning, timesPurchased, gm.GetEarnings())) return false;
    if (!gm.AddOrSubtractToEarnings(-price)) {
        Log::write("ERROR: Make sure you check if you have enough earnings before calling this method");
        return false;
    }
    // Has to be tested before the increment: only the first purchase starts the tick, and later
    // ones find it running.
    if (timesPurchased == 0) StartTicking();
    ++timesPurchased;
    SetLevelBar();
    UpdateText();
    SaveLevel();
    SetCycleBarDimmed(false);
    return true;
}

void ResidualIncomeRow::OnClickBuyButton(TouchButton& button) {
    if (!canBuyLevel(tuning, timesPurchased, GameManager::GM(scene()).GetEarnings())) {
        SetBuyButtonAlpha(kUnaffordableAlpha);
        return;
    }
    SetBuyButtonAlpha(255);
    // x10 and Max buy level after level, each charged and saved as its own
    // tap would be, until the count or the money runs out.
    const std::int32_t wanted = buy_aids ? levelsWanted(buy_aids->GetBuyAmount()) : 1;
    // Remembered before buying, so the celebration comes with the tap that reaches the top: from
    // 19 to 20 of 20, for example.
    const bool was_maxed = timesPurchased >= tuning.amount_of_levels_needed_to_upgrade;
    std::int32_t bought = 0;
    {
        // Held for the whole loop, so all the charges of one tap fall within its scope; it ends
        // before the coin burst.
        const GameManager::OneChargeSound one_sound(GameManager::GM(scene()));
        while (bought < wanted && BuyOneLevel()) ++bought;
    }
    if (bought == 0) return;

    throwCoinBurst(coin_burst_template, button.element());
    if (!was_maxed && timesPurchased >= tuning.amount_of_levels_needed_to_upgrade) {
        const Localizer* loc = scene().services().localizer;
        Celebrations::In(scene()).Celebrate(
            {CelebrationKind::BusinessMaxed, term(loc, "celebrate_maxed"), term(loc, name_term), tuning.unique_indicator});
    }
}

void ResidualIncomeRow::OnDownBuyButton() {
    finger_is_down = true;
    if (GetUpgradeCost() <= GameManager::GM(scene()).GetEarnings()) SetBuyButtonAlpha(kPressedAlpha);
}

void ResidualIncomeRow::OnReleaseBuyButton() {
    // Lets ShowAffordability set the alpha again. If the money no longer covers the price, the
    // next call to it dims the button.
    finger_is_down = false;
    if (GetUpgradeCost() <= GameManager::GM(scene()).GetEarnings()) SetBuyButtonAlpha(255);
}

void ResidualIncomeRow::OnReleaseIcon(TouchButton& iconButton) {
    if (timesPurchased <= 0) return;
    SceneElement& tapped = iconButton.element();
    if (basic_animation) basic_animation->IconPlayAnimation(tapped, iconScale);
    ++timesBuyButtonPressed;
    if (time_remaining > tuning.time_to_earn) time_remaining = tuning.time_to_earn;
    // Every third tap moves the cycle on by one second. The payout is left to EverySecond: at 24
    // of 25 the skip gives 25, and the next tick finds 26 and pays once.
    if (timesBuyButtonPressed >= 3) {
        b_doubleSpeedUp = true;
        ++time_remaining;
        timesBuyButtonPressed = 0;
    }
    // A tap's "+1s" takes the place of the one before, so quick taps never
    // stack copies on one another. The last copy is only compared with the
    // icon's children: one already gone is not touched.
    for (std::size_t i = 0; i < tapped.childCount(); ++i) {
        SceneElement* child = tapped.child(i);
        if (child == shown_time_skip_ && !child->isBeingRemoved()) child->remove();
    }
    SceneElement& skip = time_skip_template.clone(&tapped);
    skip.setActive(true);
    skip.removeAfter(3.0);
    shown_time_skip_ = &skip;
}

void ResidualIncomeRow::UpdateText() {
    if (buy_button_done) buy_button_done->Show(timesPurchased >= tuning.amount_of_levels_needed_to_upgrade);
    if (buy_button_upgrade_cost_text) {
        if (timesPurchased < tuning.amount_of_levels_needed_to_upgrade) {
            buy_button_upgrade_cost_text->setText(GameManager::GM(scene()).MoneyText(GetUpgradeCost()));
        } else {
            buy_button_upgrade_cost_text->setText(term(scene().services().localizer, "Maxed"));
        }
    }
    if (timer_progress_bar_earnings_text)
        timer_progress_bar_earnings_text->setText(GameManager::GM(scene()).MoneyText(LivePayout()));
    if (level_up_progress_bar_text) level_up_progress_bar_text->setText(std::to_string(std::max(0, timesPurchased)));
    // Shows the seconds left, so 10 into a cycle of 25 reads as 15; the floor at zero covers a
    // skip that ran past the end.
    if (timer_progress_bar_clock_text)
        timer_progress_bar_clock_text->setText(number_text_instance.SecondsToFormatedTime(std::max(0, tuning.time_to_earn - time_remaining)));
    // Runs last because it may replace the single-level price written above with the total for
    // several levels.
    UpdateBuyAid();
}

void MoveCoin::onFrame(float dt_s) {
    Vec3 p = element().worldPosition();
    // Scaled by the frame's time, so the fall does not depend on the frame rate: at speed 300, a
    // frame of 0.02 seconds moves it 6 units down.
    p.y -= speed * dt_s;
    element().setWorldPosition(p);
}

}  // namespace clutch
