#pragma once
// A particle emitter's model, simulated in onFrame so the game (and tests)
// know what is alive without a renderer. Particles live in the emitter's
// local space. Randomness comes from the scene's RandomSource; without one
// every particle goes straight up at the middle speed and middle lifetime,
// which keeps headless runs exact.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace clutch {

struct Particle {
    Vec2 position{};
    Vec2 velocity{};
    float life_s = 0.0f;      // left to live
    float lifetime_s = 0.0f;  // at birth
};

class ParticleEffect : public CopyableComponent<ParticleEffect> {
public:
    // Settings, read as the effect runs. Nonsense (NaN, negative) is read as
    // the nearest sensible value rather than trusted.
    float duration_s = 1.0f;      // one emission cycle (at least 0.01 s)
    bool looping = false;         // start a new cycle, with its burst, when one ends
    float emission_rate = 10.0f;  // particles per second while emitting
    int burst_count = 0;          // particles at the start of each cycle
    // Scales every particle's lifetime (the emitter's "start lifetime").
    float start_lifetime_multiplier = 1.0f;
    float lifetime_min_s = 1.0f;
    float lifetime_max_s = 1.0f;
    float speed_min = 2.0f;       // world units per second
    float speed_max = 2.0f;
    float spread_deg = 60.0f;     // directions fan out this wide around straight up
    float gravity = 0.0f;         // world units/s^2 on y (negative pulls down)
    int max_particles = 200;      // births beyond this are skipped
    bool play_on_show = false;
    // How each particle is drawn: a sprite, this wide in world units.
    std::string sprite_set = "ui";
    int sprite_id = 4;
    float particle_size = 0.9f;

    // Starts a cycle from the beginning (a running one restarts).
    void play();
    // Stops emitting; live particles finish their lives unless cleared.
    void stop(bool clear_particles = false);
    // True while emitting. isAlive() also counts particles still flying.
    bool isPlaying() const { return emitting_; }
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    double cycleTime() const { return elapsed_s_; }

    int aliveCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    void onShown() override;
    void onFrame(float dt_s) override;

private:
    void emit(int count);
    double duration() const;

    bool emitting_ = false;
    double elapsed_s_ = 0.0;
    double pending_ = 0.0;  // fractional particles owed by the rate
    std::vector<Particle> particles_;
};

}  // namespace clutch
