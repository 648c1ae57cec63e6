#pragma once
// A simple rigid body: integrates velocity and the element's local position
// in the scene's fixed physics steps (Scene::kPhysicsStep_s), so motion is
// the same whatever the frame rate. Semi-implicit Euler: velocity first,
// then position with the new velocity. Moves local position, so a parent
// that is rotated or scaled turns or stretches the motion with it.
#include <cmath>

#include "platform/component.h"
#include "platform/math.h"

namespace clutch {

class PhysicsBody : public CopyableComponent<PhysicsBody> {
public:
    static constexpr float kGravity = -9.81f;  // world units/s^2 on y

    PhysicsBody() = default;
    explicit PhysicsBody(float mass) { setMass(mass); }

    // Must be finite and > 0; anything else is logged and the old mass kept.
    void setMass(float mass);
    float mass() const { return mass_; }
    // Fraction of speed lost per second (0 = none); negative or NaN reads 0.
    void setDrag(float per_s);
    float drag() const { return drag_; }
    void setGravityScale(float scale) { gravity_scale_ = std::isfinite(scale) ? scale : 0.0f; }
    float gravityScale() const { return gravity_scale_; }

    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 v) { velocity_ = v; }
    // Pushes during the next step only, then is cleared (add it again each
    // frame for a steady push).
    void addForce(Vec2 force);
    // Changes velocity at once by impulse / mass.
    void addImpulse(Vec2 impulse);

    void onPhysicsStep(float step_s) override;

private:
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float gravity_scale_ = 1.0f;
    Vec2 velocity_{};
    Vec2 force_{};
};

}  // namespace clutch
