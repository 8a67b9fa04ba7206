#include "platform/vehicle/CameraSight.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "platform/render/Camera.h"

namespace curbside {

namespace {

/// Bullet's ray that stops at the first large static solid: bodies and triggers are looked
/// through, and so are solids too thin or too low to hide a car.
struct LargeSolidRay : btCollisionWorld::RayResultCallback {
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o->isStaticObject() && !o->isKinematicObject() && o->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool) override {
        const btCollisionShape* shape = hit.m_collisionObject->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            if (2 * std::min(half.x(), half.z()) < CameraSight::kHidingWidth ||
                2 * half.y() < CameraSight::kHidingHeight)
                return m_closestHitFraction;  // too small: look on
        }
        m_collisionObject = hit.m_collisionObject;
        m_closestHitFraction = 0;  // one is enough
        return 0;
    }
};

}  // namespace

void CameraSight::look(const Camera& camera, float aspect, float farthest) {
    const Transform& t = camera.transform();
    eye_ = t.position();
    Vec3 f = t.forward();
    Vec3 flat{f.x, 0, f.z};
    heading_ = flat.length() > 1e-4f ? normalized(flat) : Vec3::forward();
    farthest_ = farthest;
    Mat4 viewProjection =
        Mat4::perspective(camera.fieldOfView, std::max(aspect, kDesignAspect), camera.nearClip,
                          std::max(farthest, camera.nearClip * 2)) *
        Mat4::view(eye_, t.rotation());
    frustum_ = ViewFrustum(viewProjection);
    looking_ = true;
}

bool CameraSight::inView(Vec3 centre, float radius) const {
    return looking_ && distance(centre, eye_) <= farthest_ + radius &&
           frustum_.mayShow(centre, radius);
}

bool CameraSight::behindSolid(BulletPhysicsWorld* world, Vec3 point) const {
    if (!world || !looking_) return false;
    btVector3 from(eye_.x, eye_.y, eye_.z), to(point.x, point.y, point.z);
    LargeSolidRay ray;
    world->dynamicsWorld().rayTest(from, to, ray);
    return ray.hasHit();
}

}  // namespace curbside
