#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/PhysicsWorld.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/VehiclePhysics.h"

namespace curbside {

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
/// A wheel sliding this much (its skid: 1 full grip) counts as locked or spinning.
constexpr float kSlipLimit = 0.7f;
}  // namespace

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

float VehicleController::mass() const {
    const Rigidbody* body = getComponent<Rigidbody>();
    return body ? body->mass : 0;
}

void VehicleController::setMass(float kg) {
    if (Rigidbody* body = getComponent<Rigidbody>()) body->mass = kg;
}

void VehicleController::awake() {
    lastCreated = Ref<VehicleController>(this);
}

void VehicleController::start() {
    setUp();
}

bool VehicleController::setUp() {
    if (vehicle_) return true;
    if (setUpTried_) return false;
    setUpTried_ = true;
    auto* physics = dynamic_cast<VehiclePhysics*>(engine().physics());
    Rigidbody* chassis = getComponent<Rigidbody>();
    vehicle_ = physics && chassis ? physics->makeRaycastVehicle(*chassis) : nullptr;
    if (!vehicle_) {
        engine().log().error(
            "VehicleController on " + gameObject().name() +
            ": needs a Rigidbody with a collider and the physics world; the car will not drive");
        return false;
    }

    // Wheel places: named children, else the corners of the chassis box.
    Vec3 half{0.9f, 0.5f, 2.1f};
    Vec3 centre;
    if (const BoxCollider* box = getComponent<BoxCollider>()) {
        half = box->size * 0.5f;
        centre = box->center;
    }
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        bool front = i < 2;
        bool left = i % 2 == 0;
        Vec3 at{centre.x + (left ? -1.0f : 1.0f) * (half.x - wheelWidth * 0.5f),
                centre.y - half.y + 0.1f,
                centre.z + (front ? 1.0f : -1.0f) * (half.z - wheelRadius)};
        if (GameObject* w = gameObject().findChild(names[i])) {
            at = w->transform().localPosition() + Vec3{0, suspensionRestLength * 0.5f, 0};
            wheelVisuals_[std::size_t(i)] = Ref<GameObject>(w);
        }
        wheelMounts_[std::size_t(i)] = at;
        RaycastVehicle::Wheel wheel;
        wheel.mount = at;
        wheel.restLength = suspensionRestLength;
        wheel.radius = wheelRadius;
        wheel.front = front;
        wheel.stiffness = suspensionStiffness;
        wheel.compression = suspensionCompression;
        wheel.damping = suspensionDamping;
        wheel.maxTravelCm = 30;
        wheel.grip = front ? frontGrip : rearGrip;
        wheel.rollInfluence = rollInfluence;
        vehicle_->addWheel(wheel);
    }
    return true;
}

void VehicleController::onDestroy() {
    vehicle_.reset();  // takes the wheels out of the simulation
}

float VehicleController::torqueAt(float rpm) const {
    if (rpm >= maxRpm) return 0;  // the limiter
    float u = std::clamp(rpm / maxRpm, 0.0f, 1.0f);
    // Broad mid-range peak; 60% at idle, tailing off towards the limiter.
    return maxEngineTorque * (0.6f + 0.4f * std::sin(std::numbers::pi_v<float> * u));
}

void VehicleController::fixedUpdate() {
    if (vehicle_ && !vehicle_->attached()) {
        // The chassis left the simulation (its object was switched off, its body taken away)
        // and is back: the wheels are fitted again to the body it has now.
        vehicle_.reset();
        setUpTried_ = false;
    }
    if (!vehicle_ && !setUp()) return;
    if (repairRequested) repair();
    Vec3 v = vehicle_->velocity();
    float forwardSpeed = dot(v, vehicle_->forward());
    updateReadouts(v, forwardSpeed);
    applyDrive(v, forwardSpeed);
    updateSounds();
}

