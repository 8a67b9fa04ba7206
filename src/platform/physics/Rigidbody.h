#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// A physics body: the physics world moves its object. Velocity in metres per second.
///
/// Its shape is made of the colliders on its object and on children that have no body of their
/// own. After each physics step the world writes the object's pose and `velocity` /
/// `angularVelocity`; before the next one it picks up what the game changed: a new pose, a new
/// velocity, mass or isKinematic, and setAtRest. A kinematic body follows its object's
/// transform and pushes dynamic bodies without being pushed. A mass of zero or less is an error
/// in content: it is logged once and the body is simulated as 1 kg.
class Rigidbody : public Component {
  public:
    static void bind(Registry& registry);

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

    /// A world pose of the body's object.
    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    /// Called by the physics world after each step with the object's pose then.
    void recordStepPose(Vec3 position, Quat rotation);
    /// Where to draw the object `fraction` (0 to 1, Engine::fixedStepFraction) of the way from
    /// the last step's pose towards the next: physics runs at 50 Hz, a screen at 60 Hz or
    /// more, so a frame falls between steps. It blends the last two steps' poses, one step
    /// behind, so that it never guesses ahead. An object moved since the last step (a
    /// teleport, a repair) is drawn where it is, and so is one set at rest before the step (a
    /// teleport in a fixed step, as the traffic recycles its cars): it does not sweep across
    /// the screen from where it was. Only drawing uses it.
    Pose drawnPose(float fraction) const;

    // Tell the engine's physics world (see PhysicsTracking) that this body starts or stops
    // taking part. A subclass that overrides these calls them.
    void onEnable() override;
    void onDisable() override;

  private:
    int restRequests_ = 0;
    int restsRecorded_ = 0;  ///< restRequests_ at the last recordStepPose
    Pose beforeLastStep_, afterLastStep_;
    bool hasStepPose_ = false;
};

}  // namespace curbside
