#pragma once

#include "platform/base/Math.h"

namespace curbside {

/// Where to draw the parts of a moving body between physics steps. Physics moves a body at
/// 50 Hz, a frame falls between two steps, and the body is drawn at a pose blended between
/// them (Rigidbody::drawnPose). Its object and everything under it are drawn as if the body
/// stood at that pose: each keeps its place relative to the body. The scene's transforms are
/// left as they are: only drawing moves.
class DrawnPose {
  public:
    /// The world matrix to draw an object by, given its world matrix now (`objectWorld`), the
    /// body's world pose now and the body's drawn pose. Only the body's position and rotation
    /// are replaced, so a scaled object stays scaled.
    static Mat4 follow(const Mat4& objectWorld, Vec3 bodyPosition, Quat bodyRotation,
                       Vec3 drawnPosition, Quat drawnRotation);
};

}  // namespace curbside
