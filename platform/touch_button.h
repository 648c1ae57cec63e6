#pragma once
// A touchable element: raises Pressed when a finger lands on it, Released
// when it lifts, and Clicked when it lifts over the button it pressed.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace clutch {

class TouchButton;
using ButtonHandler = std::function<void(TouchButton&)>;
using SubscriptionToken = std::uint64_t;

enum class ButtonEvent { Clicked, Pressed, Released };

class TouchButton : public CopyableComponent<TouchButton> {
public:
    TouchButton() = default;
    // Subscriptions are not copied: they point at the original's handlers.
    TouchButton(const TouchButton& other)
        : CopyableComponent(other), hit_size(other.hit_size), hit_offset(other.hit_offset) {}
    unsigned roles() const override { return kHitArea | kButtonRole; }

    SubscriptionToken subscribe(ButtonEvent event, ButtonHandler handler);
    SubscriptionToken subscribe(ButtonEvent event, std::function<void()> handler);
    void detach(SubscriptionToken token);

    // Raise an event now (input routing and the driver use these).
    void press();
    void release();
    void click();

    bool isPressed() const { return pressed_; }
    // Expires when this button is destroyed: who keeps a button past the
    // moment (a finger holding it) checks this before following it.
    std::weak_ptr<const void> lifeline() const { return life_; }
    std::size_t subscriberCount(ButtonEvent event) const;

    // Hit area: a box in the element's local units, centred on the element.
    Vec2 hit_size{2.6f, 2.6f};
    Vec2 hit_offset{};

private:
    struct Subscription {
        SubscriptionToken token;
        ButtonEvent event;
        ButtonHandler handler;
    };
    void raise(ButtonEvent event);

    std::vector<Subscription> subs_;
    SubscriptionToken next_token_ = 1;
    bool pressed_ = false;
    std::shared_ptr<const void> life_ = std::make_shared<char>(0);  // each copy its own
};

}  // namespace clutch
