/*
 * Places a chase camera from the target's heading and height, easing towards both, then aims it at
 * the target's position. The camera's own transform is the only memory between frames, so whatever
 * else moves it changes where the next step starts.
 */
#include "behaviours/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace curbside {

// Folds the difference into -180..180 so the turn takes the short way. From 350 to 10 the raw -340
// becomes 20, and t = 0.5 gives 360: the result is not wrapped back into 0..360.
float CameraFollow::lerpAngle(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return from + delta * t;
}

void CameraFollow::lateUpdate() {
    GameObject* followed = target.get();
    if (!followed) return;
    const Transform& goal = followed->transform();
    Transform& self = transform();
    float dt = engine().deltaTime();
    float wantedHeading = goal.eulerAngles().y;
    float wantedHeight = goal.position().y + height;
    // Damping times frame time is the share of the remaining gap closed now: 3 at 0.02 s closes 6
    // percent. The clamp stops a long frame from overshooting.
    float heading = lerpAngle(self.eulerAngles().y, wantedHeading, rotationDamping * dt);
    float currentHeight = self.position().y;
    currentHeight += (wantedHeight - currentHeight) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
    Quat turn = Quat::angleAxis(heading, Vec3::up());
    // The offset is purely horizontal; the smoothed height replaces y afterwards, so the distance
    // is measured along the ground.
    Vec3 at = goal.position() - (turn * Vec3{0, 0, 1}) * distance;
    at.y = currentHeight;
    self.setPosition(at);
    Vec3 look = goal.position() - at;
    // With distance 0 and equal heights the look vector is zero and gives no direction, so the old
    // rotation stays.
    if (look.length() > 0) self.setRotation(Quat::lookRotation(look));
}

void CameraFollow::bind(Registry& registry) {
    ClassBuilder<CameraFollow>(registry, "CameraFollow")
        .base<Component>()
        .field("target", &CameraFollow::target)
        .field("distance", &CameraFollow::distance)
        .field("height", &CameraFollow::height)
        .field("heightDamping", &CameraFollow::heightDamping)
        .field("rotationDamping", &CameraFollow::rotationDamping);
}

}  // namespace curbside
