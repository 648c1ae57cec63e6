#include "platform/push_service.h"

#include <fmt/format.h>

#include "platform/main_thread_queue.h"

namespace clutch {

void RecordingPushService::initialise(const std::string& app_id, bool display_in_foreground) {
    calls_.push_back(fmt::format("initialise {} foreground={}", app_id.empty() ? "without-app-id" : "with-app-id",
                                 display_in_foreground ? "on" : "off"));
    if (forward_) forward_->initialise(app_id, display_in_foreground);
}

void RecordingPushService::setVibration(bool on) {
    calls_.push_back(on ? "vibration on" : "vibration off");
    if (forward_) forward_->setVibration(on);
}

bool RecordingPushService::clearTray() {
    const bool cleared = forward_ ? forward_->clearTray() : true;
    if (cleared) calls_.push_back("clear-tray");
    return cleared;
}

void RecordingPushService::setSubscribed(bool on) {
    state.subscribed = on;
    calls_.push_back(on ? "subscribe on" : "subscribe off");
    if (forward_) forward_->setSubscribed(on);
}

void RecordingPushService::sendTag(const std::string& key, const std::string& value) {
    calls_.push_back("tag " + key + "=" + value);
    if (forward_) forward_->sendTag(key, value);
}

void RecordingPushService::postNotification(const std::string& request_json, PushCallback on_success,
                                            PushCallback on_failure) {
    calls_.push_back("post " + request_json);
    posts_.push_back(request_json);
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
    calls_.push_back(fmt::format("local {} {} / {}", seconds, title, text));
    if (forward_) forward_->scheduleLocalReminder(seconds, title, text);
}

std::vector<std::string> RecordingPushService::takeNew() {
    std::vector<std::string> out(calls_.begin() + static_cast<std::ptrdiff_t>(taken_), calls_.end());
    taken_ = calls_.size();
    return out;
}

void RecordingPushService::release() {
    if (outcome == Outcome::Hold) return;
    auto held = std::move(held_);
    held_.clear();
    for (Held& h : held) answer(std::move(h));
}

void RecordingPushService::answer(Held held) {
    const bool ok = outcome == Outcome::Succeed;
    const std::string response = ok ? R"({"id":"notification-1"})" : failure_response;
    queue_.post([held = std::move(held), ok, response] {
        if (ok && held.on_success) held.on_success(response);
        if (!ok && held.on_failure) held.on_failure(response);
    });
}

}  // namespace clutch
