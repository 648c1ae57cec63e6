#pragma once
// Seedable random numbers, identical on every platform: the standard
// library's distributions differ between implementations, so we do our own.
#include <cstdint>

namespace clutch {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 0x5EEDull) { reseed(seed); }
    void reseed(std::uint64_t seed);

    // Uniform integer in [low, high_exclusive); returns low when the range is empty.
    std::int32_t range(std::int32_t low, std::int32_t high_exclusive);
    // Uniform float in [low, high], both ends included.
    float range(float low, float high);

    std::uint64_t nextU64();

private:
    std::uint64_t s_[4] = {};
};

// The seed of a second stream made from the game's seed, for what only
// shows (the arena's live match): its draws never move the game's own
// stream, so every outcome and every recorded run stays as it was.
std::uint64_t presentationSeed(std::uint64_t game_seed);

}  // namespace clutch
