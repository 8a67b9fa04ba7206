#pragma once

#include <array>
#include <vector>

#include "platform/base/Math.h"

namespace curbside {

class MeshBatch;

/// The dark strips sliding tyres leave on the road, as a ring of a fixed number of straight
/// segments: each wheel's strip grows segment by segment while it slides, and a new segment
/// takes the place of the oldest, so the ring never grows. A mark fades over the last
/// `fadeSeconds` of its `lifeSeconds`, and the oldest ones fade out before their place is
/// taken, so that none vanishes at once.
class SkidMarks {
  public:
    static constexpr int kWheels = 4;
    /// A segment grows to this length (metres) before the next one begins; sooner where the
    /// strip bends.
    static constexpr float kSegmentLength = 1.0f;
    /// A strip that turns more than this (radians) since its segment began starts a new one.
    static constexpr float kBend = 0.12f;
    /// A wheel whose contact jumps further than this in one step (a repair, a teleport) does
    /// not draw the jump.
    static constexpr float kJump = 2.0f;
    /// How dark a mark is at full strength (its alpha).
    static constexpr float kDarkness = 0.7f;
    /// Metres above the road the strips lie, over its paint.
    static constexpr float kLift = 0.02f;

    float lifeSeconds = 30;
    float fadeSeconds = 8;
    float width = 0.22f;  ///< metres across a strip

    /// Room for `segments` (allocates; the only call that does). Clears every mark.
    void setCapacity(int segments);
    int capacity() const { return int(segments_.size()); }
    /// Segments on the road now.
    int live() const { return live_; }

    /// Wheel `wheel` (0 to kWheels - 1) meets the road at `at`, the road's up being `up`,
    /// sliding with `strength` (0: a trace, 1: a full slide): its strip goes on to there.
    void slide(int wheel, Vec3 at, Vec3 up, float strength);
    /// The wheel grips again or leaves the road: its strip ends here.
    void lift(int wheel);
    /// `dt` seconds of game time pass.
    void age(float dt);
    /// Every mark goes.
    void clear();

    /// Copies the marks into `batch` (whose capacity is at least this one's), one copy per
    /// segment: a "plane" stretched along the segment, tinted by how dark the mark is now.
    void drawInto(MeshBatch& batch);

  private:
    struct Segment {
        Vec3 from, to, up;
        float strength = 0;
        float age = 0;
        bool live = false;
        bool moved = false;  ///< its ends changed since it was last drawn
    };
    struct Trail {
        int segment = -1;  ///< the segment the wheel is drawing, or -1
        Vec3 last;         ///< where the wheel was last
        bool has = false;  ///< `last` is set (the wheel slid in the step before)
    };
    /// A new segment from `from` to `to` in the oldest place; returns its index.
    int begin(Vec3 from, Vec3 to, Vec3 up, float strength);
    /// How dark segment `i` is now, 0 to kDarkness.
    float darkness(int i) const;

    std::vector<Segment> segments_;
    std::array<Trail, kWheels> trails_{};
    int next_ = 0;  ///< where the next segment goes: the oldest place
    int live_ = 0;
    bool dirty_ = false;  ///< something to draw changed since the last drawInto
};

}  // namespace curbside
