/*
 * Simulates an emitter frame by frame: live particles move and expire, then the time that passed
 * is turned into births. play() restarts the cycle and fires its burst without removing live
 * particles, and onFrame() adds the steady rate and any further bursts. Both create particles
 * through emit(), which enforces the limit on how many live at once.
 */
#include "platform/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/random_source.h"
#include "platform/scene.h"

namespace clutch {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// A hitch with a tiny looping cycle must not spin here for ever.
constexpr int kMaxCyclesPerFrame = 100;

// Replaces NaN and infinity only; callers clamp negative values themselves where those make no
// sense.
float sane(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Picks in [lo, hi] with the random source, or the middle without one.
float pick(RandomSource* random, float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    return random ? random->range(lo, hi) : 0.5f * (lo + hi);
}
}  // namespace

double ParticleEffect::duration() const { return std::max(0.01, static_cast<double>(sane(duration_s, 1.0f))); }

void ParticleEffect::play() {
    emitting_ = true;
    elapsed_s_ = 0.0;
    pending_ = 0.0;
    emit(burst_count);
}

void ParticleEffect::stop(bool clear_particles) {
    emitting_ = false;
    pending_ = 0.0;
    if (clear_particles) particles_.clear();
}

void ParticleEffect::onShown() {
    if (play_on_show) play();
}

void ParticleEffect::emit(int count) {
    const int room = std::max(0, max_particles) - aliveCount();
    // With max_particles at 200 and 195 alive, a request for 10 makes 5. The rest are dropped, not
    // owed.
    count = std::min(count, room);
    if (count <= 0) return;
    RandomSource* random = scene().services().random;
    const float life_lo = std::max(0.0f, sane(lifetime_min_s, 1.0f)), life_hi = std::max(0.0f, sane(lifetime_max_s, 1.0f));
    const float speed_lo = sane(speed_min, 0.0f), speed_hi = sane(speed_max, 0.0f);
    const float half_spread = 0.5f * std::fabs(sane(spread_deg, 0.0f));
    for (int i = 0; i < count; ++i) {
        // Angle from straight up; without randomness every particle rises.
        const float angle = (random ? random->range(-half_spread, half_spread) : 0.0f) * kDegToRad;
        const float speed = pick(random, speed_lo, speed_hi);
        const float life = pick(random, life_lo, life_hi) * std::max(0.0f, sane(start_lifetime_multiplier, 1.0f));
        // Angle 0 gives (0, speed), straight up, and a positive angle leans left.
        particles_.push_back({{0.0f, 0.0f}, {-std::sin(angle) * speed, std::cos(angle) * speed}, life, life});
    }
}

void ParticleEffect::onFrame(float dt_s) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt_s > 0.0f)) return;
    // Existing particles move first, so newborns start at the emitter.
    const float g = sane(gravity, 0.0f);
    for (Particle& p : particles_) {
        p.life_s -= dt_s;
        p.velocity.y += g * dt_s;
        p.position.x += p.velocity.x * dt_s;
        p.position.y += p.velocity.y * dt_s;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.life_s <= 0.0f; }),
                     particles_.end());

    const double rate = std::max(0.0f, sane(emission_rate, 0.0f));
    const double cycle = duration();
    double left = dt_s;
    for (int cycles = 0; emitting_ && left > 0.0 && cycles < kMaxCyclesPerFrame;) {
        // Only the time of this frame inside the cycle emits.
        const double chunk = std::max(0.0, std::min(left, cycle - elapsed_s_));
        pending_ += rate * chunk;
        // Whole particles are born now and the fraction carries over: at 10 per second, a 0.25 s
        // frame owes 2.5, so 2 appear and 0.5 waits.
        const double whole = std::floor(pending_);
        pending_ -= whole;
        // The cap keeps the cast within int; emit() then cuts the count to the room left.
        emit(static_cast<int>(std::min(whole, 1e6)));
        elapsed_s_ += chunk;
        left -= chunk;
        // The small tolerance lets a cycle end despite rounding in the summed time.
        if (elapsed_s_ >= cycle - 1e-9) {
            // A 0.01 s looping cycle in a 2 s frame would need 200 turns; the loop stops after 100
            // and drops the remaining time.
            ++cycles;
            if (looping) {
                elapsed_s_ = 0.0;
                emit(burst_count);
            } else {
                emitting_ = false;
            }
        }
    }
}

}  // namespace clutch
