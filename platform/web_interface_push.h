#pragma once
// Our push service: this device's record and its notification requests go
// to the service's web interface over HTTPS.
//
//   PUT    <address>/api/v1/players/<device id>?app_id=<id>   {"subscribed": b, "tags": {...}}
//   POST   <address>/api/v1/notifications?app_id=<id>         the notification request
//
// The device id is made once the game sets the service up (the player has
// given consent: nothing naming the device is made or kept before) and kept
// in the ServiceStorage; the service reports it as the user id once the web
// interface has accepted the record. A change to the record the interface
// did not take is kept as unsent and sent again at the next pause or launch.
// Without an address (or before initialise) nothing is sent: posts fail.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/push_service.h"

namespace clutch {

class HttpClient;
class MainThreadQueue;
struct HttpResponse;
class ServiceStorage;

// The device's permission to show notifications (the browser asks the
// player); null where no permission is needed.
class NotificationPermission {
public:
    virtual ~NotificationPermission() = default;
    virtual bool granted() const = 0;
    // Asks the player if not yet decided; `done` runs later with the answer.
    virtual void request(std::function<void(bool granted)> done) = 0;
};

// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" from 128 random bits.
std::string uuidV4(std::uint64_t high, std::uint64_t low);

class WebInterfacePushService : public PushService {
public:
    static constexpr const char* kDeviceRecord = "push-device.json";

    struct Options {
        std::string web_address;  // https://host[:port][/path]; empty: no interface
        bool subscribed_by_default = true;
        NotificationPermission* permission = nullptr;
        // Makes a new UUID from a good random source: the device id, and each
        // notification's idempotency key.
        std::function<std::string()> new_uuid;
    };

    WebInterfacePushService(HttpClient& http, MainThreadQueue& queue, ServiceStorage& storage, Options options);
    ~WebInterfacePushService() override;

    void initialise(const std::string& app_id, bool display_in_foreground) override;
    void setVibration(bool on) override { vibration_ = on; }
    // Our notifications reach the device through the service: there is no
    // tray of ours here (the page's own reminders are WebPushService's).
    bool clearTray() override { return false; }
    PushSubscription subscription() override;
    void setSubscribed(bool on) override;
    bool subscriptionPending() const override { return permission_pending_; }
    void sendTag(const std::string& key, const std::string& value) override;
    void resendUnsent() override;
    void postNotification(const std::string& request_json, PushCallback on_success, PushCallback on_failure) override;
    std::string newIdempotencyKey() override;

    bool displaysInForeground() const { return display_in_foreground_; }
    bool registrationInFlight() const { return registering_; }

protected:
    // Hides the application id wherever a text leaves this class.
    std::string scrubbed(std::string text) const;
    // The web interface's answer as a failure report keeps it: short JSON,
    // without the application id.
    std::string answerJson(const HttpResponse& r) const;

private:
    void loadRecord();
    void saveRecord();
    // The record changed: kept as unsent, and sent when the service is set up.
    void recordChanged();
    void sendRecord();
    std::string url(const std::string& path) const;

    HttpClient& http_;
    MainThreadQueue& queue_;
    ServiceStorage& storage_;
    Options options_;
    std::string app_id_;
    bool initialised_ = false;
    // initialise() was called: consent is given, the record may be kept.
    bool set_up_ = false;
    bool display_in_foreground_ = false;
    bool vibration_ = true;

    std::string device_id_;
    bool subscribed_ = false;
    bool permission_pending_ = false;
    std::uint64_t permission_request_ = 0;
    bool registered_ = false;
    std::map<std::string, std::string> tags_;
    // The interface has not taken the record as it stands (kept in it, so a
    // change refused before a kill is sent at the next launch).
    bool unsent_ = false;
    // Counts changes, so an answer to an older record does not count for a
    // newer one.
    std::uint64_t record_version_ = 0;
    bool registering_ = false;
    // The record changed while one was on its way: send it again after.
    bool resend_ = false;
    // Completions check this, so one that arrives after the service is gone
    // does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace clutch
