#pragma once
// The guided first run. Two pointing fingers and a talking coach whose text
// types itself out lead a new player through hiring a player, fielding him,
// opening the tournaments and sending the team to the first one; at the first
// outcome of that tournament, a hint points at the income menu. The guide
// blocks nothing: it listens to the controls the game already has and moves
// on when the player taps the one it points at.
//
// Steps, saved as "tutIndex" after every change:
//   0 welcome; finger on the hire tab          5 the team is done (tournaments open)
//   1 finger on the first player for hire      6 the tournaments explained
//   2 popup finger on the hire button          7 finger on the assign button again
//   3 finger on the players tab                8 the end of the first part
//   4 finger on the hired player's card
// Back: from 1 (the players tab) to 0, from 2 (closing the popup) to 1. A game
// started past step 0 shows no guide and opens both menu locks at once. The
// income hint comes once per game ("ResidualIncomeTutorial"), whatever the
// step.
//
// So that the guide never loses the player: targets are found afresh at
// every step (every hire rebuilds the cards), the finger follows its target,
// a step left with its popup open closes that popup, the popup layer stays
// drawn while the coach talks, a hire popup closed any other way than by its
// close button counts as the step back, and while the first hire is still to
// be made no charge may take the money it needs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/touch_button.h"

namespace clutch {

class AttributionSetup;
class TextLabel;

class Tutorial : public ComponentBase<Tutorial> {
public:
    static constexpr double kLetter_s = 0.034;
    static constexpr double kLaterTyping_s = 0.25;
    static constexpr std::int32_t kFirstPartEnd = 8;
    // The hired player's card is the fifth of the players list: the roster
    // starts with four players owned.
    static constexpr std::size_t kFieldingCard = 4;
    // The finger bobs this far (world units) this often along its pointing.
    static constexpr float kBob = 0.3f;
    static constexpr float kBobPerSecond = 1.4f;
    // Targets lower than this are pointed at from above.
    static constexpr float kPointDownBelowY = -14.0f;
    // The tip stops this far short of the target's centre (world units),
    // inside the smallest target it points at (a 3-unit-high tab).
    static constexpr float kTipShortOfCentre = 0.7f;

    SceneElement* fingerTutObj = nullptr;    // over the screens (menus layer)
    SceneElement* fingerPopUp = nullptr;     // over the popups
    SceneElement* tournamentLock = nullptr;  // has an AnimationController ("playAnimation")
    float lockAnimationClip = 1.0f;          // the lock's opening, seconds
    SceneElement* residualIncomeLock = nullptr;
    SceneElement* residualIncomeBtn = nullptr;
    SceneElement* hireTab = nullptr;
    SceneElement* hirePlayerObj = nullptr;  // holder of the hire cards: the first one is the target
    SceneElement* purchasePlayerBtn = nullptr;
    SceneElement* closePlayerBtn = nullptr;
    SceneElement* playersTabBtn = nullptr;
    SceneElement* activatePlayer = nullptr;  // holder of the players' cards: the fifth is the target
    SceneElement* tournamentBtn = nullptr;
    SceneElement* assignTeamBtn = nullptr;
    SceneElement* playerPopup = nullptr;
    TextLabel* playerTalkingText = nullptr;
    TouchButton* playerPopupContinueBtn = nullptr;
    TextLabel* continueText = nullptr;
    TextLabel* coachNameText = nullptr;
    // The player details popup: the hire made there is the charge the
    // tutorial keeps the money for.
    SceneElement* teamPopup = nullptr;
    // The tutorial's completion goes to the attribution service.
    explicit Tutorial(AttributionSetup& attribution_setup) : attribution(attribution_setup) {}
    AttributionSetup& attribution;

    std::int32_t tutIndex = 0;
    std::string tutorialStartText1;
    std::string tutorialStartText2;
    std::string endOfFirstTutorialText;
    std::string tournamentsScreenText1;
    std::string tournamentsScreenText2;
    std::string tutorialResidualIncomeText1;
    std::string tutorialResidualIncomeText2;
    bool slowTextFinished = true;
    std::string currentTextShown;

    void onFirstFrame() override;
    void onFrame(float dt_s) override;
    // The coach says what it said in the new language; a text being typed
    // goes on typing from where it was.
    void onLanguageChanged() override;

    // The seven texts and the coach's labels from the current language.
    void RefreshTexts();

    // The income hint; Tournaments calls it at the first outcome of tournament 0.
    void MoveFingerToResidualIncome();
    // GameManager asks before a charge (negative amount): while the first hire
    // waits, nothing but that hire may take the money it needs.
    bool AllowsCharge(float amount) const;

    void SetUpTouchEventForIndex(bool increasePlayerPref);
    void ResetEvents();
    void OnClick();
    void OnClickBack();
    void OnClickActivatedPlayer();
    void OnClickResidualIncomeBtn();
    void OnClickContinueBtnStart1();
    void OnClickContinueBtnStart2();
    void OnClickContinueTutorialPlayerActivated();
    void OnClickTournamentsScreenTutorial1();
    void OnClickTournamentsScreenTutorial2();
    void OnClickResidualcontinueBtn1();
    void OnClickResidualcontinueBtn2();
    void OnClickContinueBtnTutorial();
    void ShowTextSlowly(double delay);
    void ShowFullText();

    // What the state report and tests read.
    bool isGuiding() const { return guiding_; }
    bool isPopupShown() const;
    // The element a finger points at now; null when no finger shows.
    SceneElement* fingerTarget() const;
    bool fingerOnPopupLayer() const { return finger_on_popup_; }
    // Where the shown finger's tip is, in world units.
    Vec2 fingerTip() const;
    // The money the first hire needs while the tutorial keeps it; 0 when none.
    float reservedMoney() const;

private:
    using Resolver = std::function<SceneElement*()>;
    struct Attached {
        TouchButton* button;
        SubscriptionToken token;
    };

    SceneElement* firstHireCard() const;
    SceneElement* fieldingCard() const;
    void attach(SceneElement* control, std::function<void()> handler, std::vector<Attached>& into);
    void detachAll(std::vector<Attached>& from);
    void pointAt(Resolver target, bool on_popup_layer);
    void hideFingers();
    void placeFinger();
    void showPopup(const std::string& text, double delay);
    void putText(const std::string& text, double delay);
    void closePopup();
    void stopTypewriter();
    bool typeTick(std::uint64_t run);
    bool typingOrFull();
    void completeTutorial();
    void goBack();

    bool wired_ = false;
    bool guiding_ = false;
    std::vector<Attached> step_handlers_;
    std::vector<Attached> hint_handlers_;
    // The card a step handler sits on (steps 1 and 4), to see it rebuilt.
    SceneElement* step_card_ = nullptr;
    bool lock_opening_ = false;  // step 4 is done; the lock's animation runs
    std::function<void()> continue_;
    bool hint_chain_ = false;    // the popup shows the income hint
    bool hint_pending_ = false;  // the finger waits on the income button
    Resolver finger_target_;
    bool finger_on_popup_ = false;
    float finger_time_s_ = 0.0f;
    std::uint64_t typewriter_run_ = 0;
    int typed_ = 0;
    int total_ = 0;
    double next_letter_at_ = 0.0;
};

}  // namespace clutch
