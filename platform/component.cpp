/*
 * Passes a component's named calls and routines on to its scene with the component as their owner,
 * so it must already sit on an element in a scene.
 */
#include "platform/component.h"

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/timed_routine.h"

namespace clutch {

Component::~Component() = default;

Scene& Component::scene() const { return element_->scene(); }

void Component::onFrame(float) { no_frame_hook_ = true; }

void Component::onPhysicsStep(float) { no_physics_hook_ = true; }

void Component::schedule(const std::string& name, double first_delay_s, double period_s, std::function<void()> fn) {
    Scene& s = scene();
    // The delay counts from the scene's time at this call.
    s.scheduler().schedule(this, name, s.time(), first_delay_s, period_s, std::move(fn));
}

void Component::cancelScheduled(const std::string& name) { scene().scheduler().cancel(this, name); }

bool Component::isScheduled(const std::string& name) const { return scene().scheduler().isScheduled(this, name); }

TimedRoutine* Component::startRoutine(TimedRoutine routine) {
    // Hiding is what ends routines, so one started while hidden would have missed its end. Callers
    // must expect null here.
    if (!element_->activeInHierarchy() || element_->isBeingRemoved()) {
        Log::write("Routine not started: element " + element_->path() + " is not shown");
        return nullptr;
    }
    return scene().startRoutine(*this, std::move(routine));
}

void Component::stopAllRoutines() { scene().stopRoutines(*this); }

}  // namespace clutch
