#include "platform/random_source.h"

namespace clutch {
namespace {
std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void RandomSource::reseed(std::uint64_t seed) {
    // splitmix64 advances seed through its reference, so the words differ and the state cannot be
    // all zero, where the generator would return only zeros.
    for (auto& word : s_) word = splitmix64(seed);
}

// xoshiro256**
std::uint64_t RandomSource::nextU64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

std::int32_t RandomSource::range(std::int32_t low, std::int32_t high_exclusive) {
    if (high_exclusive <= low) return low;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high_exclusive) - low);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t v;
    // For a span of 10, limit is UINT64_MAX - 5, so the top six raw values are drawn again instead
    // of favouring 0 to 5.
    do {
        v = nextU64();
    } while (v >= limit);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(low) + static_cast<std::int64_t>(v % span));
}

std::uint64_t presentationSeed(std::uint64_t game_seed) {
    // A fixed, odd offset, then one mix: seeds next to each other give
    // unrelated streams, and the two streams of one seed differ.
    std::uint64_t x = game_seed ^ 0xA11CE5EED0F100Dull;
    return splitmix64(x);
}

float RandomSource::range(float low, float high) {
    // 24 random bits over 2^24 steps, so both ends can come out.
    const std::uint32_t bits = static_cast<std::uint32_t>(nextU64() >> 40);
    const float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
    return low + (high - low) * t;
}

}  // namespace clutch
