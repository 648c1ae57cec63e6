#pragma once
// Start-up: the loading scene's loader (LoadScreen), its consent screen
// (GDPR) and the marker that keeps an element alive across the switch to
// the main scene (DontDestroy).
//
// Consent: not given (the screen waits, nothing loads) -> given (saved as
// "GDPRComplete" 1, the load starts). Loading: waiting -> the percentage and
// the bar follow the background load up to 90% -> "100%", the switch is
// released -> the main scene. A load that fails says why on the screen.
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/hook.h"
#include "platform/math.h"
#include "platform/tween.h"

namespace clutch {

class PrefStore;
class SpriteView;
class TextLabel;
class TouchButton;

// True once the player has agreed on the consent screen.
bool consentGiven(const PrefStore* prefs);
// An address the device's browser may open: http or https, a host, no
// spaces or control characters.
bool isWebPageAddress(const std::string& url);

class LoadScreen : public ComponentBase<LoadScreen> {
public:
    static constexpr double kBarTween_s = 0.1;
    static constexpr float kReadyProgress = 0.9f;

    std::string scene_go_to = "main";
    SceneElement* loadBar = nullptr;  // filled by its horizontal scale, 0 to 1
    TextLabel* perecentLoadingText = nullptr;
    // The game's name, and where a failed load says why.
    TextLabel* titleText = nullptr;
    TextLabel* failureText = nullptr;

    void onFirstFrame() override;
    void onLanguageChanged() override { RefreshTexts(); }
    // Every text of the screen from the current language.
    void RefreshTexts();
    // Begins loading `scene_go_to`; once only. Called by GDPR.
    void StartLoading();

    bool hasStarted() const { return started_; }
    bool hasFailed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

private:
    void begin();
    bool follow();
    void showFailure(const std::string& reason);
    void barTo(float x);

    bool started_ = false;
    bool loading_ = false;
    std::string failure_;
    TweenId bar_tween_ = 0;
};

// What follows consent, and how the screen goes away: the loading scene
// starts loading and hides its own panel; the main scene's popup has
// nothing to load and closes through the popup controller. Each builder
// fills them.
struct GDPRHooks : HookSet {
    explicit GDPRHooks(Component& owner) : HookSet(owner, "GDPRHooks") {}
    Hook<void()> ConsentGiven{*this, "ConsentGiven"};
    Hook<void()> HideConsentScreen{*this, "HideConsentScreen"};
};

class GDPR : public ComponentBase<GDPR> {
public:
    // The agree button's looks: ready (the box ticked) and waiting.
    static constexpr int kAgreeReadySprite = 18;
    static constexpr int kAgreeWaitingSprite = 20;
    // How long the agree button says to tick the box first.
    static constexpr double kTickHint_s = 2.5;

    // The loading scene's screen goes at once for a player who agreed
    // before; the main scene's popup, opened on purpose, stays until agreed.
    bool goesOnceGiven = false;
    SceneElement* checkBox = nullptr;
    SceneElement* checkMark = nullptr;
    SceneElement* agreeButton = nullptr;
    SceneElement* privacyPolicyBtn = nullptr;
    SceneElement* eulaBtn = nullptr;
    TouchButton* uiItemCheckBox = nullptr;
    TouchButton* uiItemAgreeButton = nullptr;
    TouchButton* uiItemPrivacyPolicyBtn = nullptr;
    TouchButton* uiItemEulaBtn = nullptr;
    // The screen's texts, set by RefreshTexts.
    TextLabel* titleText = nullptr;
    TextLabel* bodyText = nullptr;
    TextLabel* checkBoxText = nullptr;
    TextLabel* agreeText = nullptr;
    TextLabel* privacyText = nullptr;
    TextLabel* eulaText = nullptr;
    // The agree label on each look, so it reads on both.
    Color agreeReadyTextColor = Color::fromBytes(58, 42, 0);
    Color agreeWaitingTextColor = Color::fromBytes(168, 174, 214);
    GDPRHooks hooks{*this};

    void onFirstFrame() override;
    void onLanguageChanged() override { RefreshTexts(); }
    void RefreshTexts();

    void OnClickCheckBox();
    void OnClickAgreeButton();
    void OnClickPrivacyPolicy();
    void OnClickEULA();

private:
    void hide();
    void openPage(const std::string& url, const char* which);
    bool wired_ = false;
};

// Keeps its element (and what is under it) alive across the scene switch.
class DontDestroy : public ComponentBase<DontDestroy> {
public:
    void onCreated() override;
};

// The loading screen's look carried into the new scene (with DontDestroy):
// it hides that scene's first frames, then fades out and removes itself.
class LoadingCurtain : public ComponentBase<LoadingCurtain> {
public:
    static constexpr float kFade_s = 0.35f;

    void onSceneChanged() override;
    void onFrame(float dt_s) override;
    bool isFading() const { return fading_; }

private:
    bool fading_ = false;
    float elapsed_s_ = 0.0f;
    std::vector<std::pair<SpriteView*, float>> sprites_;
    std::vector<std::pair<TextLabel*, float>> labels_;
};

}  // namespace clutch
