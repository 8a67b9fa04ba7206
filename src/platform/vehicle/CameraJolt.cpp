/*
 * Keeps a push and its age, and works out the offset from these alone: a sine swing under a
 * squared fade.
 */
#include "platform/vehicle/CameraJolt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace curbside {

float CameraJolt::envelope(float age) {
    if (age >= kDuration) return 0;
    float left = 1 - std::max(age, 0.0f) / kDuration;
    return left * left;
}

void CameraJolt::kick(Vec3 push) {
    // The fade is compared, not the momentary swing: 0.3 s in, a 0.2 m push still counts as 0.05
    // m.
    if (push.length() < push_.length() * envelope(age_)) return;
    push_ = push;
    age_ = 0;
}

void CameraJolt::advance(float dt) {
    if (dt > 0) age_ = std::min(age_ + dt, kDuration);
}

Vec3 CameraJolt::offset() const {
    if (settled()) return {};
    float swing = std::sin(2 * std::numbers::pi_v<float> * kFrequency * age_);
    return push_ * (envelope(age_) * swing);
}

}  // namespace curbside
