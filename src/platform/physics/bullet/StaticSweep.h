#pragma once

#include "platform/base/Math.h"

class btCollisionWorld;

namespace curbside {

/// The share (0 to 1) of the way from `from` to `to` that a ball of `radius` metres covers in
/// `world` before it touches a static solid; 1 when nothing static and solid is in the way.
/// Bodies (kinematic ones too) and objects without contact response (triggers) are looked
/// through; a ball that starts inside a static solid gets 0. Allocates nothing: it is asked
/// every frame.
float sweepStaticSolids(btCollisionWorld& world, Vec3 from, Vec3 to, float radius);

}  // namespace curbside