void VehicleController::update() {
    if (!vehicle_) return;
    constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
    for (int i = 0; i < 4; ++i) {
        GameObject* visual = wheelVisuals_[std::size_t(i)].get();
        if (!visual) continue;
        RaycastVehicle::WheelState w = vehicle_->wheel(i);
        // The wheel's centre hangs below its mount by the suspension's present length.
        visual->transform().setLocalPosition(wheelMounts_[std::size_t(i)] -
                                             Vec3{0, w.suspensionLength, 0});
        // The roll angle grows without end; the wheel looks the same every full turn.
        float roll = std::fmod(w.rotation, kTwoPi) * kDegrees;
        float steer = w.steering * kDegrees;
        visual->transform().setLocalRotation(Quat::angleAxis(steer, Vec3::up()) *
                                             Quat::angleAxis(roll, Vec3::right()));
    }
}

void VehicleController::updateReadouts(Vec3 v, float forwardSpeed) {
    speedKmh = std::sqrt(v.x * v.x + v.z * v.z) * 3.6f;
    // The wheels roll with the ground: their speed follows the car's along its heading.
    frontLeftWheelRpm = forwardSpeed / (kTwoPi * wheelRadius) * 60.0f;
    float ratio = reverseMode_         ? reverseRatio
                  : gearRatios.empty() ? 1.0f
                                       : gearRatios[std::size_t(gear)];
    engineRpm = std::max(idleRpm, std::fabs(frontLeftWheelRpm) * ratio * finalDrive);
    engineRpm = std::min(engineRpm, maxRpm);
    rpmNeedleAngle = std::clamp((engineRpm - idleRpm) / (maxRpm - idleRpm), 0.0f, 1.0f) * 180.0f;
    reversing = reverseMode_ || forwardSpeed < -0.3f;
    brakeLightIntensity = (brakeInput > 0.05f && !reverseMode_) ? 1.0f : 0.0f;
}

void VehicleController::applyDrive(Vec3 v, float forwardSpeed) {
    const float dt = Engine::kFixedStep;
    float gas = std::clamp(gasInput, 0.0f, 1.0f);
    float brake = std::clamp(brakeInput, 0.0f, 1.0f);
    float kmh = forwardSpeed * 3.6f;

    // Brake held at a standstill drives backwards; gas or a forward roll ends it.
    if (!reverseMode_ && brake > 0.1f && gas < 0.05f && kmh < 1.0f && kmh > -1.0f)
        reverseMode_ = true;
    if (reverseMode_ && (gas > 0.05f || kmh > 1.0f)) reverseMode_ = false;
    float throttle = reverseMode_ ? brake : gas;
    float braking = reverseMode_ ? gas : brake;

    // Automatic gearbox (forward gears only).
    shiftCooldown_ = std::max(0.0f, shiftCooldown_ - dt);
    if (!reverseMode_ && shiftCooldown_ <= 0 && !gearRatios.empty()) {
        int top = static_cast<int>(gearRatios.size()) - 1;
        if (engineRpm > upshiftRpm && gear < top && throttle > 0.1f) {
            ++gear;
            shiftCooldown_ = 0.4f;
            gearShiftFade_ = 1;
            playShiftSound();
        } else if (engineRpm < downshiftRpm && gear > 0) {
            --gear;
            shiftCooldown_ = 0.4f;
            gearShiftFade_ = 1;
            playShiftSound();
        }
    }
    if (reverseMode_) gear = 0;

    float ratio = reverseMode_         ? reverseRatio
                  : gearRatios.empty() ? 1.0f
                                       : gearRatios[std::size_t(gear)];
    float wheelForce = torqueAt(engineRpm) * ratio * finalDrive * 0.85f / wheelRadius * throttle;
    if (reverseMode_) wheelForce = -wheelForce * 0.5f;  // reverse is slow
    if (reverseMode_ && kmh < -25) wheelForce = 0;

    // Rear-wheel drive; ASR cuts the throttle while a driven wheel spins.
    float drive = wheelForce * 0.5f;
    bool rearSlipping =
        vehicle_->wheel(2).skid < kSlipLimit || vehicle_->wheel(3).skid < kSlipLimit;
    if (useASR && rearSlipping && throttle > 0) drive *= 0.3f;

    // Brakes; ABS eases off while a wheel slides.
    float brakeImpulse = braking * brakeForce * dt;
    bool anySliding = false;
    for (int i = 0; i < 4; ++i)
        anySliding = anySliding || vehicle_->wheel(i).skid < kSlipLimit;
    if (useABS && anySliding && braking > 0) brakeImpulse *= 0.45f;
    float hand = handbrakeInput > 0.5f ? handbrakeForce * dt : 0;

    float steer = std::clamp(steerInput, -1.0f, 1.0f);
    float speedFactor = 1.0f / (1.0f + std::fabs(kmh) / 70.0f);
    float angle = steer * maxSteerAngle * speedFactor * std::numbers::pi_v<float> / 180.0f;

    // Air drag against the direction of travel.
    vehicle_->applyForce(-v * (dragCoefficient * v.length()));

    for (int i = 0; i < 4; ++i) {
        bool front = i < 2;
        vehicle_->setGrip(i, front ? frontGrip : (hand > 0 ? handbrakeGrip : rearGrip));
        vehicle_->setEngineForce(i, front ? 0 : drive);
        vehicle_->setBrake(i, front ? brakeImpulse : brakeImpulse + hand);
        if (front) vehicle_->setSteering(i, angle);
    }
}

