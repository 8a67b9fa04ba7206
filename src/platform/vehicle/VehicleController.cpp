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

// Both are defined where the Bullet headers are included, because destroying the vehicle needs its
// complete type.
VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

// The mass lives in the Rigidbody; without one it reads as 0 and setMass has no effect.
float VehicleController::mass() const {
    const Rigidbody* body = getComponent<Rigidbody>();
    return body ? body->mass : 0;
}

void VehicleController::setMass(float kg) {
    if (Rigidbody* body = getComponent<Rigidbody>()) body->mass = kg;
}

void VehicleController::awake() {
    // With several cars, the last one to wake is the one that lastCreated names.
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
    showReverseLight(reverseMode_);  // the lamps' own material is made here, not while driving
    return true;
}

void VehicleController::onDestroy() {
    vehicle_.reset();  // takes the wheels out of the simulation
}

// Half a sine wave on top of a constant 60%. With maxRpm 6000, 1500 rpm gives about 88% of the
// torque, 3000 rpm all of it, and 6000 none.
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
    showReverseLight(reverseMode_);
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
    shaftRpm_ = std::max(idleRpm, std::fabs(frontLeftWheelRpm) * ratio * finalDrive);
    shaftRpm_ = std::min(shaftRpm_, maxRpm);
    // The converter lets the engine rev ahead of slow wheels: with the pedal down it pulls away
    // at up to launchRpm (never past the gearbox's upshift, where the torque curve still pulls).
    float pedal = std::clamp(reverseMode_ ? brakeInput : gasInput, 0.0f, 1.0f);
    float launch = std::min(launchRpm, upshiftRpm);
    engineRpm = std::max(shaftRpm_, idleRpm + std::max(0.0f, launch - idleRpm) * pedal);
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
    bool pulling = throttle > 0.1f;

    // Automatic gearbox (forward gears only), on the revs the wheels turn its shaft at. Pulling,
    // it shifts up at upshiftRpm and down at downshiftRpm. Let off, it shifts up while the next
    // gear keeps the engine above downshiftRpm, then holds its gear down to coastDownshiftRpm:
    // the engine brakes evenly as the car slows instead of stepping down through every gear.
    shiftCooldown_ = std::max(0.0f, shiftCooldown_ - dt);
    if (!reverseMode_ && shiftCooldown_ <= 0 && !gearRatios.empty()) {
        int top = static_cast<int>(gearRatios.size()) - 1;
        float downAt = pulling ? downshiftRpm : coastDownshiftRpm;
        bool liftUp =
            !pulling && braking < 0.05f && gear < top &&
            shaftRpm_ * gearRatios[std::size_t(gear + 1)] / gearRatios[std::size_t(gear)] >
                downshiftRpm;
        if ((shaftRpm_ > upshiftRpm && gear < top && pulling) || liftUp) {
            ++gear;
            shiftCooldown_ = 0.4f;
            gearShiftFade_ = 1;
            playShiftSound();
        } else if (shaftRpm_ < downAt && gear > 0) {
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
    if (reverseMode_) {
        // Reverse is slow, and it pulls less over the last 4 km/h below its top speed.
        float room = std::clamp((maxReverseSpeed + kmh) / 4.0f, 0.0f, 1.0f);
        wheelForce = -wheelForce * 0.5f * room;
    }

    // What holds the car back. The tyres roll against a share of its weight on every wheel.
    // Off both pedals the engine brakes through the driven wheels (under the brake pedal it
    // would only tip the balance to the rear), in proportion to its revs (engineBrakeTorque at
    // the limiter). The gearbox's converter slips in the low gears: the engine brakes through
    // them no harder than through the top gear, so a coasting car slows less as it gets
    // slower, and the clutch lets go below walking pace. Both act as a light brake on the
    // wheels, which never pushes the car backwards and holds it at rest on the flat.
    float kg = mass();
    if (!(kg > 0)) kg = 1;  // as the physics world simulates such a body
    float rolling = std::max(0.0f, rollingResistance) * kg * 9.81f / 4;
    float engineDrag = 0;
    if (throttle < 0.05f && braking < 0.05f) {
        float revs = std::clamp(shaftRpm_ / maxRpm, 0.0f, 1.0f);
        float through = gearRatios.empty() ? ratio : std::min(ratio, gearRatios.back());
        float rolls = std::clamp(std::fabs(forwardSpeed) / 1.5f, 0.0f, 1.0f);
        engineDrag = std::max(0.0f, engineBrakeTorque) * revs * through * finalDrive / wheelRadius *
                     0.5f * rolls;
    }

    // Rear-wheel drive; ASR cuts the throttle while a driven wheel spins. A driven wheel feels
    // no brake (the physics takes its engine force instead), so it pulls less by its rolling
    // share.
    float drive = wheelForce * 0.5f;
    bool rearSlipping =
        vehicle_->wheel(2).skid < kSlipLimit || vehicle_->wheel(3).skid < kSlipLimit;
    if (useASR && rearSlipping && throttle > 0) drive *= 0.3f;
    drive = std::copysign(std::max(0.0f, std::fabs(drive) - rolling), drive);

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
        float held = (rolling + (front ? 0 : engineDrag)) * dt;
        vehicle_->setGrip(i, front ? frontGrip : (hand > 0 ? handbrakeGrip : rearGrip));
        vehicle_->setEngineForce(i, front ? 0 : drive);
        vehicle_->setBrake(i, front ? brakeImpulse + held : brakeImpulse + hand + held);
        if (front) vehicle_->setSteering(i, angle);
    }
}

