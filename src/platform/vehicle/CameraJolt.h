#pragma once

#include "platform/base/Math.h"

namespace curbside {

/// The view's start at a hard hit: a small offset that swings to and fro along the push and
/// dies away within `kDuration` seconds, added to wherever the view stands. It is a function
/// of the time since the kick, so any frame rate sees the same swing, and it is exactly zero
/// once it has settled.
class CameraJolt {
  public:
    static constexpr float kDuration = 0.6f;  ///< seconds from the kick until it is still
    static constexpr float kFrequency = 8;    ///< swings per second

    /// A hit: the view's first swing goes `push` (metres) that way. A weaker kick while a
    /// stronger swing still rings is lost in it.
    void kick(Vec3 push);
    /// `dt` seconds pass (never backwards).
    void advance(float dt);
    /// Metres to add to the view's place now.
    Vec3 offset() const;
    bool settled() const { return age_ >= kDuration; }

  private:
    /// How much of the push is left at `age` seconds, 1 at the kick, 0 from kDuration on.
    static float envelope(float age);

    Vec3 push_;
    float age_ = kDuration;
};

}  // namespace curbside
