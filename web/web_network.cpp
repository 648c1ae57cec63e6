/*
 * Carries the game's HTTP requests, service records, notification permission and reminders to the
 * page's clutchServices object and its storage. Work that ends later follows one pattern: the
 * caller's callback is stored under a fresh integer id, and the page's answer comes back with that
 * id through finished or answered, which take the callback out of the map. HTTP completions then
 * go through the main thread queue, while permission answers run directly. Without Emscripten a
 * request fails with "no page" and permission is never granted.
 */
#include "web/web_network.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/main_thread_queue.h"
#include "web/web_pref_store.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

EM_JS(void, clutch_js_http_send, (int id, const char* method, const char* url, const char* headers, const char* body), {
    globalThis.clutchServices.httpSend(id, UTF8ToString(method), UTF8ToString(url), UTF8ToString(headers),
                                       UTF8ToString(body));
});
EM_JS(int, clutch_js_permission_granted, (), { return globalThis.clutchServices.permissionGranted() ? 1 : 0; });
EM_JS(void, clutch_js_request_permission, (int id), { globalThis.clutchServices.requestPermission(id); });
EM_JS(void, clutch_js_local_reminder, (int seconds, const char* title, const char* text), {
    globalThis.clutchServices.localReminder(seconds, UTF8ToString(title), UTF8ToString(text));
});
EM_JS(void, clutch_js_clear_tray, (), { globalThis.clutchServices.clearTray(); });
// The text is copied into the module's heap so that C++ can read it. lengthBytesUTF8 leaves out
// the closing zero, hence the + 1. The caller owns the block, and pageUuid frees it.
EM_JS(char*, clutch_js_uuid, (), {
    var text = globalThis.clutchServices.uuid();
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});
#endif

namespace clutch {

void WebHttpClient::send(HttpRequest request, HttpCompletion done) {
    const int id = next_id_++;
    // Stored before the request leaves, so that an answer finds its callback however early it
    // comes.
    pending_[id] = std::move(done);
#ifdef __EMSCRIPTEN__
    // Headers travel as a JSON list of pairs, such as [["Accept","text/plain"]], which keeps their
    // order and repeated names. Starting from array() makes a request without headers send [] and
    // not null.
    nlohmann::json headers = nlohmann::json::array();
    for (const HttpHeader& h : request.headers) headers.push_back({h.name, h.value});
    clutch_js_http_send(id, request.method.c_str(), request.url.c_str(), headers.dump().c_str(),
                        request.body.c_str());
#else
    HttpResponse none;
    none.error = "no page";
    // Ends through the same path as a real answer, so the completion is queued and does not run
    // inside send.
    finished(id, none);
#endif
}

void WebHttpClient::finished(int id, HttpResponse response) {
    auto it = pending_.find(id);
    // An unknown or already finished id is ignored, so a completion is queued at most once.
    if (it == pending_.end()) return;
    HttpCompletion done = std::move(it->second);
    pending_.erase(it);
    queue_.post([done = std::move(done), response = std::move(response)] {
        if (done) done(response);
    });
}

// readAll matches by prefix, so asking for "push" would also bring "push2". The exact find keeps
// only the wanted item.
std::optional<std::string> PageServiceStorage::read(const std::string& name) {
    const auto all = storage_.readAll(kPrefix + name);
    const auto it = all.find(kPrefix + name);
    if (it == all.end()) return std::nullopt;
    return it->second;
}

std::string PageServiceStorage::write(const std::string& name, const std::string& text) {
    return storage_.write(kPrefix + name, text);
}

#ifdef __EMSCRIPTEN__
bool PageNotificationPermission::granted() const { return clutch_js_permission_granted() != 0; }
void PageNotificationPermission::request(std::function<void(bool)> done) {
    const int id = next_id_++;
    pending_[id] = std::move(done);
    clutch_js_request_permission(id);
}
std::string pageUuid() {
    char* p = clutch_js_uuid();
    std::string s = p ? p : "";
    std::free(p);
    return s;
}
#else
bool PageNotificationPermission::granted() const { return false; }
void PageNotificationPermission::request(std::function<void(bool)> done) {
    const int id = next_id_++;
    pending_[id] = std::move(done);
}
std::string pageUuid() { return uuidV4(0x0123456789abcdefULL, 0xfedcba9876543210ULL); }
#endif

void PageNotificationPermission::answered(int id, bool granted) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    auto done = std::move(it->second);
    // Erased before the callback runs, so the callback may call request again and change the map.
    pending_.erase(it);
    if (done) done(granted);
}

namespace {
WebInterfacePushService::Options webOptions(std::string web_address, PageNotificationPermission& permission) {
    WebInterfacePushService::Options o;
    o.web_address = std::move(web_address);
    // Off until the player turns reminders on (and allows notifications).
    o.subscribed_by_default = false;
    // Only the address is passed on, so the permission object has to outlive the service.
    o.permission = &permission;
    o.new_uuid = pageUuid;
    return o;
}
}  // namespace

WebPushService::WebPushService(HttpClient& http, MainThreadQueue& queue, ServiceStorage& storage,
                               std::string web_address, PageNotificationPermission& permission)
    : WebInterfacePushService(http, queue, storage, webOptions(std::move(web_address), permission)) {}

void WebPushService::scheduleLocalReminder(std::int32_t seconds, const std::string& title, const std::string& text) {
    if (!subscription().subscribed) return;
#ifdef __EMSCRIPTEN__
    clutch_js_local_reminder(seconds, title.c_str(), text.c_str());
#endif
}

bool WebPushService::clearTray() {
#ifdef __EMSCRIPTEN__
    clutch_js_clear_tray();
    return true;
#else
    return false;
#endif
}

}  // namespace clutch
