#pragma once

// Between our maths and Bullet's. Bullet takes positions and quaternions component for component,
// (x, y, z) and (x, y, z, w), as our maths writes them: values pass through unchanged, bit for bit.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/base/Math.h"

namespace curbside {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}

inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

/// A pose: where a frame's origin is and how it is turned.
inline btTransform toBt(Vec3 position, Quat rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

inline Quat fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

}  // namespace curbside
