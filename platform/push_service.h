#pragma once
// The push-notification service: this device's subscription, its tags, and
// notification requests posted for later delivery. Completions run on the
// main thread at a frame boundary (MainThreadQueue), never inside a call.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/record_log.h"

namespace clutch {

class MainThreadQueue;

struct PushSubscription {
    // Empty until the service knows this device; nothing can be sent to a
    // device without one.
    std::string user_id;
    bool subscribed = false;
};

// The service's answer, as JSON text (a body, or {"error": ...}).
using PushCallback = std::function<void(const std::string& response_json)>;

class PushService {
public:
    virtual ~PushService() = default;

    virtual void initialise(const std::string& app_id, bool display_in_foreground) = 0;
    virtual void setVibration(bool on) = 0;
    // Removes this application's notifications from the device's tray; false
    // where the device keeps no tray of ours (nothing was cleared).
    virtual bool clearTray() = 0;
    // Not const: a service whose last registration failed asks again.
    virtual PushSubscription subscription() = 0;
    virtual void setSubscribed(bool on) = 0;
    // A setSubscribed(true) still waits for an answer (the player asked for
    // permission): the subscription does not say yet how it ends.
    virtual bool subscriptionPending() const { return false; }
    virtual void sendTag(const std::string& key, const std::string& value) = 0;
    // Sends again what the service has not taken yet (a subscription or tag
    // change it refused or never answered); the game calls it at each pause.
    virtual void resendUnsent() {}
    // `request_json` is the notification request object. Exactly one of the
    // callbacks runs, later.
    virtual void postNotification(const std::string& request_json, PushCallback on_success,
                                  PushCallback on_failure) = 0;
    // A new key for one notification: every attempt at posting it carries
    // the same key, and the service delivers one notification per key.
    virtual std::string newIdempotencyKey() = 0;
    // A reminder this device shows itself after `seconds` if the game is then
    // in the background (a page in a hidden tab); replaces the previous one.
    // Devices whose reminders all come through the service ignore it.
    virtual void scheduleLocalReminder(std::int32_t seconds, const std::string& title, const std::string& text) {}
};

// Records every call for tests and the driver. Posts succeed, fail or wait
// as told; their callbacks go through the queue like a real service's. Given
// a real service, it hands every call on to it instead.
class RecordingPushService final : public PushService {
public:
    enum class Outcome { Succeed, Fail, Hold };

    explicit RecordingPushService(MainThreadQueue& queue, PushService* forward_to = nullptr)
        : queue_(queue), forward_(forward_to) {}

    void initialise(const std::string& app_id, bool display_in_foreground) override;
    void setVibration(bool on) override;
    // Recorded only when done: a recorder alone stands for a device with a
    // tray, one in front of a service says what that service did.
    bool clearTray() override;
    PushSubscription subscription() override { return forward_ ? forward_->subscription() : state; }
    void setSubscribed(bool on) override;
    bool subscriptionPending() const override { return forward_ && forward_->subscriptionPending(); }
    void sendTag(const std::string& key, const std::string& value) override;
    // Handed on, not recorded: it repeats what was recorded already.
    void resendUnsent() override {
        if (forward_) forward_->resendUnsent();
    }
    void postNotification(const std::string& request_json, PushCallback on_success, PushCallback on_failure) override;
    // "reminder-1", "reminder-2"... alone; the service's own when handing on.
    std::string newIdempotencyKey() override;
    void scheduleLocalReminder(std::int32_t seconds, const std::string& title, const std::string& text) override;
    void forwardTo(PushService* service) { forward_ = service; }

    // One line per call since the last takeNew(), e.g. "tag Tutorial=1" or
    // "post {...}". The application id is never recorded, only whether one
    // was given.
    std::vector<std::string> takeNew();
    const std::vector<std::string>& calls() const { return calls_.all(); }
    // The request texts of every post.
    const std::vector<std::string>& posts() const { return posts_; }
    // On: the calls takeNew() hands over are forgotten, and the posts among
    // them with them (see RecordLog).
    void setDropTaken(bool on);
    // Answers held posts with the current outcome (Hold keeps them).
    void release();
    std::size_t heldCount() const { return held_.size(); }

    PushSubscription state{"device-1", true};
    Outcome outcome = Outcome::Succeed;
    std::string failure_response = R"({"errors":["the service refused the request"]})";

private:
    struct Held {
        PushCallback on_success;
        PushCallback on_failure;
    };
    void answer(Held held);

    MainThreadQueue& queue_;
    PushService* forward_;
    RecordLog<std::string> calls_;
    std::vector<std::string> posts_;
    std::vector<Held> held_;
    int keys_made_ = 0;
};

}  // namespace clutch
