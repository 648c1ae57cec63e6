/*
 * Keeps a button's subscriptions and calls their handlers in the order they were added. press(),
 * release() and click() all go through raise(), which tolerates handlers that change the list.
 */
#include "platform/touch_button.h"

#include <algorithm>

namespace clutch {

SubscriptionToken TouchButton::subscribe(ButtonEvent event, ButtonHandler handler) {
    // Tokens are not reused within a button, so detaching an old one cannot remove a later
    // subscription.
    const SubscriptionToken t = next_token_++;
    subs_.push_back({t, event, std::move(handler)});
    return t;
}

SubscriptionToken TouchButton::subscribe(ButtonEvent event, std::function<void()> handler) {
    return subscribe(event, ButtonHandler([h = std::move(handler)](TouchButton&) { h(); }));
}

void TouchButton::detach(SubscriptionToken token) {
    subs_.erase(std::remove_if(subs_.begin(), subs_.end(), [token](const Subscription& s) { return s.token == token; }),
                subs_.end());
}

std::size_t TouchButton::subscriberCount(ButtonEvent event) const {
    return static_cast<std::size_t>(
        std::count_if(subs_.begin(), subs_.end(), [event](const Subscription& s) { return s.event == event; }));
}

void TouchButton::raise(ButtonEvent event) {
    // Handlers may subscribe or detach: walk a copy of the tokens.
    std::vector<SubscriptionToken> tokens;
    for (auto& s : subs_)
        if (s.event == event) tokens.push_back(s.token);
    for (SubscriptionToken t : tokens) {
        auto it = std::find_if(subs_.begin(), subs_.end(), [t](const Subscription& s) { return s.token == t; });
        // Detached by an earlier handler in this same round. One subscribed during the round is
        // not in the copy and waits for the next event.
        if (it == subs_.end()) continue;
        // Called through a copy, because the handler may detach itself or make subs_ reallocate.
        ButtonHandler h = it->handler;
        h(*this);
    }
}

void TouchButton::press() {
    // Set before raising, so handlers already see isPressed() as true.
    pressed_ = true;
    raise(ButtonEvent::Pressed);
}

void TouchButton::release() {
    pressed_ = false;
    raise(ButtonEvent::Released);
}

void TouchButton::click() { raise(ButtonEvent::Clicked); }

}  // namespace clutch
