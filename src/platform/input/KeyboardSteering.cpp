#include "platform/input/KeyboardSteering.h"

#include <algorithm>
#include <cmath>

namespace curbside {

float KeyboardSteering::lockAt(float kmh) {
    float r = std::fabs(kmh) / kHalfLockSpeed;
    if (!(r >= 0)) r = 0;  // not a number
    return std::max(kMinLock, 1.0f / (1.0f + r * r));
}

void KeyboardSteering::setSpeed(float kmh) {
    kmh_ = std::isnan(kmh) ? 0.0f : kmh;
}

void KeyboardSteering::setStick(float x) {
    stick_ = std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f);
}

void KeyboardSteering::advance(int direction, float seconds) {
    direction_ = std::clamp(direction, -1, 1);
    if (!(seconds > 0)) return;
    float lock = lockAt(kmh_);
    float target = float(direction_) * lock;
    // Out from the centre toward the lock at the rise rate; everything else (back to the
    // centre, over to the other side, down to a lock the speed has made smaller) at the
    // faster return rate.
    bool outwards = target != 0 && std::fabs(target) > std::fabs(keys_) &&
                    (keys_ == 0 || (keys_ > 0) == (target > 0));
    float step = (outwards ? lock / kRiseTime : kReturnRate) * seconds;
    if (keys_ < target)
        keys_ = std::min(target, keys_ + step);
    else
        keys_ = std::max(target, keys_ - step);
}

}  // namespace curbside
