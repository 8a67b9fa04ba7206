#pragma once

#include "platform/base/Math.h"

namespace curbside {

/// A car as the physics world simulates it: its chassis body on wheels that are rays. Each
/// wheel casts down from its mount, holds the chassis up on its spring and damper, and turns
/// the engine's force, the brake and the steering into tyre forces where it meets the ground.
/// The rays hit solids only: triggers (a checkpoint under the car) and the chassis itself are
/// looked through.
///
/// A world that simulates them hands them out through VehiclePhysics. The caller owns the
/// vehicle; dropping it takes the car's wheels out of the simulation (the chassis stays a plain
/// body). The chassis' frame: x right, y up, z forward; the wheels hang down -y and roll about
/// the x axis.
///
/// What is set on a wheel stays and acts in every step until it is set again.
class RaycastVehicle {
  public:
    /// A wheel as it is fitted.
    struct Wheel {
        Vec3 mount;               ///< the top of its suspension, in the chassis' frame
        float restLength = 0;     ///< the spring's length unloaded, metres
        float radius = 0;         ///< metres
        bool front = false;       ///< a front wheel
        float stiffness = 0;      ///< the spring's stiffness
        float compression = 0;    ///< damping while the spring is compressed
        float damping = 0;        ///< damping while it stretches back
        float maxTravelCm = 0;    ///< how far the spring may compress, centimetres
        float grip = 0;           ///< the tyre's friction slip: lower slides sooner
        float rollInfluence = 0;  ///< how much its side force rolls the chassis (0: none)
    };

    /// A wheel as the last step left it.
    struct WheelState {
        float suspensionLength = 0;  ///< how far below its mount the wheel's centre hangs, m
        float rotation = 0;          ///< its roll angle, radians; grows without end
        float steering = 0;          ///< radians
        float skid = 1;              ///< 1 while the tyre grips, lower while it slides
    };

    virtual ~RaycastVehicle() = default;

    /// Fits a wheel; wheels are numbered in the order they are fitted.
    virtual void addWheel(const Wheel& wheel) = 0;
    virtual int wheelCount() const = 0;
    virtual WheelState wheel(int index) const = 0;

    /// False once the chassis stopped taking part in the simulation (its object switched off,
    /// its Rigidbody disabled or gone) or the world went: the vehicle then does nothing and
    /// reads no speed; a new one can be made for the body the car has then.
    virtual bool attached() const = 0;

    /// The chassis' velocity as the simulation has it now, m/s.
    virtual Vec3 velocity() const = 0;
    /// The chassis' forward axis (its z) in the world.
    virtual Vec3 forward() const = 0;

    /// The tyre's friction slip from the next step on.
    virtual void setGrip(int wheel, float grip) = 0;
    /// The force the engine drives the wheel with, newtons (negative: backwards).
    virtual void setEngineForce(int wheel, float newtons) = 0;
    /// The brake's impulse on the wheel in each step.
    virtual void setBrake(int wheel, float impulse) = 0;
    /// The wheel's steering angle, radians (positive turns it right).
    virtual void setSteering(int wheel, float radians) = 0;
    /// Pushes the chassis through its centre of mass during the next step (air drag).
    virtual void applyForce(Vec3 newtons) = 0;
};

}  // namespace curbside
