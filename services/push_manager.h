#pragma once
// Reminders through the push service: when the player leaves while the team
// plays a tournament, one notification is asked for the moment it ends.
//
// A reminder counts as scheduled ("assignIndexPushNotifications" holds the
// tournament) only once the service has taken it: a post that fails, or one
// that could not be made because the device has no user id yet, is tried
// again at the next pause of the same assignment. The page also shows the
// reminder itself when it is hidden at that moment (scheduleLocalReminder).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/single_instance.h"

namespace clutch {

// What the reminders read of the tournaments, which are built above the
// services; filled by scene/.
struct PushHooks {
    // The tournament assigned now; -1 when none.
    std::function<std::int32_t()> AssignedTournament;
};

class PushManager : public SingleInstance<PushManager> {
public:
    static PushManager& PM(const Scene& scene) { return In(scene); }
    // Before consent the service is not even set up; this often it looks again.
    static constexpr double kConsentCheckPeriod_s = 1.0;
    // The last failure the service reported: "Notification failed to post:",
    // a line break and its answer as JSON (never a key).
    std::string lastFailure;

    PushHooks hooks;
    std::string tournamentCompletePushMsg;

    ~PushManager() override;

    void onCreated() override;
    void onFirstFrame() override;
    // The reminder goes out in the language the player reads.
    void onLanguageChanged() override;

    void SendTournamentPush(std::int32_t amountOfSecs);
    // Posts one notification request; false when none could be posted (no
    // service, or no user id yet). `on_posted` runs once the service took it.
    bool SendPush(std::int32_t amountOfSecs, const std::string& message,
                  std::function<void()> on_posted = {});
    void HaveCompletedTutorial();
    void DestroyPush(const std::string& notificationId);

    // For the settings popup's reminders switch: the service's own state, and
    // turning it on or off (a browser asks for permission when turned on).
    bool RemindersOn();
    void SetRemindersOn(bool on);
    // Turning them on still waits for the player's permission.
    bool RemindersPending() const;

    // A post on its way, for that tournament; -1 when none.
    std::int32_t postingIndex() const { return posting_index_; }

    // The service was set up (consent was given).
    bool isSetUp() const { return set_up_; }

private:
    void setUpService();
    bool set_up_ = false;
    std::int32_t posting_index_ = -1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace clutch