void VehicleController::updateSounds() {
    const float dt = Engine::kFixedStep;
    gearShiftFade_ = std::max(0.0f, gearShiftFade_ - dt * 3);
    crashFade_ = std::max(0.0f, crashFade_ - dt * 2);
    float rev = std::clamp((engineRpm - idleRpm) / (maxRpm - idleRpm), 0.0f, 1.0f);
    float gas = std::clamp(gasInput, 0.0f, 1.0f);
    engineSoundPitch = minEngineSoundPitch + (maxEngineSoundPitch - minEngineSoundPitch) * rev;
    engineSoundVolume =
        minEngineSoundVolume + (maxEngineSoundVolume - minEngineSoundVolume) * std::max(gas, rev);
    gearShiftSoundVolume = maxGearShiftSoundVolume * gearShiftFade_;
    crashSoundVolume = maxCrashSoundVolume * crashFade_;
    windSoundVolume = maxWindSoundVolume * std::clamp(speedKmh / 160.0f, 0.0f, 1.0f);
    // The tyres squeal under hard braking and whenever one slides (a drift, the handbrake, a
    // spin on pulling away): grip below 90% starts it, below 40% it is full.
    float grip = 1;
    for (int i = 0; i < 4; ++i)
        grip = std::min(grip, vehicle_->wheel(i).skid);
    float slide = std::clamp((0.9f - grip) / 0.5f, 0.0f, 1.0f);
    brakeSoundVolume = maxBrakeSoundVolume * std::max(std::clamp(brakeInput, 0.0f, 1.0f), slide) *
                       std::clamp(speedKmh / 40.0f, 0.0f, 1.0f);
    if (effectsOff)
        engineSoundVolume = gearShiftSoundVolume = crashSoundVolume = windSoundVolume =
            brakeSoundVolume = 0;
    if (AudioSource* s = engineSound.get()) {
        s->volume = engineSoundVolume;
        s->pitch = engineSoundPitch;
    }
    if (AudioSource* s = gearShiftSound.get()) s->volume = gearShiftSoundVolume;
    if (AudioSource* s = crashSound.get()) s->volume = crashSoundVolume;
    if (AudioSource* s = windSound.get()) s->volume = windSoundVolume;
    if (AudioSource* s = brakeSound.get()) s->volume = brakeSoundVolume;
}

void VehicleController::playShiftSound() {
    if (AudioSource* s = gearShiftSound.get(); s && !effectsOff) s->playOneShot(s->clip);
}

void VehicleController::onCollisionEnter(const Collision& collision) {
    float impact = collision.relativeVelocity.length();
    damage += impact;
    crashFade_ = std::max(crashFade_, std::clamp(impact / 15.0f, 0.0f, 1.0f));
    if (AudioSource* s = crashSound.get(); s && !effectsOff && impact > 2) {
        // Heard at the impact's strength from its first moment, not from the next step.
        s->volume = crashSoundVolume = maxCrashSoundVolume * crashFade_;
        s->playOneShot(s->clip);
    }
}

