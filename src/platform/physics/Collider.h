#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// A collision volume. A trigger reports entries and exits but does not push; a solid
/// collides. Colliders on child objects belong to the nearest body up the hierarchy.
class Collider : public Component {
  public:
    static void bind(Registry& registry);

    bool isTrigger = false;
    /// A static solid that only cameras meet (PhysicsWorld::sweepStatics): nothing collides
    /// with it and it reports nothing, so a car drives under or through it (a tree's leaves).
    /// Read when the collider is taken in; on a body's collider it has no effect.
    bool cameraOnly = false;

    // Tell the engine's physics world (see PhysicsTracking) that this collider starts or stops
    // taking part. A subclass that overrides these calls them.
    void onEnable() override;
    void onDisable() override;
};

/// A box volume: `size` in metres, `center` in the object's local space. Both scale with the
/// object. A negative size counts as its absolute value; a zero (or absurd) side is clamped to
/// a sliver (see docs/PHYSICS.md).
class BoxCollider : public Collider {
  public:
    static void bind(Registry& registry);

    Vec3 size = Vec3::one();
    Vec3 center;
};

}  // namespace curbside
