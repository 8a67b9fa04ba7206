#pragma once

#include "platform/Component.h"

namespace curbside {

/// A physics body: the physics world moves its object. Velocity in metres per second.
class Rigidbody : public Component {
  public:
    float mass = 1;  ///< kilograms
    Vec3 velocity;
    Vec3 angularVelocity;  ///< radians per second
    bool isKinematic = false;

    /// Stops the body where it is (teleports and repairs use it).
    void setAtRest() {
        velocity = {};
        angularVelocity = {};
        ++restRequests_;
    }
    /// Counts setAtRest calls, so the physics world can pick the change up.
    int restRequests() const { return restRequests_; }

  private:
    int restRequests_ = 0;
};

}  // namespace curbside
