#pragma once

#include <cstdint>

namespace curbside {

/// The engine's seeded random generator (xoshiro128** seeded through splitmix64). The same
/// seed gives the same sequence on every machine and compiler.
class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    /// A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    /// A float in [0, 1).
    float value();
    std::uint32_t next();

  private:
    std::uint32_t s_[4] = {};
};

}  // namespace curbside
