/*
 * Turns forces, impulses, gravity and drag into motion of the element. addForce() gathers pushes
 * until the next onPhysicsStep() uses and clears them, while addImpulse() changes the velocity
 * straight away.
 */
#include "platform/physics_body.h"

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/scene_element.h"

namespace clutch {
namespace {
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

void PhysicsBody::setMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) {
        // The constructor may call this before the body has an element, so the path is read only
        // once it is created.
        Log::write(fmt::format("PhysicsBody{}: mass {} refused (must be > 0), keeping {}",
                               isCreated() ? " on " + element().path() : std::string(), mass, mass_));
        return;
    }
    mass_ = mass;
}

void PhysicsBody::setDrag(float per_s) { drag_ = std::isfinite(per_s) && per_s > 0.0f ? per_s : 0.0f; }

void PhysicsBody::addForce(Vec2 force) {
    // One NaN would poison the body for good: drop it instead.
    if (!finite(force)) return;
    force_.x += force.x;
    force_.y += force.y;
}

void PhysicsBody::addImpulse(Vec2 impulse) {
    if (!finite(impulse)) return;
    velocity_.x += impulse.x / mass_;
    velocity_.y += impulse.y / mass_;
}

void PhysicsBody::onPhysicsStep(float step_s) {
    velocity_.x += force_.x / mass_ * step_s;
    // Gravity is an acceleration and is not divided by mass, so heavy and light bodies fall alike.
    velocity_.y += (force_.y / mass_ + kGravity * gravity_scale_) * step_s;
    force_ = {};
    // Linear drag, never past a standstill however large the step.
    const float keep = 1.0f - drag_ * step_s;
    // Drag 2 with a 0.02 s step keeps 0.96 of the velocity; drag 60 would give -0.2 and reverse
    // it, so 0 is used.
    const float k = keep > 0.0f ? keep : 0.0f;
    velocity_.x *= k;
    velocity_.y *= k;
    Vec3 p = element().localPosition();
    p.x += velocity_.x * step_s;
    p.y += velocity_.y * step_s;
    element().setLocalPosition(p);
}

}  // namespace clutch