void VehicleController::showReverseLight(bool lit) {
    MeshRenderer* lamp = reverseLight.get();
    if (!lamp || reverseLightShown_ == int(lit)) return;
    lamp->material().setFloat("_Intensity", lit ? 1.0f : 0.0f);
    reverseLightShown_ = int(lit);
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

// Starts the clip only; updateSounds, later in the same step, sets its volume from the shift fade.
void VehicleController::playShiftSound() {
    if (AudioSource* s = gearShiftSound.get(); s && !effectsOff) s->playOneShot(s->clip);
}

// Every impact adds its speed to the damage, but only those above 2 m/s start a sound.
void VehicleController::onCollisionEnter(const Collision& collision) {
    float impact = collision.relativeVelocity.length();
    damage += impact;
    // An impact of 7.5 m/s gives 0.5 and 15 or more gives 1. Taking the larger value keeps a light
    // scrape from cutting short the fade of a hard crash.
    crashFade_ = std::max(crashFade_, std::clamp(impact / 15.0f, 0.0f, 1.0f));
    if (AudioSource* s = crashSound.get(); s && !effectsOff && impact > 2) {
        // Heard at the impact's strength from its first moment, not from the next step.
        s->volume = crashSoundVolume = maxCrashSoundVolume * crashFade_;
        s->playOneShot(s->clip);
    }
}

// Sets the car upright on its present heading, clears the damage and puts it in its lowest forward
// gear. The request flag is cleared first, so one request gives one repair.
void VehicleController::repair() {
    repairRequested = false;
    damage = 0;
    Transform& t = transform();
    Vec3 forward = t.forward();
    forward.y = 0;
    // A car standing exactly on its nose or tail has no level heading, so the world's forward is
    // used.
    if (forward.length() == 0) forward = Vec3::forward();
    t.setRotation(Quat::lookRotation(normalized(forward)));
    // The lift of half a metre gives the righted car room to settle onto its wheels.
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
        .field("reverseLight", &V::reverseLight)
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
        .field("launchRpm", &V::launchRpm)
        .field("coastDownshiftRpm", &V::coastDownshiftRpm)
        .field("engineBrakeTorque", &V::engineBrakeTorque)
        .field("maxReverseSpeed", &V::maxReverseSpeed)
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
        .field("rollingResistance", &V::rollingResistance)
        .field("rollInfluence", &V::rollInfluence)
        .property<float>(
            "mass", [](V& v) { return v.mass(); }, [](V& v, float kg) { v.setMass(kg); })
        .method("Repair", &V::Repair);
}

}  // namespace curbside
