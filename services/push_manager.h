#pragma once
// Reminders through the push service: when the player leaves while the team
// plays a tournament, one notification is asked for the moment it ends.
//
// A reminder counts as scheduled ("assignIndexPushNotifications" holds the
// tournament) only once the service has taken it: a post that fails, or one
// that could not be made because the device has no user id yet, is tried
// again at the next pause of the same assignment. A post whose answer was
// lost (a timeout, a kill) may still have reached the service, so every
// attempt at one reminder carries the idempotency key saved with it
// ("pendingPushNotification") and the service delivers it once. The page also
// shows the reminder itself when it is hidden at that moment
// (scheduleLocalReminder).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/hook.h"
#include "platform/single_instance.h"

namespace clutch {

// What the reminders read of the tournaments, which are built above the
// services; filled by the tournament menu's builder.
struct PushHooks : HookSet {
    explicit PushHooks(Component& owner) : HookSet(owner, "PushHooks") {}
    // The tournament assigned now; -1 when none.
    Hook<std::int32_t()> AssignedTournament{*this, "AssignedTournament"};
};

class PushManager : public SingleInstance<PushManager> {
public:
    static PushManager& PM(const Scene& scene) { return In(scene); }
    // Before consent the service is not even set up; this often it looks again.
    static constexpr double kConsentCheckPeriod_s = 1.0;
    // The last failure the service reported: "Notification failed to post:",
    // a line break and its answer as JSON (never a key).
    std::string lastFailure;

    PushHooks hooks{*this};
    std::string tournamentCompletePushMsg;

    ~PushManager() override;

    void onCreated() override;
    void onFirstFrame() override;
    // The reminder goes out in the language the player reads.
    void onLanguageChanged() override;

    // Asks the service again for what it has not taken yet (the reminders
    // switch, the tutorial's tag), as reminders are asked again.
    void onAppPause(bool paused) override;

    void SendTournamentPush(std::int32_t amountOfSecs);
    // Posts one notification request, a notification of its own; false when
    // none could be posted (no service, or no user id yet).
    bool SendPush(std::int32_t amountOfSecs, const std::string& message);
    void HaveCompletedTutorial();
    void DestroyPush(const std::string& notificationId);

    // For the settings popup's reminders switch: the service's own state, and
    // turning it on or off (a browser asks for permission when turned on).
    bool RemindersOn();
    void SetRemindersOn(bool on);
    // Turning them on still waits for the player's permission.
    bool RemindersPending() const;
    // There is a push service to ask (a host without one can never remind).
    bool RemindersAvailable() const;

    // A post on its way, for that tournament; -1 when none.
    std::int32_t postingIndex() const { return posting_index_; }

    // The service was set up (consent was given).
    bool isSetUp() const { return set_up_; }

private:
    void setUpService();
    // The key of the reminder for tournament `index`: the one saved with it
    // when an earlier attempt left it unanswered, else a new one, saved.
    std::string reminderKey(std::int32_t index);
    bool post(std::int32_t amountOfSecs, const std::string& message, const std::string& idempotencyKey,
              std::function<void()> on_posted);
    bool set_up_ = false;
    std::int32_t posting_index_ = -1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace clutch