void VehicleController::repair() {
    repairRequested = false;
    damage = 0;
    Transform& t = transform();
    Vec3 forward = t.forward();
    forward.y = 0;
    if (forward.length() == 0) forward = Vec3::forward();
    t.setRotation(Quat::lookRotation(normalized(forward)));
    t.setPosition(t.position() + Vec3{0, 0.5f, 0});
    if (Rigidbody* body = getComponent<Rigidbody>()) body->setAtRest();
    reverseMode_ = false;
    gear = 0;
}

void VehicleController::bind(Registry& registry) {
    using V = VehicleController;
    ClassBuilder<V>(registry, "VehicleController")
        .base<Component>()
        .instance([] { return V::lastCreated.get(); })
        .staticField("lastCreated", &V::lastCreated)
        .field("gasInput", &V::gasInput)
        .field("brakeInput", &V::brakeInput)
        .field("handbrakeInput", &V::handbrakeInput)
        .field("steerInput", &V::steerInput)
        .field("useABS", &V::useABS)
        .field("useASR", &V::useASR)
        .field("effectsOff", &V::effectsOff)
        .field("minEngineSoundPitch", &V::minEngineSoundPitch)
        .field("maxEngineSoundPitch", &V::maxEngineSoundPitch)
        .field("minEngineSoundVolume", &V::minEngineSoundVolume)
        .field("maxEngineSoundVolume", &V::maxEngineSoundVolume)
        .field("maxGearShiftSoundVolume", &V::maxGearShiftSoundVolume)
        .field("maxCrashSoundVolume", &V::maxCrashSoundVolume)
        .field("maxWindSoundVolume", &V::maxWindSoundVolume)
        .field("maxBrakeSoundVolume", &V::maxBrakeSoundVolume)
        .field("engineSound", &V::engineSound)
        .field("gearShiftSound", &V::gearShiftSound)
        .field("crashSound", &V::crashSound)
        .field("windSound", &V::windSound)
        .field("brakeSound", &V::brakeSound)
        .field("repairRequested", &V::repairRequested)
        .field("speedKmh", &V::speedKmh)
        .field("frontLeftWheelRpm", &V::frontLeftWheelRpm)
        .field("gear", &V::gear)
        .field("rpmNeedleAngle", &V::rpmNeedleAngle)
        .field("brakeLightIntensity", &V::brakeLightIntensity)
        .field("reversing", &V::reversing)
        .field("touchControlEnabled", &V::touchControlEnabled)
        .field("engineRpm", &V::engineRpm)
        .field("damage", &V::damage)
        .field("engineSoundVolume", &V::engineSoundVolume)
        .field("engineSoundPitch", &V::engineSoundPitch)
        .field("windSoundVolume", &V::windSoundVolume)
        .field("brakeSoundVolume", &V::brakeSoundVolume)
        .field("crashSoundVolume", &V::crashSoundVolume)
        .field("gearShiftSoundVolume", &V::gearShiftSoundVolume)
        .field("maxEngineTorque", &V::maxEngineTorque)
        .field("idleRpm", &V::idleRpm)
        .field("maxRpm", &V::maxRpm)
        .field("gearRatios", &V::gearRatios)
        .field("reverseRatio", &V::reverseRatio)
        .field("finalDrive", &V::finalDrive)
        .field("upshiftRpm", &V::upshiftRpm)
        .field("downshiftRpm", &V::downshiftRpm)
        .field("brakeForce", &V::brakeForce)
        .field("handbrakeForce", &V::handbrakeForce)
        .field("maxSteerAngle", &V::maxSteerAngle)
        .field("wheelRadius", &V::wheelRadius)
        .field("wheelWidth", &V::wheelWidth)
        .field("suspensionRestLength", &V::suspensionRestLength)
        .field("suspensionStiffness", &V::suspensionStiffness)
        .field("suspensionDamping", &V::suspensionDamping)
        .field("suspensionCompression", &V::suspensionCompression)
        .field("frontGrip", &V::frontGrip)
        .field("rearGrip", &V::rearGrip)
        .field("handbrakeGrip", &V::handbrakeGrip)
        .field("dragCoefficient", &V::dragCoefficient)
        .field("rollInfluence", &V::rollInfluence)
        .property<float>(
            "mass", [](V& v) { return v.mass(); }, [](V& v, float kg) { v.setMass(kg); })
        .method("Repair", &V::Repair);
}

}  // namespace curbside
