#pragma once
// The browser's outside services: fetch() for HTTPS (the browser checks the
// certificates), localStorage for the services' records, the Notification
// API for the permission and for the page's own reminders.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/http_client.h"
#include "platform/service_storage.h"
#include "platform/web_interface_push.h"

namespace clutch {

class MainThreadQueue;
class TextStorage;

class WebHttpClient final : public HttpClient {
public:
    explicit WebHttpClient(MainThreadQueue& queue) : queue_(queue) {}
    void send(HttpRequest request, HttpCompletion done) override;
    // From the page when a fetch ended; the completion goes to the queue.
    void finished(int id, HttpResponse response);
    std::size_t inFlight() const { return pending_.size(); }

private:
    MainThreadQueue& queue_;
    int next_id_ = 1;
    std::map<int, HttpCompletion> pending_;
};

// Items "clutch-club-service:<name>" of the page's storage.
class PageServiceStorage final : public ServiceStorage {
public:
    static constexpr const char* kPrefix = "clutch-club-service:";
    explicit PageServiceStorage(TextStorage& storage) : storage_(storage) {}
    std::optional<std::string> read(const std::string& name) override;
    std::string write(const std::string& name, const std::string& text) override;

private:
    TextStorage& storage_;
};

class PageNotificationPermission final : public NotificationPermission {
public:
    bool granted() const override;
    void request(std::function<void(bool)> done) override;
    // From the page with the player's answer.
    void answered(int id, bool granted);

private:
    int next_id_ = 1;
    std::map<int, std::function<void(bool)>> pending_;
};

// Our push service, subscribed only once the player turned reminders on and
// allowed notifications; the page shows the reminder itself when it is
// still hidden at the tournament's end.
class WebPushService final : public WebInterfacePushService {
public:
    WebPushService(HttpClient& http, MainThreadQueue& queue, ServiceStorage& storage, std::string web_address,
                   PageNotificationPermission& permission);
    void scheduleLocalReminder(std::int32_t seconds, const std::string& title, const std::string& text) override;
    // The page's own reminders: those it showed through the service worker's
    // registration (an earlier visit's too) and those it showed itself.
    bool clearTray() override;
};

// A random UUID from the browser's crypto source.
std::string pageUuid();

}  // namespace clutch
