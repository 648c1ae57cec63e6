/*
 * Takes the player from launch into the game: a progress screen, a consent page and a curtain that
 * fades out over the new scene. The progress screen starts a background load once, then polls it
 * each frame until it either fails or is far enough along to allow the switch. The consent page
 * saves the player's agreement before telling its hooks, and can skip itself when consent is
 * already saved. The curtain notes its parts' opacity when the scene changes, dims them frame by
 * frame and then removes its element.
 */
#include "core/startup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "core/save_keys.h"
#include "platform/app.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_loader.h"
#include "platform/service_settings.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/timed_routine.h"
#include "platform/touch_button.h"

namespace clutch {
namespace {

std::string termOf(const Component& c, const char* t) { return term(c.scene().services().localizer, t); }

void setText(TextLabel* label, std::string text) {
    if (label) label->setText(std::move(text));
}

}  // namespace

// No store counts as no consent, and so does a missing key, which reads as 0.
bool consentGiven(const PrefStore* prefs) { return prefs && keys::GDPRComplete.get(*prefs) != 0; }

bool isWebPageAddress(const std::string& url) {
    std::string lower;
    for (char c : url) {
        // tolower is undefined for negative values, which a plain char can hold for bytes from
        // 0x80 up.
        const auto u = static_cast<unsigned char>(c);
        // Spaces, control characters and quotes have no place in an address
        // handed to a browser.
        if (u <= 0x20 || u == 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\') return false;
        lower.push_back(static_cast<char>(std::tolower(u)));
    }
    std::size_t host = 0;
    if (lower.rfind("https://", 0) == 0)
        host = 8;
    else if (lower.rfind("http://", 0) == 0)
        host = 7;
    else
        return false;
    // A host must follow, with no user name before it.
    const std::size_t end = lower.find_first_of("/?#", host);
    // Cuts out the part between the scheme and the first of / ? #, or up to the end when there is
    // none. An @ later in the path is therefore allowed, while an empty host or one that starts
    // with a port's colon is refused.
    const std::string authority = lower.substr(host, end == std::string::npos ? std::string::npos : end - host);
    return !authority.empty() && authority.find('@') == std::string::npos && authority.front() != ':';
}

// --- LoadScreen ------------------------------------------------------------

void LoadScreen::onFirstFrame() {
    RefreshTexts();
    // A load that failed before this frame keeps its message.
    if (failure_.empty()) setText(perecentLoadingText, "0%");
    if (loadBar) {
        Vec3 s = loadBar->localScale();
        s.x = 0.0f;
        loadBar->setLocalScale(s);
    }
}

void LoadScreen::RefreshTexts() {
    setText(titleText, termOf(*this, "loading_title"));
    if (!failure_.empty()) setText(perecentLoadingText, termOf(*this, "loading_failed"));
}

void LoadScreen::StartLoading() {
    if (started_) return;
    started_ = true;
    // begin must come before follow: it sets loading_, and follow ends the routine at once when
    // that is still false.
    startRoutine(TimedRoutine().waitFrame().then([this] { begin(); }).eachFrameWhile([this] { return follow(); }));
}

void LoadScreen::begin() {
    SceneLoads* loads = scene().services().scenes;
    if (!loads) {
        showFailure("This host cannot switch scenes.");
        return;
    }
    if (!loads->loadInBackground(scene_go_to)) {
        const std::string why = loads->loadFailure();
        showFailure(why.empty() ? fmt::format("There is no scene \"{}\" to load.", scene_go_to) : why);
        return;
    }
    loading_ = true;
}

bool LoadScreen::follow() {
    if (!loading_) return false;
    SceneLoads& loads = *scene().services().scenes;
    const std::string why = loads.loadFailure();
    if (!why.empty()) {
        showFailure(why);
        return false;
    }
    const float progress = loads.loadProgress();
    setText(perecentLoadingText, fmt::format("{}%", std::lround(progress * 100.0f)));
    barTo(progress);
    if (progress >= kReadyProgress) {
        setText(perecentLoadingText, "100%");
        barTo(1.0f);
        loads.allowSwitch();
    }
    // Until the switch ends this scene.
    return true;
}

void LoadScreen::barTo(float x) {
    if (!loadBar) return;
    // A new target comes on each polled frame; without the kill, several tweens would pull the
    // same scale at once.
    scene().tweens().kill(bar_tween_);
    bar_tween_ = scene().tweens().run(*loadBar, TweenSequence().scaleX(x, kBarTween_s));
}

// Clearing loading_ ends the polling. The kept text also makes RefreshTexts show the failure line
// again whenever it runs, while the reason itself stays as given.
void LoadScreen::showFailure(const std::string& reason) {
    loading_ = false;
    failure_ = reason.empty() ? std::string("The main scene could not be built.") : reason;
    Log::write("loading: " + failure_);
    setText(perecentLoadingText, termOf(*this, "loading_failed"));
    setText(failureText, failure_);
}

// --- GDPR ------------------------------------------------------------------

void GDPR::onFirstFrame() {
    RefreshTexts();
    // A page with no address, or one no browser should open, gets no link
    // that would do nothing.
    const ServiceSettings* pages = scene().services().settings;
    if (privacyPolicyBtn) privacyPolicyBtn->setActive(pages && isWebPageAddress(pages->privacy_policy_url));
    if (eulaBtn) eulaBtn->setActive(pages && isWebPageAddress(pages->terms_of_use_url));
    // The hooks run but the method goes on, so the buttons are still wired should the page be
    // shown again.
    if (goesOnceGiven && consentGiven(scene().services().prefs)) {
        hooks.ConsentGiven();
        hide();
    }
    // Handlers must be added once: with two on the check box, one click would tick and untick it.
    if (wired_) return;
    wired_ = true;
    auto wire = [](SceneElement* e, TouchButton*& out, std::function<void()> handler) {
        out = e ? e->getComponent<TouchButton>() : nullptr;
        if (out) out->subscribe(ButtonEvent::Clicked, std::move(handler));
    };
    wire(checkBox, uiItemCheckBox, [this] { OnClickCheckBox(); });
    wire(agreeButton, uiItemAgreeButton, [this] { OnClickAgreeButton(); });
    wire(privacyPolicyBtn, uiItemPrivacyPolicyBtn, [this] { OnClickPrivacyPolicy(); });
    wire(eulaBtn, uiItemEulaBtn, [this] { OnClickEULA(); });
}

void GDPR::RefreshTexts() {
    setText(titleText, termOf(*this, "consent_title"));
    setText(bodyText, termOf(*this, "consent_text"));
    setText(checkBoxText, termOf(*this, "consent_checkbox"));
    setText(agreeText, termOf(*this, "consent_agree"));
    setText(privacyText, termOf(*this, "consent_privacy"));
    setText(eulaText, termOf(*this, "consent_terms"));
}

void GDPR::OnClickCheckBox() {
    if (!checkMark) return;
    // Stops a pending tick-first hint; the usual button text is then put back here, as the stopped
    // routine no longer will.
    stopAllRoutines();
    setText(agreeText, termOf(*this, "consent_agree"));
    const bool ticked = !checkMark->activeSelf();
    checkMark->setActive(ticked);
    if (auto* look = agreeButton ? agreeButton->getComponent<SpriteView>() : nullptr)
        look->setSprite(look->spriteSet(), ticked ? kAgreeReadySprite : kAgreeWaitingSprite);
    if (agreeText) agreeText->setColor(ticked ? agreeReadyTextColor : agreeWaitingTextColor);
}

void GDPR::OnClickAgreeButton() {
    if (!checkMark || !checkMark->activeSelf()) {
        Log::write("Error Sound");
        // Says why nothing happened, on the button itself, for a moment.
        stopAllRoutines();
        setText(agreeText, termOf(*this, "consent_tick_first"));
        startRoutine(TimedRoutine().wait(kTickHint_s).then([this] { setText(agreeText, termOf(*this, "consent_agree")); }));
        return;
    }
    // Set before the hook, so consentGiven already answers true to whatever the hook runs.
    keys::GDPRComplete.set(*scene().services().prefs, 1);
    hooks.ConsentGiven();
    hide();
}

void GDPR::OnClickPrivacyPolicy() {
    const ServiceSettings* s = scene().services().settings;
    openPage(s ? s->privacy_policy_url : std::string(), "privacy policy");
}

void GDPR::OnClickEULA() {
    const ServiceSettings* s = scene().services().settings;
    openPage(s ? s->terms_of_use_url : std::string(), "terms of use");
}

// The address is checked again here because it is read afresh at the click, while the buttons were
// shown or hidden on the first frame.
void GDPR::openPage(const std::string& url, const char* which) {
    if (url.empty()) {
        Log::write(fmt::format("consent: the {} page is not set in the settings", which));
        return;
    }
    // Only a web page goes to the browser: never a file, a script or an app link.
    if (!isWebPageAddress(url)) {
        Log::write(fmt::format("consent: the {} address is not an http or https page; not opened", which));
        return;
    }
    if (App* app = scene().services().app) app->openUrl(url);
}

void GDPR::hide() { hooks.HideConsentScreen(); }

void DontDestroy::onCreated() { element().setKeepAcrossScenes(true); }

void LoadingCurtain::onSceneChanged() {
    if (fading_) return;
    fading_ = true;
    elapsed_s_ = 0.0f;
    // Each part is kept with its own starting alpha, so a half-transparent one fades from where it
    // was. Parts added later are not dimmed.
    for (SpriteView* s : element().getComponentsInChildren<SpriteView>()) sprites_.push_back({s, s->color().a});
    for (TextLabel* l : element().getComponentsInChildren<TextLabel>()) labels_.push_back({l, l->color().a});
}

void LoadingCurtain::onFrame(float dt_s) {
    if (!fading_) return;
    elapsed_s_ += dt_s;
    // Falls from 1 to 0 in a straight line: halfway through, a part that began at 0.8 stands at
    // 0.4. The clamp keeps a long last frame from giving a negative alpha.
    const float left = std::max(0.0f, 1.0f - elapsed_s_ / kFade_s);
    for (auto& [s, a] : sprites_) s->setAlpha(a * left);
    for (auto& [l, a] : labels_) {
        Color c = l->color();
        c.a = a * left;
        l->setColor(c);
    }
    if (left <= 0.0f) {
        fading_ = false;
        element().remove();
    }
}

}  // namespace clutch
