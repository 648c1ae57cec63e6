/*
 * Keeps a text log of push-service calls and hands them on to a real service when one is set,
 * otherwise answering by itself. A post made alone is either answered at once or kept until
 * release(), as `outcome` says. Both ways end in answer(), which only queues the callback, so the
 * caller hears nothing until the queue runs it. The request texts are kept in a second list beside
 * the log.
 */
#include "platform/push_service.h"

#include <fmt/format.h>

#include "platform/main_thread_queue.h"

namespace clutch {

void RecordingPushService::initialise(const std::string& app_id, bool display_in_foreground) {
    calls_.add(fmt::format("initialise {} foreground={}", app_id.empty() ? "without-app-id" : "with-app-id",
                                 display_in_foreground ? "on" : "off"));
    if (forward_) forward_->initialise(app_id, display_in_foreground);
}

void RecordingPushService::setVibration(bool on) {
    calls_.add(on ? "vibration on" : "vibration off");
    if (forward_) forward_->setVibration(on);
}

bool RecordingPushService::clearTray() {
    // The service is asked first, because its answer decides whether there is anything to log.
    const bool cleared = forward_ ? forward_->clearTray() : true;
    if (cleared) calls_.add("clear-tray");
    return cleared;
}

void RecordingPushService::setSubscribed(bool on) {
    // Set even when forwarding, though subscription() then reads the service's state instead of
    // this one.
    state.subscribed = on;
    calls_.add(on ? "subscribe on" : "subscribe off");
    if (forward_) forward_->setSubscribed(on);
}

void RecordingPushService::sendTag(const std::string& key, const std::string& value) {
    calls_.add("tag " + key + "=" + value);
    if (forward_) forward_->sendTag(key, value);
}

void RecordingPushService::postNotification(const std::string& request_json, PushCallback on_success,
                                            PushCallback on_failure) {
    calls_.add("post " + request_json);
    posts_.push_back(request_json);
    // The real service takes over both callbacks, so a forwarded post is not held and `outcome`
    // has no say in it.
    if (forward_) {
        forward_->postNotification(request_json, std::move(on_success), std::move(on_failure));
        return;
    }
    Held held{std::move(on_success), std::move(on_failure)};
    if (outcome == Outcome::Hold) {
        held_.push_back(std::move(held));
        return;
    }
    answer(std::move(held));
}

std::string RecordingPushService::newIdempotencyKey() {
    if (forward_) return forward_->newIdempotencyKey();
    return "reminder-" + std::to_string(++keys_made_);
}

void RecordingPushService::scheduleLocalReminder(std::int32_t seconds, const std::string& title,
                                                 const std::string& text) {
    calls_.add(fmt::format("local {} {} / {}", seconds, title, text));
    if (forward_) forward_->scheduleLocalReminder(seconds, title, text);
}

std::vector<std::string> RecordingPushService::takeNew() {
    if (calls_.dropsTaken()) posts_.clear();
    return calls_.takeNew();
}

void RecordingPushService::setDropTaken(bool on) {
    calls_.setDropTaken(on);
    if (on) posts_.clear();
}

void RecordingPushService::release() {
    if (outcome == Outcome::Hold) return;
    auto held = std::move(held_);
    held_.clear();
    for (Held& h : held) answer(std::move(h));
}

void RecordingPushService::answer(Held held) {
    // The outcome and text are fixed here and copied into the queued call, so changing `outcome`
    // or `failure_response` afterwards does not alter an answer already queued.
    const bool ok = outcome == Outcome::Succeed;
    const std::string response = ok ? R"({"id":"notification-1"})" : failure_response;
    queue_.post([held = std::move(held), ok, response] {
        if (ok && held.on_success) held.on_success(response);
        if (!ok && held.on_failure) held.on_failure(response);
    });
}

}  // namespace clutch
