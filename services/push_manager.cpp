/*
 * Asks the push service to remind the player when the running tournament ends, and handles the
 * reminder settings and the tutorial tag. The service is set up once consent is found, at the
 * first frame or by a repeated check, and posting is refused until then. A tournament reminder
 * takes two routes: a local one renewed at each request, and a posted one that is sent until the
 * service accepts it. The saved assignment index, the saved key and the in-memory posting index
 * together decide whether a post is still needed. Answers arrive later through callbacks that do
 * nothing once the manager is gone.
 */
#include "services/push_manager.h"

#include <nlohmann/json.hpp>

#include "core/save_keys.h"
#include "core/startup.h"
#include "platform/clock.h"
#include "platform/http_client.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/push_service.h"
#include "platform/scene.h"
#include "platform/scene_element.h"
#include "platform/service_settings.h"

namespace clutch {

namespace {
constexpr const char* kReminderTerm = "Tournament complete See if you won.";
constexpr const char* kReminderTitleTerm = "reminder_title";

// "pendingPushNotification" holds "<tournament>:<key>".
std::string pendingText(std::int32_t index, const std::string& key) { return std::to_string(index) + ":" + key; }

// The key saved for tournament `index`, or empty.
std::string pendingKeyFor(const std::string& pending, std::int32_t index) {
    // The colon is part of the prefix, so tournament 1 does not match "12:abc". A text holding the
    // prefix alone has no key and also gives an empty result.
    const std::string prefix = std::to_string(index) + ":";
    if (pending.size() <= prefix.size() || pending.compare(0, prefix.size(), prefix) != 0) return {};
    return pending.substr(prefix.size());
}

// Pointers a completion must not follow once the manager is gone.
template <class Fn>
auto guarded(const std::shared_ptr<bool>& alive, Fn fn) {
    // Only a weak reference is kept, so a waiting callback does not prolong the flag's life. It
    // runs when the flag still exists and is still true.
    return [weak = std::weak_ptr<bool>(alive), fn = std::move(fn)](const auto&... args) {
        if (auto a = weak.lock(); a && *a) fn(args...);
    };
}
}  // namespace

// Lowered before the members are torn down, so a completion arriving during destruction already
// finds it false.
PushManager::~PushManager() { *alive_ = false; }

void PushManager::onCreated() { claimInstance(); }

void PushManager::onFirstFrame() {
    const Services& s = scene().services();
    tournamentCompletePushMsg = term(s.localizer, kReminderTerm);
    // Nothing reaches the service before the player has given consent.
    if (consentGiven(s.prefs)) {
        setUpService();
        return;
    }
    // The check cancels itself before setting up, so the service is initialised once and not at
    // every later tick.
    schedule("WaitForConsent", kConsentCheckPeriod_s, kConsentCheckPeriod_s, [this] {
        if (!consentGiven(scene().services().prefs)) return;
        cancelScheduled("WaitForConsent");
        setUpService();
    });
}

void PushManager::setUpService() {
    const Services& s = scene().services();
    // Set even when the host has no push service: it records that consent was passed, so the
    // pointer still needs its own check elsewhere.
    set_up_ = true;
    if (PushService* push = s.push) {
        const std::string app_id = s.settings ? s.settings->push_app_id : std::string();
        push->initialise(app_id, false);
        push->setVibration(false);
        push->clearTray();
    }
}

void PushManager::onAppPause(bool paused) {
    PushService* push = scene().services().push;
    // Only the pause itself triggers a resend; coming back to the game does not.
    if (paused && set_up_ && push) push->resendUnsent();
}

void PushManager::onLanguageChanged() {
    tournamentCompletePushMsg = term(scene().services().localizer, kReminderTerm);
}

void PushManager::SendTournamentPush(std::int32_t amountOfSecs) {
    PushService* push = scene().services().push;
    if (!set_up_ || !push || amountOfSecs <= 0) return;
    const std::int32_t index = hooks.AssignedTournament();
    if (index < 0) return;
    const PushSubscription sub = push->subscription();
    // The page shows its own reminder when it is still hidden then; every
    // pause asks again, since coming back cancels it.
    if (sub.subscribed) {
        const Localizer* loc = scene().services().localizer;
        push->scheduleLocalReminder(amountOfSecs, loc ? term(loc, kReminderTitleTerm) : "Clutch Club",
                                    tournamentCompletePushMsg);
    }
    PrefStore& prefs = *scene().services().prefs;
    // Stops when the service has already accepted a reminder for this tournament or a post for it
    // is still on its way. With 3 assigned and 3 saved, a further pause renews the local reminder
    // above but posts nothing.
    if (keys::assignIndexPushNotifications.get(prefs) == index || posting_index_ == index) return;
    // A key is made only for a post that can go.
    if (sub.user_id.empty() || !sub.subscribed) return;
    const std::string key = reminderKey(index);
    const bool posted = post(amountOfSecs, tournamentCompletePushMsg, key, [this, index, key] {
        posting_index_ = -1;
        PrefStore& p = *scene().services().prefs;
        // Tournament and key are compared together, so a key saved since then for another reminder
        // is not erased by this late answer.
        if (keys::pendingPushNotification.get(p) == pendingText(index, key)) keys::pendingPushNotification.erase(p);
        // Saved only now, and only for the assignment it was made for: an
        // outcome drawn meanwhile has reset the key for the next one.
        if (hooks.AssignedTournament() == index) keys::assignIndexPushNotifications.set(p, index);
    });
    if (posted) posting_index_ = index;
}

// There is one saved slot. With "3:abc" stored, index 3 gets "abc" back, while index 4 gets a new
// key that replaces the stored text.
std::string PushManager::reminderKey(std::int32_t index) {
    PrefStore& prefs = *scene().services().prefs;
    std::string key = pendingKeyFor(keys::pendingPushNotification.get(prefs), index);
    if (!key.empty()) return key;
    key = scene().services().push->newIdempotencyKey();
    // Saved before the post goes: a kill while it is on its way leaves it
    // for the next attempt.
    keys::pendingPushNotification.set(prefs, pendingText(index, key));
    return key;
}

bool PushManager::SendPush(std::int32_t amountOfSecs, const std::string& message) {
    PushService* push = scene().services().push;
    if (!push) return false;
    // A fresh key at each call makes every call a separate notification, even when the message is
    // the same.
    return post(amountOfSecs, message, push->newIdempotencyKey(), {});
}

// True means that the request was handed to the service, not that it was accepted; on_posted runs
// only on success, and may be empty.
bool PushManager::post(std::int32_t amountOfSecs, const std::string& message, const std::string& idempotencyKey,
                       std::function<void()> on_posted) {
    const Services& s = scene().services();
    if (!set_up_ || !s.push || !s.clock) return false;
    const PushSubscription sub = s.push->subscription();
    // Nothing can reach a device the service does not know, or one whose
    // player turned reminders off.
    if (sub.user_id.empty() || !sub.subscribed) return false;
    nlohmann::ordered_json request;
    request["contents"] = {{"en", message}};
    // The array is spelled out because the JSON library does not dependably read a one-element
    // brace list as an array.
    request["include_player_ids"] = nlohmann::ordered_json::array({sub.user_id});
    // The service is given a moment in UTC, not a delay: 90 seconds asked for at 12:00:00 become
    // 12:01:30.
    request["send_after"] = toUtcText(s.clock->utcNow().plusSeconds(amountOfSecs));
    if (!idempotencyKey.empty()) request["idempotency_key"] = idempotencyKey;
    // The replace handler swaps invalid UTF-8 in the message for a substitute character; the
    // default handler would throw from dump.
    s.push->postNotification(
        request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
        guarded(alive_, [on_posted = std::move(on_posted)](const std::string&) {
            if (on_posted) on_posted();
        }),
        guarded(alive_, [this](const std::string& response) {
            // Clearing the index lets the next pause post again. The saved key stays, so that
            // attempt repeats the same key.
            posting_index_ = -1;
            lastFailure = "Notification failed to post:\n" + response;
            Log::write("push: the reminder was not posted; the next pause tries again");
        }));
    return true;
}

void PushManager::HaveCompletedTutorial() {
    if (!set_up_) return;
    if (PushService* push = scene().services().push) push->sendTag("Tutorial", "1");
}

void PushManager::DestroyPush(const std::string& notificationId) {
    Log::write("TRYING TO DELETE PUSH with id: " + outsideText(notificationId));
    const Services& s = scene().services();
    if (!s.http || !s.settings || !s.settings->pushEnabled()) {
        Log::write("push: reminders are off in the settings; nothing to delete");
        return;
    }
    // Trailing slashes are dropped because the path added below starts with its own.
    std::string address = s.settings->push_web_address;
    while (!address.empty() && address.back() == '/') address.pop_back();
    HttpRequest request;
    request.method = "DELETE";
    // Both values are encoded, so a character such as "/" or "?" in an id stays part of that id.
    request.url = address + "/api/v1/notifications/" + percentEncode(notificationId) +
                  "?app_id=" + percentEncode(s.settings->push_app_id);
    s.http->send(std::move(request), guarded(alive_, [](const HttpResponse& r) {
                     // Everything here but the status comes from the server.
                     std::string headers;
                     for (const HttpHeader& h : r.headers) {
                         // The length is checked before a header is added, so the list can pass
                         // the limit by one entry before it is cut short.
                         if (headers.size() > 4 * kOutsideTextBytes) {
                             headers += ", ...";
                             break;
                         }
                         if (!headers.empty()) headers += ", ";
                         headers += outsideText(h.name) + ": " +
                                    (isSecretHeader(h.name) ? std::string("***") : outsideText(h.value));
                     }
                     std::string line = "push: delete answered " + std::to_string(r.status) + ", content type " +
                                        outsideText(r.header("Content-Type")) + ", method DELETE, headers [" + headers +
                                        "], server " + outsideText(r.header("Server"));
                     if (!r.error.empty()) line += ", failed: " + outsideText(r.error);
                     Log::write(line);
                 }));
}

bool PushManager::RemindersOn() {
    PushService* push = scene().services().push;
    return push && push->subscription().subscribed;
}

bool PushManager::RemindersPending() const {
    const PushService* push = scene().services().push;
    return push && push->subscriptionPending();
}

// Tells only whether a service exists, not whether consent was given or the player is subscribed.
bool PushManager::RemindersAvailable() const { return scene().services().push != nullptr; }

void PushManager::SetRemindersOn(bool on) {
    if (PushService* push = scene().services().push) push->setSubscribed(on);
}

}  // namespace clutch
