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

/// Whether a static solid box at least `minWidth` across (its narrower horizontal side) and
/// `minHeight` tall lies on the line from `from` to `to` in `world`; bodies, triggers and
/// smaller solids are looked through. Allocates nothing.
bool largeStaticSolidOnLine(btCollisionWorld& world, Vec3 from, Vec3 to, float minWidth,
                            float minHeight);

}  // namespace curbside
