/*
 * Leads a new player through the first hire, fielding and tournament, one saved step number at a
 * time. SetUpTouchEventForIndex clears what the last step left, then points a finger or opens the
 * coach's popup and listens to the step's control; that control's click raises and saves tutIndex
 * and sets up the next step. The popup's continue button has one subscription, which calls
 * whatever continue_ holds, so a talk moves on by replacing continue_. The income hint runs beside
 * the steps with its own handler list and flags. onFrame repairs what changed from outside, such
 * as rebuilt cards or a closed popup, and AllowsCharge keeps back the price of the first hire.
 */
#include "tutorial/tutorial.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/save_keys.h"
#include "platform/animation_controller.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/service_settings.h"
#include "platform/text_label.h"
#include "platform/timed_routine.h"
#include "services/analytics_manager.h"
#include "services/push_manager.h"
#include "team/team.h"
#include "ui/popups_control.h"

namespace clutch {
namespace {

constexpr float kTwoPi = 6.2831853f;
// The finger's picture points up; its tip is this far from its centre.
constexpr Vec2 kTipOffset{-0.32f, 1.55f};

// Null counts as not shown, and so does an element already on its way out even if it is still
// active.
bool shown(const SceneElement* e) { return e && e->activeInHierarchy() && !e->isBeingRemoved(); }

void setActive(SceneElement* e, bool on) {
    if (e) e->setActive(on);
}

// The k-th child that is not on its way out (a rebuilt list keeps its old
// cards until the end of the frame).
SceneElement* liveChild(const SceneElement* holder, std::size_t k) {
    // With children [leaving, A, B], k = 1 gives B: the leaving child is passed over without
    // lowering k. Null comes back for no holder or too few live children.
    if (!holder) return nullptr;
    for (std::size_t i = 0; i < holder->childCount(); ++i) {
        SceneElement* c = holder->child(i);
        if (c->isBeingRemoved()) continue;
        if (k == 0) return c;
        --k;
    }
    return nullptr;
}

// The coach's seven texts and their terms.
struct CoachText {
    const char* term;
    // A pointer to the member, so one table serves both to fill the texts and to find which of
    // them the coach is showing.
    std::string Tutorial::*text;
};
constexpr CoachText kCoachTexts[] = {
    {"tutorialSTartText1", &Tutorial::tutorialStartText1},
    {"tutorialStartText2", &Tutorial::tutorialStartText2},
    {"endOfFirstTutorialText", &Tutorial::endOfFirstTutorialText},
    {"tournamentsScreenText1", &Tutorial::tournamentsScreenText1},
    {"tournamentsScreenText2", &Tutorial::tournamentsScreenText2},
    {"tutorialResidualIncomeText1", &Tutorial::tutorialResidualIncomeText1},
    {"tutorialResidualIncomeText2", &Tutorial::tutorialResidualIncomeText2},
};

// Searches the tree from e down. The wanted pointer is compared but not followed, so it may name a
// button that has been destroyed since.
bool holdsButton(const SceneElement& e, const TouchButton* wanted) {
    for (const auto& c : e.components())
        if (c.get() == wanted) return true;
    for (std::size_t i = 0; i < e.childCount(); ++i)
        if (holdsButton(*e.child(i), wanted)) return true;
    return false;
}

}  // namespace

// --- start ----------------------------------------------------------------

void Tutorial::onFirstFrame() {
    PrefStore& prefs = *scene().services().prefs;
    tutIndex = keys::tutIndex.get(prefs);
    RefreshTexts();
    // Subscribed once however often this runs. The handler looks up continue_ at the time of the
    // click, so later steps change the answer without subscribing again.
    if (!wired_ && playerPopupContinueBtn) {
        wired_ = true;
        playerPopupContinueBtn->subscribe(ButtonEvent::Clicked, [this] {
            if (continue_) continue_();
        });
    }
    // A game closed at step 3 starts with tutIndex 3, skips this branch and gets no guide, while
    // one closed at step 0 begins again with the first talk.
    if (tutIndex <= 0) {
        guiding_ = true;
        SetUpTouchEventForIndex(false);
        AnalyticsManager::AM(scene()).StartedTutorial();
        return;
    }
    // Not resumed: both menus open, no guide.
    setActive(fingerTutObj, false);
    setActive(fingerPopUp, false);
    setActive(residualIncomeLock, false);
    setActive(tournamentLock, false);
}

void Tutorial::RefreshTexts() {
    const Localizer* loc = scene().services().localizer;
    for (const CoachText& c : kCoachTexts) this->*c.text = term(loc, c.term);
    if (continueText) continueText->setText(term(loc, "tutorial_continue"));
    if (coachNameText) coachNameText->setText(term(loc, "tutorial_coach"));
}

void Tutorial::onLanguageChanged() {
    // Which text the coach has, known by its words in the old language.
    const char* shown_term = nullptr;
    // Must run before RefreshTexts, which overwrites the members compared here. The empty check
    // keeps a popup that has not talked yet from matching a text that is itself empty.
    for (const CoachText& c : kCoachTexts)
        if (!currentTextShown.empty() && currentTextShown == this->*c.text) shown_term = c.term;
    RefreshTexts();
    if (!shown_term) return;
    currentTextShown = term(scene().services().localizer, shown_term);
    if (!playerTalkingText) return;
    playerTalkingText->setText(currentTextShown);
    // Still waiting for its delay (total_ 0): the typewriter counts the new
    // text when it starts.
    if (slowTextFinished || total_ == 0) return;
    total_ = playerTalkingText->characterCount();
    // Keeps the typing position within the new text: with 30 letters out and a new text of 24, the
    // limit becomes 24 and the typing ends here. A negative limit is taken as 0.
    const int shown_now = std::min(std::max(playerTalkingText->visibleCharacterLimit(), 0), total_);
    playerTalkingText->setVisibleCharacterLimit(shown_now);
    // typed_ is the count the next tick will show, so it sits one above what is visible now.
    typed_ = shown_now + 1;
    if (shown_now >= total_) slowTextFinished = true;
}

// --- steps ----------------------------------------------------------------

SceneElement* Tutorial::firstHireCard() const { return liveChild(hirePlayerObj, 0); }
SceneElement* Tutorial::fieldingCard() const { return liveChild(activatePlayer, kFieldingCard); }

// The list passed in decides how long the subscription lasts: step_handlers_ is emptied at every
// change of step, hint_handlers_ when the income button is tapped. A control that is null or has
// no button is logged and the step goes on without it.
void Tutorial::attach(SceneElement* control, std::function<void()> handler, std::vector<Attached>& into) {
    TouchButton* b = control ? control->getComponent<TouchButton>() : nullptr;
    if (!b) {
        Log::write(fmt::format("tutorial: step {} has no control to listen to", tutIndex));
        return;
    }
    into.push_back({b, b->subscribe(ButtonEvent::Clicked, std::move(handler))});
}

void Tutorial::detachAll(std::vector<Attached>& from) {
    // A card rebuilt since has taken its subscriptions with it: only a button
    // still in the tree is asked.
    for (const Attached& a : from)
        if (holdsButton(scene().root(), a.button)) a.button->detach(a.token);
    from.clear();
}

// While the income hint talks (hint_chain_), its popup and its continue_ must outlive a change of
// step, so both are left alone. The step's own subscriptions go in either case.
void Tutorial::ResetEvents() {
    if (!hint_chain_) continue_ = nullptr;
    detachAll(step_handlers_);
    step_card_ = nullptr;
    // A step left while its popup talks takes the popup along: nothing would
    // answer its continue button any more.
    if (isPopupShown() && !hint_chain_) {
        stopTypewriter();
        setActive(playerPopup, false);
        if (PopupsControl::PC(scene()).GetAmtOfPopupsActive() == 0)
            PopupsControl::PC(scene()).TurnOnOffPopupCameras(false);
    }
}

// True moves on one step and saves it; false sets up the current step again, as at the start,
// after a step back or for a rebuilt card. The reset has to come first, because the new step fills
// the same handler list and continue_.
void Tutorial::SetUpTouchEventForIndex(bool increasePlayerPref) {
    ResetEvents();
    if (increasePlayerPref) {
        ++tutIndex;
        keys::tutIndex.set(*scene().services().prefs, tutIndex);
    }
    switch (tutIndex) {
        // The hire tab listens while the coach still talks. A player who taps it early goes to
        // step 1, and ResetEvents closes the popup.
        case 0:
            showPopup(tutorialStartText1, 0.0);
            continue_ = [this] { OnClickContinueBtnStart1(); };
            pointAt([this] { return hireTab; }, false);
            attach(
                hireTab, [this] { OnClick(); }, step_handlers_);
            break;
        case 1:
            // Remembers which card was subscribed, so onFrame can tell when the list has been
            // rebuilt with another one.
            step_card_ = firstHireCard();
            pointAt([this] { return firstHireCard(); }, false);
            attach(
                step_card_, [this] { OnClick(); }, step_handlers_);
            // Here a tap on the players tab leaves the hire list, so it counts as a step back; at
            // step 3 the same button is the way forward.
            attach(
                playersTabBtn, [this] { OnClickBack(); }, step_handlers_);
            break;
        case 2:
            // The purchase button sits in the details popup, so this step uses the popup layer's
            // finger.
            pointAt([this] { return purchasePlayerBtn; }, true);
            attach(
                purchasePlayerBtn, [this] { OnClick(); }, step_handlers_);
            attach(
                closePlayerBtn, [this] { OnClickBack(); }, step_handlers_);
            break;
        case 3:
            pointAt([this] { return playersTabBtn; }, false);
            attach(
                playersTabBtn, [this] { OnClick(); }, step_handlers_);
            break;
        case 4:
            step_card_ = fieldingCard();
            pointAt([this] { return fieldingCard(); }, false);
            attach(
                step_card_, [this] { OnClickActivatedPlayer(); }, step_handlers_);
            break;
        case 5:
            // No finger yet: it appears on this button once the coach's text has been answered. A
            // tap before that still moves on.
            attach(
                tournamentBtn, [this] { OnClick(); }, step_handlers_);
            showPopup(endOfFirstTutorialText, kLaterTyping_s);
            continue_ = [this] { OnClickContinueTutorialPlayerActivated(); };
            break;
        case 6:
            showPopup(tournamentsScreenText1, kLaterTyping_s);
            continue_ = [this] { OnClickTournamentsScreenTutorial1(); };
            attach(
                assignTeamBtn, [this] { OnClick(); }, step_handlers_);
            // Takes away the finger that step 5 left on the tournament button while the coach
            // talks. A waiting income hint owns the finger, so it stays.
            if (!hint_pending_) hideFingers();
            break;
        // Reached by an assign tap at step 6, whether or not the coach had finished. One more tap
        // on the same button leads to step 8, which has no case of its own and ends the guide.
        case 7:
            pointAt([this] { return assignTeamBtn; }, false);
            attach(
                assignTeamBtn, [this] { OnClick(); }, step_handlers_);
            break;
        default:
            // The end of the first part; a hint already waiting keeps its finger.
            guiding_ = false;
            if (hint_pending_)
                pointAt([this] { return residualIncomeBtn; }, false);
            else
                hideFingers();
            break;
    }
}

void Tutorial::OnClick() {
    // Logs the step about to begin; the increase itself happens in the call below.
    Log::write(fmt::format("tutIndex {}", tutIndex + 1));
    SetUpTouchEventForIndex(true);
}

void Tutorial::OnClickBack() {
    AnalyticsManager::AM(scene()).TriedToIgnoreTutorial();
    goBack();
}

void Tutorial::goBack() {
    ResetEvents();
    // Stops at step 0. From step 2, a closed details popup saves step 1 and points at the first
    // card again.
    if (tutIndex > 0) --tutIndex;
    keys::tutIndex.set(*scene().services().prefs, tutIndex);
    Log::write(fmt::format("tutIndex {}", tutIndex));
    SetUpTouchEventForIndex(false);
}

void Tutorial::OnClickActivatedPlayer() {
    // The step stays 4 until the lock has opened. Dropping the handlers first keeps a second tap
    // on the card from starting a second wait, which would advance the step twice.
    detachAll(step_handlers_);
    step_card_ = nullptr;
    // With step_card_ now null, onFrame would take the card for a new one and subscribe to it
    // again; this flag holds it off until the wait is over.
    lock_opening_ = true;
    setActive(fingerTutObj, false);
    finger_target_ = nullptr;
    if (auto* anim = tournamentLock ? tournamentLock->getComponent<AnimationController>() : nullptr)
        anim->setBool("playAnimation", true);
    startRoutine(TimedRoutine().wait(lockAnimationClip).then([this] {
        setActive(tournamentLock, false);
        lock_opening_ = false;
        SetUpTouchEventForIndex(true);
    }));
}

// --- the talking popup --------------------------------------------------

bool Tutorial::isPopupShown() const { return shown(playerPopup); }

void Tutorial::showPopup(const std::string& text, double delay) {
    PopupsControl::PC(scene()).TurnOnOffPopupCameras(true);
    setActive(playerPopup, true);
    putText(text, delay);
}

// currentTextShown keeps the whole text, both for ShowFullText and for finding its term again
// after a change of language.
void Tutorial::putText(const std::string& text, double delay) {
    stopTypewriter();
    if (playerTalkingText) playerTalkingText->setText(text);
    currentTextShown = text;
    ShowTextSlowly(delay);
}

void Tutorial::closePopup() {
    AudioManager::AM(scene()).ButtonPressedSound();
    // The layer stays drawn for a popup of the game's that is open.
    if (PopupsControl::PC(scene()).GetAmtOfPopupsActive() == 0) PopupsControl::PC(scene()).TurnOnOffPopupCameras(false);
    setActive(playerPopup, false);
    // From here on ResetEvents may again clear continue_ and close the popup.
    hint_chain_ = false;
}

// Each typing routine carries the run number it began with. Raising the counter makes an older one
// give up at its next check: run 4 ends once the counter is 5.
void Tutorial::stopTypewriter() { ++typewriter_run_; }

void Tutorial::ShowTextSlowly(double delay) {
    slowTextFinished = false;
    typed_ = 0;
    // Zero doubles as the mark that the delay is not over, which onLanguageChanged relies on. The
    // letters are counted after the wait, so a text replaced meanwhile is counted correctly.
    total_ = 0;
    if (playerTalkingText) playerTalkingText->setVisibleCharacterLimit(0);
    const std::uint64_t run = ++typewriter_run_;
    startRoutine(TimedRoutine()
                     .wait(delay)
                     .then([this, run] {
                         if (run != typewriter_run_) return;
                         total_ = playerTalkingText ? playerTalkingText->characterCount() : 0;
                         next_letter_at_ = scene().time();
                     })
                     .eachFrameWhile([this, run] { return typeTick(run); }));
}

bool Tutorial::typeTick(std::uint64_t run) {
    // Returning false ends the routine, here for a run that was replaced or a text already
    // completed by a tap.
    if (run != typewriter_run_ || slowTextFinished) return false;
    // One more character every kLetter_s, however the frames fall.
    while (scene().time() + 1e-9 >= next_letter_at_) {
        // For 3 letters the limit goes 0, 1, 2, 3 and the typing ends at 3. An empty text gives
        // modulo 1, so it ends on the first pass with no division by zero.
        const int shown_now = typed_ % (total_ + 1);
        if (playerTalkingText) playerTalkingText->setVisibleCharacterLimit(shown_now);
        ++typed_;
        // Steps from the planned time and not from now, so a long frame lets the loop catch up
        // with several letters and the pace does not drift.
        next_letter_at_ += kLetter_s;
        if (shown_now >= total_) {
            slowTextFinished = true;
            return false;
        }
    }
    return true;
}

// Marks the text finished before anything else can ask, so the next tap on continue goes past
// typingOrFull and moves the talk on.
void Tutorial::ShowFullText() {
    slowTextFinished = true;
    stopTypewriter();
    if (playerTalkingText) {
        playerTalkingText->setText(currentTextShown);
        playerTalkingText->setVisibleCharacterLimit(-1);
    }
}

// True when the tap only completed the text (and so did nothing else).
bool Tutorial::typingOrFull() {
    if (slowTextFinished) {
        stopTypewriter();
        return false;
    }
    AudioManager::AM(scene()).ButtonPressedSound();
    ShowFullText();
    return true;
}

// A tap during typing completes the text and keeps this handler; the next tap swaps in the second
// text and its handler. A player who hurries both texts therefore taps four times.
void Tutorial::OnClickContinueBtnStart1() {
    if (typingOrFull()) return;
    putText(tutorialStartText2, 0.0);
    AudioManager::AM(scene()).ButtonPressedSound();
    continue_ = [this] { OnClickContinueBtnStart2(); };
}

// Nothing is pointed at here, since the finger has been on the hire tab from the start of step 0.
void Tutorial::OnClickContinueBtnStart2() {
    if (typingOrFull()) return;
    continue_ = nullptr;
    closePopup();
}

void Tutorial::OnClickContinueTutorialPlayerActivated() {
    if (typingOrFull()) return;
    continue_ = nullptr;
    closePopup();
    pointAt([this] { return tournamentBtn; }, false);
}

void Tutorial::OnClickTournamentsScreenTutorial1() {
    if (typingOrFull()) return;
    putText(tournamentsScreenText2, 0.0);
    AudioManager::AM(scene()).ButtonPressedSound();
    continue_ = [this] { OnClickTournamentsScreenTutorial2(); };
}

void Tutorial::OnClickTournamentsScreenTutorial2() {
    if (typingOrFull()) return;
    continue_ = nullptr;
    closePopup();
    pointAt([this] { return assignTeamBtn; }, false);
}

void Tutorial::OnClickContinueBtnTutorial() {
    if (typingOrFull()) return;
    continue_ = nullptr;
    closePopup();
}

// --- the income hint -----------------------------------------------------

void Tutorial::MoveFingerToResidualIncome() {
    PrefStore& prefs = *scene().services().prefs;
    if (keys::ResidualIncomeTutorial.get(prefs) != 0) return;
    // Written when the hint is offered, not when it is finished, so it is offered once per save
    // even if the game closes before the button is tapped.
    keys::ResidualIncomeTutorial.set(prefs, 1);
    // Tells step 6 and the end of the first part to leave the finger on the income button.
    hint_pending_ = true;
    pointAt([this] { return residualIncomeBtn; }, false);
    // Kept apart from step_handlers_, so a change of step does not drop the hint before it is
    // tapped.
    attach(
        residualIncomeBtn, [this] { OnClickResidualIncomeBtn(); }, hint_handlers_);
}

void Tutorial::OnClickResidualIncomeBtn() {
    // One tap is enough: later taps on the income button must not start the talk again.
    detachAll(hint_handlers_);
    hint_pending_ = false;
    // The first part's own popup, if it still talks, gives way to the hint.
    hint_chain_ = true;
    continue_ = [this] { OnClickResidualcontinueBtn1(); };
    stopTypewriter();
    showPopup(tutorialResidualIncomeText1, 0.0);
    setActive(fingerTutObj, false);
    finger_target_ = nullptr;
}

void Tutorial::OnClickResidualcontinueBtn1() {
    if (typingOrFull()) return;
    putText(tutorialResidualIncomeText2, 0.0);
    continue_ = [this] { OnClickResidualcontinueBtn2(); };
}

void Tutorial::OnClickResidualcontinueBtn2() {
    setActive(fingerTutObj, false);
    if (typingOrFull()) return;
    continue_ = nullptr;
    closePopup();
    // The whole tutorial counts as complete here, at the end of the income hint, and not when the
    // numbered steps run out.
    completeTutorial();
}

void Tutorial::completeTutorial() {
    const Services& s = scene().services();
    AnalyticsManager::AM(scene()).CompletedTutorial();
    PushManager::PM(scene()).HaveCompletedTutorial();
    // With attribution off in the settings there is nothing to report, and
    // nothing failed: the tutorial is complete. A service that is on but
    // refuses the report leaves the key unwritten. Nothing reads the key to
    // decide what to show, so neither way repeats or blocks the tutorial.
    const bool reporting = s.settings && s.settings->attributionEnabled();
    const bool reported = attribution.ReportTutorialCompletion();
    if (reported || !reporting)
        keys::TutorialCompleted.set(*s.prefs, 1);
    else
        Log::write("tutorial: the completion was not reported; TutorialCompleted stays unwritten");
}

// --- money kept for the first hire ----------------------------------------

float Tutorial::reservedMoney() const {
    // Zero means nothing is held back. Steps 0 to 2 lead up to the hire; from step 3 the purchase
    // button has been tapped and the money is free.
    if (!guiding_ || tutIndex > 2) return 0.0f;
    const SceneElement* card = firstHireCard();
    const auto* num = card ? card->getComponent<PlayerNum>() : nullptr;
    const Team& team = Team::TM(scene());
    // The card's number indexes the team's players, so it is checked for a negative value before
    // the cast to an unsigned size and for the upper end after it.
    if (!num || num->number < 0 || static_cast<std::size_t>(num->number) >= team.player.size()) return 0.0f;
    return static_cast<float>(team.player[static_cast<std::size_t>(num->number)].cost_to_purchase);
}

bool Tutorial::AllowsCharge(float amount) const {
    const float reserve = reservedMoney();
    // Amounts are signed and a charge is negative, so income or a zero change passes at once.
    if (reserve <= 0.0f || amount >= 0.0f) return true;
    // The hire itself is made from the details popup; no other popup (the
    // store among them) is open then.
    if (shown(teamPopup)) return true;
    // With a first hire costing 100 and 130 in hand, a charge of -30 leaves exactly 100 and
    // passes; -31 is refused.
    return GameManager::GM(scene()).GetEarnings() + amount >= reserve;
}

// --- fingers ------------------------------------------------------------

void Tutorial::pointAt(Resolver target, bool on_popup_layer) {
    // Holds a function and not an element: it is asked again at each placement, so the finger
    // follows a card that was rebuilt.
    finger_target_ = std::move(target);
    finger_on_popup_ = on_popup_layer;
    // Switches the other layer's finger off, so the two never point at once, then places the
    // chosen one immediately so it does not appear at its old spot.
    setActive(on_popup_layer ? fingerTutObj : fingerPopUp, false);
    setActive(on_popup_layer ? fingerPopUp : fingerTutObj, true);
    placeFinger();
}

void Tutorial::hideFingers() {
    finger_target_ = nullptr;
    setActive(fingerTutObj, false);
    setActive(fingerPopUp, false);
}

SceneElement* Tutorial::fingerTarget() const {
    SceneElement* finger = finger_on_popup_ ? fingerPopUp : fingerTutObj;
    // A target counts only while its finger is visible; a finger switched off or hidden with its
    // parent gives null.
    if (!finger_target_ || !shown(finger)) return nullptr;
    return finger_target_();
}

namespace {
// Pointing up from below the target (+1), or down from above it (-1).
float pointing(const SceneElement& target) {
    return target.worldPosition().y < Tutorial::kPointDownBelowY ? -1.0f : 1.0f;
}
}  // namespace

Vec2 Tutorial::fingerTip() const {
    const SceneElement* t = fingerTarget();
    if (!t) return {};
    // A little short of the centre: the target's label stays readable.
    const Vec3 p = t->worldPosition();
    return {p.x, p.y - pointing(*t) * kTipShortOfCentre};
}

void Tutorial::placeFinger() {
    SceneElement* finger = finger_on_popup_ ? fingerPopUp : fingerTutObj;
    SceneElement* target = finger_target_ ? finger_target_() : nullptr;
    // Without a target for the moment, such as an empty list, the finger stays where it was.
    if (!finger || !target) return;
    const Vec3 at = target->worldPosition();
    const float dir = pointing(*target);
    const float tip_y = at.y - dir * kTipShortOfCentre;
    // Reduced motion: the finger points without bobbing.
    const float bob =
        scene().reducedMotion() ? 0.0f : kBob * 0.5f * (1.0f + std::sin(kTwoPi * kBobPerSecond * finger_time_s_));
    finger->setLocalRotationDeg(dir < 0.0f ? 180.0f : 0.0f);
    // Works back from the tip to the picture's centre. Pointing up (dir 1), the centre is 0.32
    // right of the target and 1.55 below the tip; turned by 180 degrees (dir -1), both offsets
    // change sign. The bob runs from 0 to kBob and moves the finger away from the target, so it
    // never covers more of the label than at rest.
    finger->setWorldPosition({at.x - dir * kTipOffset.x, tip_y - dir * (kTipOffset.y + bob), at.z});
}

// --- every frame ----------------------------------------------------------

void Tutorial::onFrame(float dt_s) {
    finger_time_s_ += dt_s;
    // Closing any popup turns the layer's cameras off: the coach keeps it drawn.
    if (isPopupShown()) {
        PopupsControl& pc = PopupsControl::PC(scene());
        // One active camera is enough to leave the layer alone; they are switched on again only
        // when all are off.
        bool any_on = false;
        for (const SceneElement* c : pc.popupCameras) any_on = any_on || (c && c->activeSelf());
        if (!any_on) pc.TurnOnOffPopupCameras(true);
    }
    // The close button's own handler has already set step 1 by the time this runs, so the check
    // for step 2 does not step back a second time.
    if (guiding_) {
        // The hire popup closed another way (the back key): the step back.
        if (tutIndex == 2 && !shown(teamPopup)) goBack();
        // A rebuilt list: the step listens to the new card.
        if (tutIndex == 1 && firstHireCard() && step_card_ != firstHireCard()) SetUpTouchEventForIndex(false);
        // A missing card is waited for, not subscribed to, so an empty list does not set the step
        // up again every frame.
        if (tutIndex == 4 && !lock_opening_ && fieldingCard() && step_card_ != fieldingCard())
            SetUpTouchEventForIndex(false);
    }
    // Runs after the checks above, so a step changed in this frame has its finger in place in the
    // same frame, and a moving target is followed.
    placeFinger();
}

}  // namespace clutch
