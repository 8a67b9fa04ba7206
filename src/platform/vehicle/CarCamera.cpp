#include "platform/vehicle/CarCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/PhysicsWorld.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

namespace {

constexpr float kDegrees = 57.2957795f;
/// How fast the speed's pull-back follows the speed, per second (as `damping`): slow enough
/// that a bump or a gear change does not breathe in the picture.
constexpr float kPullFollow = 1.5f;
/// Above this the car counts as moving backwards for the look back (km/h).
constexpr float kReverseKmh = 1.5f;

/// The share of a gap a follower closes in `dt` seconds at `rate` per second: 1 - e^(-rate dt),
/// so that a 30 Hz and a 144 Hz screen follow alike.
float closing(float rate, float dt) {
    return 1.0f - std::exp(-std::max(rate, 0.0f) * std::max(dt, 0.0f));
}

/// `to` - `from` in degrees, the short way round (-180 to 180).
float turn(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d >= 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

Vec3 headingDir(float yawDegrees) {
    float r = yawDegrees / kDegrees;
    return {std::sin(r), 0, std::cos(r)};
}

}  // namespace

void CarCamera::findCar(GameObject& car) {
    if (followed_.get() == &car) return;
    followed_ = Ref<GameObject>(&car);
    body_ = Ref<Rigidbody>(car.getComponent<Rigidbody>());
    vehicle_ = Ref<VehicleController>(car.getComponent<VehicleController>());
    placed_ = false;
    lookingBack_ = false;
}

void CarCamera::lateUpdate() {
    GameObject* car = target.get();
    if (!car) {
        car = engine().findWithTag("Player");
        if (!car) return;
        target = Ref<GameObject>(car);
    }
    findCar(*car);
    // The car where the renderer draws it: a body blends its last two physics steps.
    Vec3 carPos = car->transform().position();
    Quat carRot = car->transform().rotation();
    const Rigidbody* body = body_.get();
    if (body && body->isActiveAndEnabled()) {
        Rigidbody::Pose drawn = body->drawnPose(engine().fixedStepFraction());
        carPos = drawn.position;
        carRot = drawn.rotation;
    }
    Transform& self = transform();
    CameraManager* manager = getComponent<CameraManager>();
    int mode = manager ? manager->mode : 0;
    // Headings only: the views do not roll or pitch with the car.
    Vec3 forward = carRot * Vec3::forward();
    forward.y = 0;
    forward = normalized(forward);
    if (forward.length() == 0) forward = headingDir(yaw_);
    switch (mode) {
        case 1: {  // bonnet: just above the front of the car, looking ahead
            placed_ = false;
            self.setPosition(carPos + forward * 0.8f + Vec3::up() * 1.3f);
            self.setRotation(Quat::lookRotation(forward));
            break;
        }
        case 2: {  // top: high above, looking down, the car's heading up the screen
            placed_ = false;
            self.setPosition(carPos + Vec3::up() * 20.0f);
            self.setRotation(Quat::lookRotation(-Vec3::up(), forward));
            break;
        }
        default:
            chase(carPos, std::atan2(forward.x, forward.z) * kDegrees, engine().deltaTime());
            break;
    }
    // A hit's start, apart from the view itself: each view above stands anew every frame.
    jolt_.advance(engine().deltaTime());
    if (!jolt_.settled()) self.setPosition(self.position() + jolt_.offset());
}

void CarCamera::chase(Vec3 carPos, float carYaw, float dt) {
    const VehicleController* vehicle = vehicle_.get();
    if (!lookBackWhenReversing || !vehicle || !vehicle->reversing)
        lookingBack_ = false;
    else if (vehicle->speedKmh > kReverseKmh)
        lookingBack_ = true;  // kept while the car stands in reverse, until it drives forwards
    const float wantedYaw = lookingBack_ ? carYaw + 180 : carYaw;

    float kmh = vehicle ? vehicle->speedKmh : 0;
    if (const Rigidbody* body = body_.get()) {
        Vec3 v = body->velocity;
        kmh = std::sqrt(v.x * v.x + v.z * v.z) * 3.6f;
    }
    const float speedShare =
        pullBackSpeedKmh > 0 ? std::clamp(kmh / pullBackSpeedKmh, 0.0f, 1.0f) : 0.0f;

    if (!placed_) {  // a new car, a view coming back, the first frame: stand there at once
        placed_ = true;
        yaw_ = wantedYaw;
        pull_ = speedShare;
        reach_ = 1;
    } else {
        yaw_ += turn(yaw_, wantedYaw) * closing(damping, dt);
        yaw_ = turn(0, yaw_);
        pull_ += (speedShare - pull_) * closing(kPullFollow, dt);
    }
    const float out = distance * (1 + std::clamp(speedPullBack, 0.0f, 0.5f) * pull_);
    const Vec3 look = carPos + Vec3::up() * lookHeight;
    const Vec3 wanted = carPos - headingDir(yaw_) * out + Vec3::up() * height;

    // In at once when scenery comes in the way; out smoothly once it has gone.
    const float clear = clearShare(look, wanted);
    if (clear <= reach_)
        reach_ = clear;
    else
        reach_ += (clear - reach_) * closing(kEaseOut, dt);

    Transform& self = transform();
    self.setPosition(look + (wanted - look) * reach_);
    self.setRotation(Quat::lookRotation(look - wanted));
}

float CarCamera::clearShare(Vec3 from, Vec3 wanted) {
    PhysicsWorld* physics = engine().physics();
    return physics ? physics->sweepStatics(from, wanted, kClearance) : 1.0f;
}

void CarCamera::bind(Registry& registry) {
    ClassBuilder<CarCamera>(registry, "CarCamera")
        .base<Component>()
        .field("target", &CarCamera::target)
        .field("distance", &CarCamera::distance)
        .field("height", &CarCamera::height)
        .field("damping", &CarCamera::damping)
        .field("lookHeight", &CarCamera::lookHeight)
        .field("speedPullBack", &CarCamera::speedPullBack)
        .field("pullBackSpeedKmh", &CarCamera::pullBackSpeedKmh)
        .field("lookBackWhenReversing", &CarCamera::lookBackWhenReversing);
}

void CameraManager::bind(Registry& registry) {
    ClassBuilder<CameraManager>(registry, "CameraManager")
        .base<Component>()
        .field("mode", &CameraManager::mode)
        .method("ChangeCamera", &CameraManager::ChangeCamera);
}

}  // namespace curbside
