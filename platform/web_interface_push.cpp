/*
 * Keeps this device's push record (id, subscription and tags) in storage and sends it, and
 * notification requests, over HTTP. The constructor loads the record, but writing and sending wait
 * for initialise; changes made earlier stay in memory until then. A change marks the record unsent
 * and raises its version, and sendRecord allows one PUT at a time, repeating it when a change came
 * meanwhile. A failed PUT leaves its flags for resendUnsent or subscription to try again. HTTP
 * completions check alive_ before they touch the service.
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

// An answer's body is quoted whole only while it is short: a failing server
// may send a megabyte, and the report goes into one log line.
constexpr std::size_t kAnswerBytes = 512;
constexpr std::size_t kBodyExcerptBytes = 200;

// The first `max_bytes` of `text` or fewer, never inside a UTF-8 sequence.
std::string_view headOf(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    // text[end] is the first byte cut off. If it continues a character, the cut moves back to that
    // character's start: "aé" is three bytes, and a limit of 2 gives "a".
    std::size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The paths added in url begin with a slash, so one left here would be doubled. An address of
// slashes alone becomes empty, which counts as no interface.
std::string trimmedAddress(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

}  // namespace

std::string uuidV4(std::uint64_t high, std::uint64_t low) {
    // Six bits are fixed and 122 stay as given. Two zero inputs give
    // 00000000-0000-4000-8000-000000000000.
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
    // The default comes first, so a missing or damaged record, or one without the flag, leaves it
    // in force.
    subscribed_ = options_.subscribed_by_default;
    auto text = storage_.read(kDeviceRecord);
    if (!text) return;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    // The parser is told not to throw; broken JSON comes back as a discarded value, which is no
    // object. device_id_ then stays empty, and initialise makes a new one.
    if (!j.is_object() || !j.value("device_id", nlohmann::json()).is_string()) {
        Log::write(std::string("push: ") + kDeviceRecord + " is damaged; this device registers again");
        return;
    }
    // A flag of another type (an edited file) reads as its default.
    auto flag = [&j](const char* name, bool otherwise) {
        const auto it = j.find(name);
        return it != j.end() && it->is_boolean() ? it->get<bool>() : otherwise;
    };
    device_id_ = j["device_id"].get<std::string>();
    subscribed_ = flag("subscribed", subscribed_);
    registered_ = flag("registered", false);
    // Older records have no such field: what they hold was taken.
    unsent_ = flag("unsent", false);
    if (j.contains("tags") && j["tags"].is_object())
        for (const auto& [k, v] : j["tags"].items())
            if (v.is_string()) tags_[k] = v.get<std::string>();
    // Without an id there is nothing the interface can have accepted.
    if (device_id_.empty()) registered_ = false;
}

void WebInterfacePushService::saveRecord() {
    // Before initialise the change lives in memory alone; unsent_ makes initialise write it.
    if (!set_up_) return;
    nlohmann::json j = {{"device_id", device_id_},
                        {"subscribed", subscribed_},
                        {"registered", registered_},
                        {"unsent", unsent_},
                        {"tags", tags_}};
    const std::string error = storage_.write(kDeviceRecord, j.dump());
    if (!error.empty()) Log::write(std::string("push: cannot keep ") + kDeviceRecord + ": " + error);
}

// The record is saved as unsent before the request starts, so if the game is killed before the
// answer, the next launch still knows to send it.
void WebInterfacePushService::recordChanged() {
    unsent_ = true;
    ++record_version_;
    saveRecord();
    if (initialised_) sendRecord();
}

std::string WebInterfacePushService::url(const std::string& path) const {
    return options_.web_address + path + "?app_id=" + percentEncode(app_id_);
}

std::string WebInterfacePushService::scrubbed(std::string text) const {
    // An empty id would match at every position, and the loop would never end.
    if (app_id_.empty()) return text;
    // The search goes on past the three asterisks, so it cannot match inside its own replacement.
    for (auto at = text.find(app_id_); at != std::string::npos; at = text.find(app_id_, at + 3))
        text.replace(at, app_id_.size(), "***");
    return text;
}

std::string WebInterfacePushService::answerJson(const HttpResponse& r) const {
    // The id is hidden before the body is cut: a cut through the id would leave a part that no
    // longer matches.
    const std::string body = scrubbed(r.body);
    if (!body.empty()) {
        auto parsed = nlohmann::json::parse(body, nullptr, false);
        if (!parsed.is_discarded()) {
            std::string text = parsed.dump();
            // The limit applies to the compact form, so an indented body of 600 bytes may still be
            // quoted whole.
            if (text.size() <= kAnswerBytes) return text;
        }
    }
    // For a body that is empty, not JSON or too long. A 3000-byte error page with status 502 gives
    // the status, up to 200 bytes of the page and body_bytes 3000.
    nlohmann::ordered_json out = {{"status", r.status}};
    if (!r.error.empty()) out["error"] = scrubbed(r.error);
    if (!body.empty()) {
        out["body"] = std::string(headOf(body, kBodyExcerptBytes));
        if (body.size() > kBodyExcerptBytes) out["body_bytes"] = body.size();
    }
    // The body may hold bytes that are not UTF-8, on which a plain dump would throw; here they are
    // replaced.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void WebInterfacePushService::initialise(const std::string& app_id, bool display_in_foreground) {
    app_id_ = app_id;
    display_in_foreground_ = display_in_foreground;
    // Must be set before the saveRecord calls below, which write nothing without it.
    set_up_ = true;
    if (device_id_.empty()) {
        device_id_ = options_.new_uuid ? options_.new_uuid() : std::string();
        registered_ = false;
        saveRecord();
    } else if (unsent_) {
        saveRecord();  // a change made before set-up
    }
    // With the address or an id lacking, the record is still kept on the device but nothing is
    // sent.
    initialised_ = !app_id_.empty() && !options_.web_address.empty() && !device_id_.empty();
    if (initialised_ && (!registered_ || unsent_)) sendRecord();
}

PushSubscription WebInterfacePushService::subscription() {
    const bool allowed = !options_.permission || options_.permission->granted();
    // A registration that failed (no network at start) is tried again when
    // the game next asks.
    if (initialised_ && !registered_ && !registering_) sendRecord();
    // The id stays empty until a PUT has been accepted. A missing permission changes only this
    // report, not the stored choice.
    return {registered_ ? device_id_ : std::string(), subscribed_ && allowed};
}

void WebInterfacePushService::setSubscribed(bool on) {
    auto apply = [this](bool value) {
        subscribed_ = value;
        recordChanged();
    };
    if (on && options_.permission && !options_.permission->granted()) {
        std::weak_ptr<bool> alive = alive_;
        permission_pending_ = true;
        // Numbers the request, so that only the latest one's answer counts. A refusal leaves the
        // record as it was.
        const std::uint64_t asked = ++permission_request_;
        options_.permission->request([this, alive, apply, asked](bool granted) {
            if (alive.expired() || !*alive.lock()) return;
            // Turned off (or asked again) meanwhile: this answer is old.
            if (asked != permission_request_) return;
            permission_pending_ = false;
            if (granted) apply(true);
        });
        return;
    }
    // Makes an open permission request stale: on (request 1), then off (count 2), and a late grant
    // for 1 is ignored, so the device stays off.
    ++permission_request_;
    permission_pending_ = false;
    apply(on);
}

void WebInterfacePushService::sendTag(const std::string& key, const std::string& value) {
    // Setting the same value again still counts as a change and sends the record.
    tags_[key] = value;
    recordChanged();
}

void WebInterfacePushService::resendUnsent() {
    // With a PUT on its way, sendRecord would only note a repeat that no change calls for.
    if (initialised_ && (unsent_ || !registered_) && !registering_) sendRecord();
}

std::string WebInterfacePushService::newIdempotencyKey() {
    return options_.new_uuid ? options_.new_uuid() : std::string();
}

void WebInterfacePushService::sendRecord() {
    if (registering_) {
        // Several changes during one request lead to a single further PUT, which carries them all.
        resend_ = true;
        return;
    }
    registering_ = true;
    resend_ = false;
    // If this PUT carries version 4 and a tag raises it to 5, the answer marks the device
    // registered but leaves unsent_ set; the PUT for version 5 clears it.
    const std::uint64_t version = record_version_;
    HttpRequest request;
    request.method = "PUT";
    request.url = url("/api/v1/players/" + percentEncode(device_id_));
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    request.body = nlohmann::json{{"subscribed", subscribed_}, {"tags", tags_}}.dump();
    std::weak_ptr<bool> alive = alive_;
    http_.send(std::move(request), [this, alive, version](const HttpResponse& r) {
        if (alive.expired() || !*alive.lock()) return;
        registering_ = false;
        if (r.ok()) {
            const bool was_registered = registered_;
            const bool was_unsent = unsent_;
            registered_ = true;
            // A change made meanwhile is in the next record, not this one.
            if (version == record_version_) unsent_ = false;
            if (!was_registered || was_unsent != unsent_) saveRecord();
        } else {
            Log::write(
                "push: the web interface did not take this device's record (it goes again at the next "
                "pause): " +
                answerJson(r));
        }
        // Only after a success: repeating at once after a failure could go round without pause
        // while the server is down.
        if (resend_ && r.ok()) sendRecord();
    });
}

void WebInterfacePushService::postNotification(const std::string& request_json, PushCallback on_success,
                                               PushCallback on_failure) {
    if (!initialised_) {
        HttpResponse none;
        none.error = "the push service is not set up";
        // The failure is reported from the queue, not inside this call. The task holds copies and
        // no pointer to the service, so it needs no alive_ check.
        queue_.post([on_failure = std::move(on_failure), text = answerJson(none)] {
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
        // Once the service is gone, neither callback runs, so a caller cannot count on an answer.
        if (alive.expired() || !*alive.lock()) return;
        const std::string text = answerJson(r);
        if (r.ok()) {
            if (on_success) on_success(text);
        } else if (on_failure) {
            on_failure(text);
        }
    });
}

}  // namespace clutch
