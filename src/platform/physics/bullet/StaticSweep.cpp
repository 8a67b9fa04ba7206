#include "platform/physics/bullet/StaticSweep.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/bullet/BulletConversions.h"

namespace curbside {

namespace {

/// Bullet's closest-hit sweep that meets static solids only.
struct ClosestStaticSolid : btCollisionWorld::ClosestConvexResultCallback {
    ClosestStaticSolid(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to) {}
    // Not the collision groups: a solid only cameras meet is in none (Collider::cameraOnly).
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // A kinematic body (a traffic car) has no mass either, so it counts as static to Bullet.
        return o->isStaticObject() && !o->isKinematicObject() && o->hasContactResponse();
    }
};

}  // namespace

float sweepStaticSolids(btCollisionWorld& world, Vec3 from, Vec3 to, float radius) {
    const btVector3 a = toBt(from), b = toBt(to);
    if ((b - a).length2() < 1e-12f) return 1;
    btSphereShape ball(std::max(radius, 0.01f));
    btTransform start(btQuaternion::getIdentity(), a), end(btQuaternion::getIdentity(), b);
    ClosestStaticSolid hit(a, b);
    world.convexSweepTest(&ball, start, end, hit);
    return hit.hasHit() ? std::clamp(float(hit.m_closestHitFraction), 0.0f, 1.0f) : 1.0f;
}

namespace {

/// Bullet's ray that stops at the first large static solid: bodies and triggers are looked
/// through, and so are solids too thin or too low to be large.
struct LargeSolidRay : btCollisionWorld::RayResultCallback {
    float minWidth = 0, minHeight = 0;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o->isStaticObject() && !o->isKinematicObject() && o->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool) override {
        const btCollisionShape* shape = hit.m_collisionObject->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            if (2 * std::min(half.x(), half.z()) < minWidth || 2 * half.y() < minHeight)
                return m_closestHitFraction;  // too small: look on
        }
        m_collisionObject = hit.m_collisionObject;
        m_closestHitFraction = 0;  // one is enough
        return 0;
    }
};

}  // namespace

bool largeStaticSolidOnLine(btCollisionWorld& world, Vec3 from, Vec3 to, float minWidth,
                            float minHeight) {
    LargeSolidRay ray;
    ray.minWidth = minWidth;
    ray.minHeight = minHeight;
    world.rayTest(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z), ray);
    return ray.hasHit();
}

}  // namespace curbside
