/*
 * Takes a snapshot of a camera in look, which the two queries then test points and spheres
 * against. A camera that moves later is not noticed until look is called again; before the first
 * call both queries answer false.
 */
#include "platform/vehicle/CameraSight.h"

#include <algorithm>

#include "platform/core/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace curbside {

void CameraSight::look(const Camera& camera, float aspect, float farthest) {
    const Transform& t = camera.transform();
    eye_ = t.position();
    Vec3 f = t.forward();
    Vec3 flat{f.x, 0, f.z};
    // Looking straight up or down leaves almost no flat part to normalize, so +z stands in.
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
    // Adding the radius keeps a sphere that only partly reaches within the distance.
    return looking_ && distance(centre, eye_) <= farthest_ + radius &&
           frustum_.mayShow(centre, radius);
}

bool CameraSight::behindSolid(PhysicsWorld* world, Vec3 point) const {
    if (!world || !looking_) return false;
    return world->largeStaticOnLine(eye_, point, kHidingWidth, kHidingHeight);
}

}  // namespace curbside
