#pragma once

#include "platform/base/Math.h"
#include "platform/render/ViewFrustum.h"

namespace curbside {

class PhysicsWorld;
class Camera;

/// What a camera can see of a driving scene: the view of a window of a given shape out to a
/// given distance, and whether a large solid (a house, a wall) stands between the eye and a
/// point. Trunks, posts and low walls do not hide anything; bodies (cars) never do. The traffic
/// uses it to keep its cars from appearing or vanishing in sight, the benchmarks to count what
/// the player sees.
class CameraSight {
  public:
    /// The widest window the game is played in (21:9 and a little more); a view of this shape
    /// holds what any narrower window at the same height shows.
    static constexpr float kWidestAspect = 2.4f;
    /// The window the game is designed for.
    static constexpr float kDesignAspect = 16.0f / 9.0f;
    /// A solid hides what lies behind it when it is at least this wide and this tall (metres).
    static constexpr float kHidingWidth = 2.0f, kHidingHeight = 2.0f;

    /// Takes the camera's pose and lens as they are now, seen through a window of `aspect`
    /// (width over height, at least the designed 16:9: the game keeps the vertical view and
    /// widens), out to `farthest` metres.
    void look(const Camera& camera, float aspect, float farthest);
    /// Whether `look` has been given a camera.
    bool looking() const { return looking_; }
    Vec3 eye() const { return eye_; }
    /// Where the camera looks, flat on the ground (unit length; +z before any look).
    Vec3 heading() const { return heading_; }

    /// Whether a sphere may show: inside the view and no farther than its distance.
    bool inView(Vec3 centre, float radius) const;
    /// Whether a large solid of `world` lies on the line from the eye to `point`. False
    /// without a world.
    bool behindSolid(PhysicsWorld* world, Vec3 point) const;

  private:
    ViewFrustum frustum_{Mat4::identity()};
    Vec3 eye_;
    Vec3 heading_ = Vec3::forward();
    float farthest_ = 0;
    bool looking_ = false;
};

}  // namespace curbside
