#pragma once

namespace curbside {

/// The steering the keyboard and a game pad's left stick give the car, -1 (full left) to 1,
/// whatever the layout of the on-screen controls (Input hands it to each of them).
///
/// A key is all or nothing, so the keys do not turn the wheels to full lock at once: while a
/// steering key is held the steering rises toward the lock, reaching it in `kRiseTime`, and once
/// it is let go it comes back to the centre faster (`kReturnRate`). The lock lessens as the car
/// goes faster (`lockAt`, from the speed the driven car tells each frame), so that at town speed
/// a short press moves the car a lane over instead of turning it round, while a slow car still
/// turns fully for a parking space. A stick is analogue and steers as far as it is pushed, at
/// once and at every speed: it needs neither.
class KeyboardSteering {
  public:
    /// Seconds a held key takes from the centre to the lock, whatever the lock: a tap of a tenth
    /// of a second is a fifth of it.
    static constexpr float kRiseTime = 0.5f;
    /// Steering lost per second on the way back to the centre once the keys are let go (and
    /// while the lock shrinks under a held key as the car speeds up).
    static constexpr float kReturnRate = 5.0f;
    /// The speed, km/h, at which the keys' lock is down to half: a town crossing taken at 25-30
    /// km/h still has most of the lock, a lane change at 50 km/h little of it.
    static constexpr float kHalfLockSpeed = 40.0f;
    /// The least lock at any speed: a fast car still answers a held key.
    static constexpr float kMinLock = 0.15f;

    /// The keys' lock at `kmh`: 1 at a standstill, half at kHalfLockSpeed, falling with the
    /// square of the speed down to kMinLock.
    static float lockAt(float kmh);

    /// The driven car's speed in km/h (any sign; not a number counts as 0).
    void setSpeed(float kmh);
    float speed() const { return kmh_; }
    /// A pad's left stick across, -1 to 1 (clamped), 0 at rest.
    void setStick(float x);
    float stick() const { return stick_; }

    /// `seconds` more of the keys: `direction` is +1 while only the right-hand keys are held,
    /// -1 while only the left-hand ones, 0 otherwise (none, or both ways at once).
    void advance(int direction, float seconds);

    /// The steering now: the stick's while it is off the centre, else the keys'.
    float value() const { return stick_ != 0 ? stick_ : keys_; }
    /// The keys' part, held or on its way back to the centre.
    float keys() const { return keys_; }
    /// Whether the keys or the stick steer: a key held, the stick off centre, or the keys'
    /// steering still on its way back to the centre.
    bool steering() const { return direction_ != 0 || keys_ != 0 || stick_ != 0; }

    void clear() { *this = KeyboardSteering(); }

  private:
    float keys_ = 0;
    float stick_ = 0;
    float kmh_ = 0;
    int direction_ = 0;
};

}  // namespace curbside
