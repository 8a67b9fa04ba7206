/*
 * Expands a 64-bit seed into four 32-bit words and steps them to draw numbers. Every draw goes
 * through next(), so the order of calls decides what each caller gets.
 */
#include "platform/base/Random.h"

namespace curbside {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint32_t rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::reseed(std::uint64_t seed) {
    // splitmix advances seed, and different inputs give different outputs, so a and b cannot both
    // be 0. An all-zero state would make next() return 0 forever.
    std::uint64_t a = splitmix(seed), b = splitmix(seed);
    s_[0] = std::uint32_t(a);
    s_[1] = std::uint32_t(a >> 32);
    s_[2] = std::uint32_t(b);
    s_[3] = std::uint32_t(b >> 32);
}

std::uint32_t Random::next() {
    std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
    std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uint32_t span = std::uint32_t(std::int64_t(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t r;
    // For a span of 10 the limit is 4294967290, so the last 5 values, which would favour low
    // results, are drawn again.
    do {
        r = next();
    } while (r >= limit);
    return int(std::int64_t(minInclusive) + r % span);
}

float Random::value() {
    return float(next() >> 8) * (1.0f / 16777216.0f);
}

float Random::range(float minInclusive, float maxInclusive) {
    float t = float(next() >> 8) * (1.0f / 16777215.0f);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace curbside
