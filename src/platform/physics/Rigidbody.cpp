/*
 * Keeps the object's poses after the last two physics steps and blends them for drawing.
 * recordStepPose shifts the newer pose to the older slot and stores the new one; drawnPose reads
 * both, compares the newer with the live transform and changes nothing. setAtRest reaches this
 * code only through its request counter.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Registry.h"

namespace curbside {

namespace {

/// The shorter-way blend of two rotations, renormalised: close enough to a spherical blend for
/// the small turn of one physics step.
Quat blend(Quat a, Quat b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation, so a negative dot flips b; otherwise
    // the blend would go the long way round.
    float s = dot < 0 ? -1.0f : 1.0f;
    Quat q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
           a.w + (s * b.w - a.w) * t};
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return n > 0 ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : b;
}

}  // namespace

void Rigidbody::recordStepPose(Vec3 position, Quat rotation) {
    bool jumped = restRequests_ != restsRecorded_;
    restsRecorded_ = restRequests_;
    // On the first record or after setAtRest both poses become equal, so blending gives that pose
    // at any fraction.
    beforeLastStep_ = hasStepPose_ && !jumped ? afterLastStep_ : Pose{position, rotation};
    afterLastStep_ = {position, rotation};
    hasStepPose_ = true;
}

Rigidbody::Pose Rigidbody::drawnPose(float fraction) const {
    const Transform& t = transform();
    Pose now{t.position(), t.rotation()};
    if (!hasStepPose_ || now.position != afterLastStep_.position ||
        !(now.rotation == afterLastStep_.rotation))
        return now;
    float f = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
    // With x at 2 and then 4, a fraction of 0.25 draws 2.5.
    return {lerp(beforeLastStep_.position, afterLastStep_.position, f),
            blend(beforeLastStep_.rotation, afterLastStep_.rotation, f)};
}

void Rigidbody::bind(Registry& registry) {
    ClassBuilder<Rigidbody>(registry, "Rigidbody")
        .base<Component>()
        .field("mass", &Rigidbody::mass)
        .field("velocity", &Rigidbody::velocity)
        .field("isKinematic", &Rigidbody::isKinematic);
}

}  // namespace curbside
