#pragma once

#include <array>

#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace curbside {

class RaycastVehicle;

/// Simulates a drivable car on the physics world's raycast vehicle (RaycastVehicle, from the
/// engine's physics world as VehiclePhysics): an engine with a torque curve and engine
/// braking, an automatic gearbox with a speed-capped reverse, brakes, handbrake, rolling
/// resistance and air drag, speed-sensitive steering, ABS and ASR, the reversing lamps and
/// the levels of its sounds. The car's root carries a Rigidbody (the chassis) and its
/// BoxColliders; the wheels are placed from the chassis box, or at children named "WheelFL",
/// "WheelFR", "WheelRL", "WheelRR" when the car has them.
///
/// Inputs are written by the driver (the game's car bridge or a script); read-outs are
/// recomputed at every physics step only, so at time scale 0 they keep their last values.
class VehicleController : public Component {
  public:
    static void bind(Registry& registry);

    /// The controller created last (the "faster car" offer changes its body's mass).
    static inline Ref<VehicleController> lastCreated;

    // Inputs, written by the driver.
    float gasInput = 0;               ///< 0 to 1
    float brakeInput = 0;             ///< 0 to 1; held at a standstill it drives backwards
    float handbrakeInput = 0;         ///< 0 or 1: locks the rear wheels
    float steerInput = 0;             ///< -1 full left to 1 full right (larger values are clamped)
    bool useABS = true;               ///< brakes ease off against locking wheels
    bool useASR = true;               ///< throttle eases off against spinning wheels
    bool repairRequested = false;     ///< set: the car is put upright, at rest, undamaged
    bool touchControlEnabled = true;  ///< the car is driven by the on-screen controls

    // Sound levels (0 to 1) and the switch that silences the car.
    bool effectsOff = false;
    float minEngineSoundPitch = 0.7f, maxEngineSoundPitch = 1.8f;
    float minEngineSoundVolume = 0.25f, maxEngineSoundVolume = 0.8f;
    float maxGearShiftSoundVolume = 0.5f;
    float maxCrashSoundVolume = 1;
    float maxWindSoundVolume = 0.4f;
    float maxBrakeSoundVolume = 0.6f;
    Ref<AudioSource> engineSound, gearShiftSound, crashSound, windSound, brakeSound;
    /// The reversing lamps: their material's "_Intensity" is 1 while the car is in reverse, else 0.
    Ref<MeshRenderer> reverseLight;

    // Read-outs.
    float speedKmh = 0;             ///< ground speed, km/h, never negative
    float frontLeftWheelRpm = 0;    ///< negative while rolling backwards
    int gear = 0;                   ///< forward gear index, 0 for the first
    float rpmNeedleAngle = 0;       ///< 0 (idle) to 180 (the limiter), degrees
    float brakeLightIntensity = 0;  ///< 1 while braking, else 0
    bool reversing = false;
    float engineRpm = 0;
    float damage = 0;  ///< sum of impact speeds, m/s; cleared by a repair
    // Current sound levels, following the inputs, the settings and effectsOff.
    float engineSoundVolume = 0, engineSoundPitch = 1, gearShiftSoundVolume = 0,
          crashSoundVolume = 0, windSoundVolume = 0, brakeSoundVolume = 0;

    // Tuning (set per car in its template; the defaults of launchRpm, engineBrakeTorque and
    // rollingResistance leave each out).
    float maxEngineTorque = 420;  ///< newton metres at the peak of the curve
    float idleRpm = 900, maxRpm = 7000;
    std::vector<float> gearRatios = {3.4f, 2.2f, 1.55f, 1.15f, 0.9f};
    float reverseRatio = 3.2f;
    float finalDrive = 3.6f;
    float upshiftRpm = 6000, downshiftRpm = 2600;
    float launchRpm = 0;             ///< full gas revs the engine ahead of slow wheels up to this
    float coastDownshiftRpm = 2600;  ///< off the gas the gearbox holds its gear down to this
    float engineBrakeTorque = 0;     ///< newton metres off the pedals at the limiter, less lower
    float maxReverseSpeed = 25;      ///< km/h
    float brakeForce = 2600;         ///< newtons per wheel at full pedal
    float handbrakeForce = 4000;     ///< newtons per rear wheel
    float maxSteerAngle = 35;        ///< degrees at a standstill
    float wheelRadius = 0.34f, wheelWidth = 0.24f;
    float suspensionRestLength = 0.3f, suspensionStiffness = 35, suspensionDamping = 4.4f,
          suspensionCompression = 2.3f;
    float frontGrip = 3.0f;        ///< tyre friction slip: lower slides sooner
    float rearGrip = 3.0f;         ///< lower for drift cars
    float handbrakeGrip = 1.2f;    ///< rear friction slip while the handbrake is on
    float dragCoefficient = 0.9f;  ///< air drag, newtons per (m/s) squared: sets the top speed
    float rollingResistance = 0;   ///< the tyres' drag as a share of the car's weight
    float rollInfluence = 0.03f;   ///< how much cornering forces roll the body (the wheels')

    /// The chassis body's mass in kilograms (the Rigidbody's), for scripts and offers.
    float mass() const;
    void setMass(float kg);
    /// Requests a repair (as repairRequested = true).
    void Repair() { repairRequested = true; }

    VehicleController();
    ~VehicleController() override;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    /// Turns the visual wheels (children "WheelFL" ... "WheelRR") as the simulated ones: spin
    /// from the wheel's roll, the steering angle on the front pair, the suspension's travel.
    /// Only what is drawn moves; the simulation does not read the wheels' objects.
    void update() override;
    void onDestroy() override;
    void onCollisionEnter(const Collision& collision) override;

  private:
    bool setUp();
    void updateReadouts(Vec3 velocity, float forwardSpeed);
    void applyDrive(Vec3 velocity, float forwardSpeed);
    void updateSounds();
    /// The gearbox's clunk, once per shift.
    void playShiftSound();
    void repair();
    float torqueAt(float rpm) const;
    /// Lights or darkens the reversing lamps when that changes.
    void showReverseLight(bool lit);

    std::unique_ptr<RaycastVehicle> vehicle_;
    bool setUpTried_ = false;
    float shiftCooldown_ = 0;
    float gearShiftFade_ = 0;
    float crashFade_ = 0;
    bool reverseMode_ = false;
    int reverseLightShown_ = -1;  ///< 1 lit, 0 dark, -1 not yet set
    float shaftRpm_ = 0;          ///< the revs the wheels turn the gearbox's shaft at
    std::array<Ref<GameObject>, 4> wheelVisuals_;  ///< FL, FR, RL, RR; null when absent
    std::array<Vec3, 4> wheelMounts_{};            ///< suspension tops, in the car's space

  public:
    /// The physics world's vehicle under the car, for what reads its wheels (tyre marks and
    /// smoke); null until the car is set up.
    const RaycastVehicle* raycastVehicle() const { return vehicle_.get(); }
};

}  // namespace curbside
