/*
 * Passes named events to the analytics service and sets up the attribution service, both held back
 * until the save records consent. Event methods go through send, which checks consent at each
 * call, while a timer and the pause of the app flush what is waiting. AttributionSetup looks for
 * consent on the first frame, then keeps polling, and reports only after its set-up succeeded.
 */
#include "services/analytics_manager.h"

#include <exception>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_element.h"
#include "platform/service_settings.h"

namespace clutch {
namespace {

// A scene without a preference store counts as no consent, so callers need no null check of their
// own.
bool consented(const Scene& scene) {
    const PrefStore* prefs = scene.services().prefs;
    return prefs && keys::GDPRComplete.get(*prefs) != 0;
}

}  // namespace

void AnalyticsManager::onCreated() {
    // When the claim fails no timer is started, so an extra instance does not flush as well.
    if (!claimInstance()) return;
    schedule("FlushEvents", kFlushPeriod_s, kFlushPeriod_s, [this] {
        if (AnalyticsService* a = scene().services().analytics) a->flush();
    });
}

void AnalyticsManager::onAppPause(bool paused) {
    // The app may not come back after a pause, so waiting events are not left to the next timer
    // run.
    if (!paused) return;
    if (AnalyticsService* a = scene().services().analytics) a->flush();
}

// An event that comes before consent is dropped, not kept for later.
void AnalyticsManager::send(const std::string& name, const AnalyticsParams& params) {
    AnalyticsService* a = scene().services().analytics;
    if (!a || !consented(scene())) return;
    a->sendEvent(name, params);
}

void AnalyticsManager::StartedTutorial() { send("TutorialStarted"); }
void AnalyticsManager::TriedToIgnoreTutorial() { send("TriedToIgnoreTutorial"); }
void AnalyticsManager::CompletedTutorial() { send("TutorialEnded"); }

void AnalyticsManager::SelectedContinueInAfkPopup() {
    // The 32-bit money as it is, widened without rounding.
    send("SelectedcontinueInAfkPopup", {{"earnings", static_cast<double>(GameManager::GM(scene()).GetEarnings())}});
}

void AttributionSetup::onFirstFrame() {
    if (consented(scene())) {
        setUp();
        return;
    }
    schedule("WaitForConsent", kConsentCheckPeriod_s, kConsentCheckPeriod_s, [this] {
        if (!consented(scene())) return;
        // Cancelled before the set-up, so the set-up is not repeated a second later.
        cancelScheduled("WaitForConsent");
        setUp();
    });
}

void AttributionSetup::setUp() {
    const Services& s = scene().services();
    if (!s.attribution || !s.settings || !s.settings->attributionEnabled()) return;
    try {
        const std::string& key = s.settings->attribution_developer_key;
        // The chain stops at the first refusal: if the key is refused, neither the app id nor
        // initialise is tried. set_up_ turns true when all three succeed, and an exception leaves
        // it as it was.
        const bool ok = s.attribution->setDeveloperKey(key) && s.attribution->setAppId(s.settings->attribution_store_id) &&
                        s.attribution->initialise(key, element().name());
        set_up_ = ok;
        if (!ok) Log::write("attribution: the service refused its set-up; it stays off");
    } catch (const std::exception&) {
        // Its message may quote what it was given: say only that it failed.
        Log::write("attribution: the service failed while being set up; it stays off");
    } catch (...) {
        Log::write("attribution: the service failed while being set up; it stays off");
    }
}

bool AttributionSetup::ReportTutorialCompletion() {
    AttributionService* a = scene().services().attribution;
    // Consent is read again here, so withdrawing it stops the report even after a finished set-up.
    if (!a || !set_up_ || !consented(scene())) return false;
    try {
        return a->trackEvent(AttributionEvent::TutorialCompletion, {});
    } catch (...) {
        return false;
    }
}

}  // namespace clutch
