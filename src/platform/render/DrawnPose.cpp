/*
 * Carries a world matrix rigidly from one body pose to another.
 */
#include "platform/render/DrawnPose.h"

namespace curbside {

Mat4 DrawnPose::follow(const Mat4& objectWorld, Vec3 bodyPosition, Quat bodyRotation,
                       Vec3 drawnPosition, Quat drawnRotation) {
    Mat4 body = Mat4::trs(bodyPosition, bodyRotation, Vec3::one());
    Mat4 drawn = Mat4::trs(drawnPosition, drawnRotation, Vec3::one());
    // Unrotated, with the body at x 10 and drawn at 9.5, an object at 11 lands at 10.5.
    return drawn * (body.inverseRigid() * objectWorld);
}

}  // namespace curbside
