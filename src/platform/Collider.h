#pragma once

#include "platform/Component.h"

namespace curbside {

/// A collision volume. A trigger reports entries and exits but does not push; a solid
/// collides. Colliders on child objects belong to the nearest body up the hierarchy.
class Collider : public Component {
  public:
    bool isTrigger = false;
};

/// A box volume: `size` in metres, `center` in the object's local space.
class BoxCollider : public Collider {
  public:
    Vec3 size = Vec3::one();
    Vec3 center;
};

}  // namespace curbside
