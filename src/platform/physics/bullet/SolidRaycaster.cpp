/*
 * Casts one ray through the world and gives the vehicle code the nearest solid body. Filtering
 * happens before an object is tested, so a rejected one cannot shorten the ray. The result is
 * written only on a hit; with a null return it keeps its earlier contents.
 */
#include "platform/physics/bullet/SolidRaycaster.h"

#include <btBulletDynamicsCommon.h>

namespace curbside {

namespace {

/// Bullet's closest-hit ray that passes over triggers and one object.
struct ClosestSolid : btCollisionWorld::ClosestRayResultCallback {
    ClosestSolid(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
        : ClosestRayResultCallback(from, to), skip(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // A null skip equals no object, so then only the contact response decides.
        return o != skip && o->hasContactResponse();
    }
    const btCollisionObject* skip;
};

}  // namespace

SolidRaycaster::SolidRaycaster(btCollisionWorld& world, const btCollisionObject* skip)
    : world_(world), skip_(skip) {}

void* SolidRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
    ClosestSolid ray(from, to, skip_);
    world_.rayTest(from, to, ray);
    if (!ray.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(ray.m_collisionObject);
    // Only the closest hit counts: if it is not a rigid body, one farther along is not looked for.
    if (!body) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld;
    result.m_hitNormalInWorld.normalize();
    result.m_distFraction = ray.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
}

}  // namespace curbside
