#pragma once

#include "platform/core/Component.h"
#include "platform/vehicle/CameraJolt.h"

namespace curbside {

class Rigidbody;
class VehicleController;

/// The driving camera on the main camera (tag "MainCamera"): follows the player's car in the
/// view its CameraManager chooses. Switched off (enabled false) it leaves the camera alone.
///
/// Every view follows the car where the renderer draws it (its body's pose blended between
/// physics steps), so the car does not shake in the picture at any frame rate.
///
/// The chase view sits on a circle round the car: `distance` behind it along a heading that
/// turns smoothly after the car's, `height` above it, looking at a point `lookHeight` above the
/// car. It keeps up with the car's speed exactly (no lag that grows with speed); speed only
/// pulls it back by up to `speedPullBack` of its distance at `pullBackSpeedKmh`, so it is never
/// further than 1.5 times its distance from the car. When a static solid (a house, a trunk, a
/// wall) stands between the car and that place, the camera comes in along the line to the car
/// at once, in front of it, and goes back out smoothly once the way is clear. With
/// `lookBackWhenReversing`, a car reversing under its VehicleController turns the view round to
/// look the way it moves, and back when it drives forwards again.
class CarCamera : public Component {
  public:
    static void bind(Registry& registry);

    Ref<GameObject> target;  ///< the car; the first object tagged "Player" when none is set
    float distance = 6;      ///< metres behind the car in the chase view
    float height = 2.5f;     ///< metres above the car in the chase view
    /// How fast the chase view turns after the car's heading, per second: each second leaves
    /// e^-damping of the angle (5: under 1% after a second), at any frame rate.
    float damping = 5;
    float lookHeight = 1;  ///< metres above the car's origin that the chase view looks at
    /// The share of `distance` that speed adds at `pullBackSpeedKmh` and beyond (0 to 0.5).
    float speedPullBack = 0.15f;
    float pullBackSpeedKmh = 150;
    /// The chase view looks the way the car moves while it reverses (the Parking lot's view).
    bool lookBackWhenReversing = false;
    /// Metres of clearance kept from scenery (the ball swept from the car to the camera).
    static constexpr float kClearance = 0.3f;
    /// How fast the view goes back out once the way is clear, per second (as `damping`).
    static constexpr float kEaseOut = 3;

    void lateUpdate() override;

    /// A hard hit: the view starts by `push` (metres) and settles within a fraction of a
    /// second (CameraJolt), on top of whatever view it is in.
    void jolt(Vec3 push) { jolt_.kick(push); }
    /// Where the hit's start puts the view now, relative to where it would stand.
    Vec3 joltOffset() const { return jolt_.offset(); }

  private:
    /// Places the chase view for the car drawn at `carPos` heading `carYaw` (degrees about +y).
    void chase(Vec3 carPos, float carYaw, float dt);
    /// The share of the way from the car's looked-at point to `wanted` that is clear of static
    /// solids (1 without a physics world).
    float clearShare(Vec3 from, Vec3 wanted);
    void findCar(GameObject& car);

    Ref<GameObject> followed_;        ///< the car the parts below belong to
    Ref<Rigidbody> body_;             ///< its body, for the drawn pose
    Ref<VehicleController> vehicle_;  ///< its controller, for reversing
    bool placed_ = false;             ///< the chase view has stood somewhere since it began
    bool lookingBack_ = false;        ///< turned round for a reversing car
    float yaw_ = 0;                   ///< the chase view's heading, degrees about +y
    float pull_ = 0;                  ///< the share of speedPullBack in use, 0 to 1
    float reach_ = 1;                 ///< the share of the way out the view stands, 0 to 1
    CameraJolt jolt_;                 ///< a hit's start, added last
};

/// Chooses the view of the CarCamera on the same object: 0 chase, 1 bonnet, 2 top.
class CameraManager : public Component {
  public:
    static void bind(Registry& registry);

    static constexpr int kModes = 3;
    int mode = 0;  ///< the current camera mode, 0 for the first

    /// Moves to the next view, back to the chase view after the last.
    void ChangeCamera() { mode = (mode + 1) % kModes; }
};

}  // namespace curbside
