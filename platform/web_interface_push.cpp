/*
 * Keeps one device's push record in storage, mirrors it to a web interface and posts notification
 * requests there. The constructor loads or creates the record and initialise turns sending on;
 * changes made before that are only stored. Each PUT carries the whole record and one is in flight
 * at a time, with later changes folded into a resend. Completions check alive_ before they touch
 * the object.
 */
#include "platform/web_interface_push.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/main_thread_queue.h"
#include "platform/service_storage.h"

namespace clutch {
namespace {

// The web interface's answer as the failure report keeps it: the body when
// it is JSON, else the status and the transport's reason.
std::string responseJson(const HttpResponse& r) {
    if (!r.body.empty()) {
        // With exceptions off, a body that is not JSON yields a discarded value and falls through
        // to the report built below.
        auto parsed = nlohmann::json::parse(r.body, nullptr, false);
        if (!parsed.is_discarded()) return parsed.dump();
    }
    nlohmann::json out = {{"status", r.status}};
    if (!r.error.empty()) out["error"] = r.error;
    if (!r.body.empty()) out["body"] = r.body;
    // The body can hold bytes that are not UTF-8, on which dump would throw by default; replace
    // writes U+FFFD for them.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// url() appends paths that start with a slash, so "host/app//" is cut to "host/app" to avoid a
// doubled one.
std::string trimmedAddress(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

}  // namespace

// Six of the 128 bits are overwritten and the rest are printed as given: two zeros produce
// 00000000-0000-4000-8000-000000000000.
std::string uuidV4(std::uint64_t high, std::uint64_t low) {
    high = (high & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;  // version 4
    low = (low & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;    // variant 10
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF, high & 0xFFFF,
                       low >> 48, low & 0xFFFFFFFFFFFFULL);
}

WebInterfacePushService::WebInterfacePushService(HttpClient& http, MainThreadQueue& queue, ServiceStorage& storage,
                                                 Options options)
    : http_(http), queue_(queue), storage_(storage), options_(std::move(options)) {
    options_.web_address = trimmedAddress(options_.web_address);
    loadRecord();
}

WebInterfacePushService::~WebInterfacePushService() { *alive_ = false; }

void WebInterfacePushService::loadRecord() {
    subscribed_ = options_.subscribed_by_default;
    bool fresh = true;
    if (auto text = storage_.read(kDeviceRecord)) {
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object() && j.value("device_id", nlohmann::json()).is_string()) {
            device_id_ = j["device_id"].get<std::string>();
            subscribed_ = j.value("subscribed", subscribed_);
            registered_ = j.value("registered", false);
            if (j.contains("tags") && j["tags"].is_object())
                for (const auto& [k, v] : j["tags"].items())
                    if (v.is_string()) tags_[k] = v.get<std::string>();
            // An empty stored id counts as none: a new one is made below, while the loaded
            // subscription and tags are kept.
            fresh = device_id_.empty();
        } else {
            Log::write(std::string("push: ") + kDeviceRecord + " is damaged; this device registers again");
        }
    }
    if (fresh) {
        // Without a generator the id stays empty, which keeps initialise from turning sending on.
        device_id_ = options_.new_device_id ? options_.new_device_id() : std::string();
        registered_ = false;
        saveRecord();
    }
}

void WebInterfacePushService::saveRecord() {
    nlohmann::json j = {{"device_id", device_id_}, {"subscribed", subscribed_}, {"registered", registered_},
                        {"tags", tags_}};
    const std::string error = storage_.write(kDeviceRecord, j.dump());
    if (!error.empty()) Log::write(std::string("push: cannot keep ") + kDeviceRecord + ": " + error);
}

std::string WebInterfacePushService::url(const std::string& path) const {
    return options_.web_address + path + "?app_id=" + percentEncode(app_id_);
}

std::string WebInterfacePushService::scrubbed(std::string text) const {
    if (app_id_.empty()) return text;
    // The search resumes 3 characters on, just past the inserted "***", so replaced text is not
    // scanned again.
    for (auto at = text.find(app_id_); at != std::string::npos; at = text.find(app_id_, at + 3))
        text.replace(at, app_id_.size(), "***");
    return text;
}

void WebInterfacePushService::initialise(const std::string& app_id, bool display_in_foreground) {
    app_id_ = app_id;
    display_in_foreground_ = display_in_foreground;
    initialised_ = !app_id_.empty() && !options_.web_address.empty() && !device_id_.empty();
    // A device accepted in an earlier run is not sent again at start, as registered_ comes from
    // the stored record.
    if (initialised_ && !registered_) sendRecord();
}

PushSubscription WebInterfacePushService::subscription() {
    const bool allowed = !options_.permission || options_.permission->granted();
    // A registration that failed (no network at start) is tried again when
    // the game next asks.
    if (initialised_ && !registered_ && !registering_) sendRecord();
    // The id is withheld until the web interface has accepted it, and a permission not granted
    // overrides the player's own choice.
    return {registered_ ? device_id_ : std::string(), subscribed_ && allowed};
}

void WebInterfacePushService::setSubscribed(bool on) {
    // Copied into the permission callback, so both paths store the choice first and send it after.
    auto apply = [this](bool value) {
        subscribed_ = value;
        saveRecord();
        if (initialised_) sendRecord();
    };
    if (on && options_.permission && !options_.permission->granted()) {
        std::weak_ptr<bool> alive = alive_;
        permission_pending_ = true;
        // Numbers the question: turning on takes 1, turning off before the answer makes it 2, and
        // a late grant for 1 is dropped.
        const std::uint64_t asked = ++permission_request_;
        options_.permission->request([this, alive, apply, asked](bool granted) {
            if (alive.expired() || !*alive.lock()) return;
            // Turned off (or asked again) meanwhile: this answer is old.
            if (asked != permission_request_) return;
            permission_pending_ = false;
            // A refusal leaves subscribed_ and the stored record as they were.
            if (granted) apply(true);
        });
        return;
    }
    ++permission_request_;
    permission_pending_ = false;
    apply(on);
}

void WebInterfacePushService::sendTag(const std::string& key, const std::string& value) {
    tags_[key] = value;
    saveRecord();
    if (initialised_) sendRecord();
}

void WebInterfacePushService::sendRecord() {
    // One repeat is enough for several changes made meanwhile, because the body is built from the
    // current state when it is sent.
    if (registering_) {
        resend_ = true;
        return;
    }
    registering_ = true;
    resend_ = false;
    HttpRequest request;
    request.method = "PUT";
    request.url = url("/api/v1/players/" + percentEncode(device_id_));
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    request.body = nlohmann::json{{"subscribed", subscribed_}, {"tags", tags_}}.dump();
    std::weak_ptr<bool> alive = alive_;
    http_.send(std::move(request), [this, alive](const HttpResponse& r) {
        if (alive.expired() || !*alive.lock()) return;
        registering_ = false;
        if (r.ok()) {
            if (!registered_) {
                registered_ = true;
                saveRecord();
            }
        } else {
            Log::write("push: the web interface did not take this device's record: " + scrubbed(responseJson(r)));
        }
        // After a failure nothing is repeated at once, which would loop while offline; for an
        // unregistered device subscription() starts the next try.
        if (resend_ && r.ok()) sendRecord();
    });
}

void WebInterfacePushService::postNotification(const std::string& request_json, PushCallback on_success,
                                               PushCallback on_failure) {
    if (!initialised_) {
        HttpResponse none;
        none.error = "the push service is not set up";
        // Queued instead of called here, so the caller's failure callback does not run inside its
        // own call to postNotification.
        queue_.post([on_failure = std::move(on_failure), text = responseJson(none)] {
            if (on_failure) on_failure(text);
        });
        return;
    }
    HttpRequest request;
    request.method = "POST";
    request.url = url("/api/v1/notifications");
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    request.body = request_json;
    std::weak_ptr<bool> alive = alive_;
    http_.send(std::move(request), [this, alive, on_success = std::move(on_success),
                                    on_failure = std::move(on_failure)](const HttpResponse& r) {
        if (alive.expired() || !*alive.lock()) return;
        const std::string text = scrubbed(responseJson(r));
        if (r.ok()) {
            if (on_success) on_success(text);
        } else if (on_failure) {
            on_failure(text);
        }
    });
}

}  // namespace clutch
