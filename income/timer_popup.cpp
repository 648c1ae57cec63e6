#include "income/timer_popup.h"

#include <limits>

#include <fmt/format.h>

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/save_keys.h"
#include "core/statistics.h"
#include "core/time_away.h"
#include "income/income_rules.h"
#include "income/residual_income_row.h"
#include "platform/clock.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/particle_effect.h"
#include "platform/scene.h"
#include "platform/text_label.h"
#include "platform/timed_routine.h"
#include "platform/touch_button.h"
#include "services/ad_manager.h"
#include "ui/basic_animation.h"
#include "ui/play_animations.h"
#include "ui/popups_control.h"

namespace clutch {

// An instance that cannot claim the role gets no rows and no button handler, and the other
// callbacks turn it away with isRegisteredInstance.
void TimerPopup::onCreated() {
    if (!claimInstance()) return;
    ba = &element().addComponent<BasicAnimation>();
    // The rows are all components of this one folder element, so a single call finds them. Their
    // order here is the order of the shares in the details.
    if (residual_income_main_folder)
        residual_income_objs = residual_income_main_folder->getComponents<ResidualIncomeRow>();
    if (tk_continue_btn) tk_continue_btn->subscribe(ButtonEvent::Clicked, [this] { OnClickContinueButton(); });
}

void TimerPopup::onShown() {
    if (!isRegisteredInstance()) return;
    if (!b_calculateEarningsSinceAwayOnce) {
        // Every row works out its own amount at its start-up first.
        startRoutine(TimedRoutine().wait(0.05).then([this] {
            EarningsSinceAway(false);
            b_calculateEarningsSinceAwayOnce = true;
            cancelScheduled("UpdateTimeStored");
            schedule("UpdateTimeStored", 0.1, 1.0, [this] {
                // The stamp of every running second also counts it played.
                PrefStore& prefs = *scene().services().prefs;
                PrefBatch batch(prefs);
                UpdateTimeStored();
                statistics::CountSecondPlayed(prefs);
                statistics::CountDayPlayed(prefs, toDateTimeText(scene().services().clock->localNow()).substr(0, 10));
            });
        }));
    }
    UpdateAdBtn();
}

// Pausing stamps the moment the absence starts and clears the flag, which is what allows the
// resume to compute again. A resume with the flag still set does nothing.
void TimerPopup::onAppPause(bool paused) {
    if (!isRegisteredInstance()) return;
    if (paused) {
        b_calculateEarningsSinceAwayOnce = false;
        UpdateTimeStored();
    } else if (!b_calculateEarningsSinceAwayOnce) {
        EarningsSinceAway(false);
        b_calculateEarningsSinceAwayOnce = true;
    }
}

// With adJustShown true the popup is passed over and the sum is always paid directly. For example,
// a saved 50 and rows giving 120 and 0 make 170, with two shares in the report: the earlier 50 and
// the 120.
void TimerPopup::EarningsSinceAway(bool adJustShown) {
    const Services& services = scene().services();
    PrefStore& prefs = *services.prefs;
    float sum = keys::earningsSinceAway.getWithin(prefs, 0.0f, std::numeric_limits<float>::max());
    // What the sum is made of, for the details: the sum offered before and
    // not collected, then each business in the menu's order.
    away_report = AwayReport();
    if (sum > 0.0f) away_report.shares.push_back({"afk_details_earlier", sum});
    for (const ResidualIncomeRow* row : residual_income_objs) {
        const float amount = row->GetEarningsSinceAway();
        sum += amount;
        if (amount > 0.0f) away_report.shares.push_back({row->name_term, amount});
        // A row that earned nothing does not mark the report as capped, even if its own time ran
        // out.
        if (amount > 0.0f && row->offline_capped) away_report.capped = true;
    }
    earnings_since_away = sum;
    // Saved before anything is shown, so closing the game with the popup open does not lose the
    // offer.
    keys::earningsSinceAway.set(prefs, earnings_since_away);

    // Missing: the time away of the last computation stays. An empty or
    // unreadable stamp counts as now (reported where it is read).
    if (keys::TimeAway.exists(prefs)) {
        const DateTime now = services.clock->localNow();
        // This duration only decides on the popup and words its sentence; the amounts come from
        // the rows' own calculations.
        time_since = Duration{secondsBetween(awayMeasureStart(prefs, *services.clock), now)};
    }
    // The saved sum now covers the time up to this moment: stamp it at once,
    // so a kill before the next regular stamp cannot count that time twice.
    UpdateTimeStored();

    if (!adJustShown && offerAwayPopup(earnings_since_away, time_since.total_seconds, show_afk_popup_when_time_passed)) {
        ShowAFKPopup();
        return;
    }
    GameManager::GM(scene()).AddOrSubtractToEarnings(earnings_since_away);
    EarningsSinceAwayReset();
}

// The qualifier is needed because this member hides the free function of the same name.
std::string TimerPopup::term(const char* name) const {
    return clutch::term(scene().services().localizer, name);
}

// Gives one rounded-down unit: 45 seconds is "some time", 119 seconds one minute, and 5400 seconds
// one hour with the half dropped. The maximum wording starts one second past ten hours, so exactly
// 36000 seconds still reads as an ordinary ten hours.
std::string TimerPopup::AwaySentence(const Duration& away) const {
    const int h = away.hours();
    const int m = away.minutes();
    std::string opening;
    std::string part;
    if (away.total_seconds >= 36001) {
        opening = term("you_have_been_away_for_the_max_time");
        part = "10 " + term("hours_text");
    } else {
        opening = term("you_have_been_away_for");
        if (h <= 0 && m <= 0) {
            part = term("some_time");
        } else if (h <= 0 && m == 1) {
            part = "1 " + term("minute_text");
        } else if (h <= 0) {
            part = std::to_string(m) + " " + term("minutes_text");
        } else if (h == 1) {
            part = "1 " + term("hour_text");
        } else {
            part = std::to_string(h) + " " + term("hours_text");
        }
    }
    return opening + " " + part + " " + term("and_have_earned");
}

void TimerPopup::onLanguageChanged() {
    if (!isRegisteredInstance()) return;
    UpdateAdBtn();
    // The sentence is only ever made for the popup on show.
    if (popup_afk && popup_afk->activeSelf() && away_for_text) {
        if (auto* label = away_for_text->getComponent<TextLabel>()) label->setText(AwaySentence(time_since));
    }
}

void TimerPopup::ShowAFKPopup() {
    if (away_for_text) {
        if (auto* label = away_for_text->getComponent<TextLabel>()) label->setText(AwaySentence(time_since));
    }
    if (popup_afk && popup_afk->parent()) popup_afk->parent()->setActive(true);
    if (earnings__away_text) earnings__away_text->setText(GameManager::GM(scene()).MoneyText(earnings_since_away));
    // Closed before it gets the new report, so the popup opens with its details folded.
    if (away_details) {
        away_details->Close();
        away_details->SetReport(away_report, earnings_since_away);
    }
    if (main_popups_container_middle_content) main_popups_container_middle_content->setActive(true);
    // Held back while the gdpr element is visible; the texts, details and containers are prepared
    // either way.
    if (popup_afk && !(gdpr && gdpr->activeInHierarchy())) popup_afk->setActive(true);
    PopupsControl::PC(scene()).TurnOnOffPopupCameras(true);
}

void TimerPopup::onNumberNotationChanged() {
    if (!isRegisteredInstance()) return;
    if (popup_afk && popup_afk->activeSelf() && earnings__away_text)
        earnings__away_text->setText(GameManager::GM(scene()).MoneyText(earnings_since_away));
}

void TimerPopup::playCoinBlast() {
    if (!coinBlastParticleSystem) return;
    if (auto* p = coinBlastParticleSystem->getComponent<ParticleEffect>()) p->play();
}

// The payment must come before the reset, which sets the amount to zero. After that, a second
// click adds nothing.
void TimerPopup::OnClickContinueButton() {
    AudioManager::AM(scene()).PurchasedSomethingWithGold();
    GameManager::GM(scene()).AddOrSubtractToEarnings(earnings_since_away);
    EarningsSinceAwayReset();
    PopupsControl::PC(scene()).SetAllPopUpsToInactive();
    PlayAnimations::PA(scene()).CoinsPurchased();
}

void TimerPopup::OnClickWatchAdToDoubleEarningsAfk() {
    // A free reward like every other: the dispatcher grants it through
    // EarningsSinceAwayResetAd and says so with its "success" message.
    AdManager::AM(scene()).ShowRewardedVideoAd(AdType::DoubleEarningsAFK);
}

void TimerPopup::GemsDoubleEarnings() {
    GameManager& gm = GameManager::GM(scene());
    if (gm.GetAmountOfGems() < gem_amount_to_activate) return;
    playCoinBlast();
    // The popup reports how much the money really rose, which float rounding can make differ from
    // twice the sum. It also has to be kept here because the sum is already zero when the text is
    // built.
    const float before = gm.GetEarnings();
    gm.AddOrSubtractToEarnings(earnings_since_away * 2.0f);
    const float gained = gm.GetEarnings() - before;
    gm.AddSubtractGems(-gem_amount_to_activate);
    AudioManager::AM(scene()).SuccessPopup();
    EarningsSinceAwayReset();
    PopupsControl::PC(scene()).TurnOnPopupAd("success", true, "+" + GameManager::GM(scene()).MoneyText(gained));
    PlayAnimations::PA(scene()).CoinsPurchased();
}

// Both the sum in memory and the saved one must go: the first would be paid again by another
// click, the second offered again by the next computation.
void TimerPopup::EarningsSinceAwayReset() {
    earnings_since_away = 0.0f;
    keys::earningsSinceAway.erase(*scene().services().prefs);
}

float TimerPopup::EarningsSinceAwayResetAd() {
    // Twice the sum the popup offers. Working the sum out again would count
    // the rows' amounts a second time (once more at every grant) and not
    // double an older sum carried into it.
    if (earnings_since_away <= 0.0f) return 0.0f;
    GameManager& gm = GameManager::GM(scene());
    const float before = gm.GetEarnings();
    gm.AddOrSubtractToEarnings(earnings_since_away * 2.0f);
    EarningsSinceAwayReset();
    playCoinBlast();
    PlayAnimations::PA(scene()).CoinsPurchased();
    return gm.GetEarnings() - before;
}

// Moves the point the next absence is measured from, so the time before it must already be counted
// in the sum or have been played.
void TimerPopup::UpdateTimeStored() { stampTimeAway(*scene().services().prefs, *scene().services().clock); }

void TimerPopup::UpdateAdBtn() {
    if (doubleEarningsAdText) doubleEarningsAdText->setText(term("Free"));
}

void DoubleEarnings::onCreated() {
    if (wired_) return;
    wired_ = true;
    if (auto* button = element().getComponent<TouchButton>()) {
        button->subscribe(ButtonEvent::Clicked,
                          [this] { AdManager::AM(scene()).ShowRewardedVideoAd(AdType::DoubleEarningsAFK); });
    }
}

}  // namespace clutch
