#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace curbside {

class TrafficLight;

/// A lane of the road network: the positions of its children, in order, driven from first to
/// last (and round again when `loop`).
class TrafficLane : public Component {
  public:
    static void bind(Registry& registry);

    bool loop = true;

    void awake() override { rebuild(); }
    /// Re-reads the waypoints (children) and their distances along the lane.
    void rebuild();
    float length() const { return length_; }
    /// Position and driving direction at `distance` metres along the lane.
    Vec3 pointAt(float distance, Vec3* direction = nullptr) const;
    /// Distance along the lane of the point of the lane nearest to `p`.
    float distanceOf(Vec3 p) const;
    /// How far `to` is ahead of `from` along the lane (wrapping round a loop); negative or
    /// past the end for points behind on an open lane.
    float ahead(float from, float to) const;

  private:
    std::vector<Vec3> points_;
    std::vector<float> cumulative_;  ///< distance along the lane at each point
    float length_ = 0;
};

/// A computer-driven car: keeps its lane at a steady speed, slows to stop behind the car in
/// front and at red or amber lights, and moves on when the way is clear. It is moved by the
/// traffic system, not by physics (its body, if any, should be kinematic).
class TrafficCar : public Component {
  public:
    static void bind(Registry& registry);

    Ref<TrafficLane> lane;
    float cruiseSpeed = 10;  ///< metres per second
    float acceleration = 3;  ///< metres per second squared
    float braking = 8;       ///< metres per second squared
    float gap = 3;           ///< metres kept to the car in front, bumper to bumper
    float carLength = 4.5f;  ///< metres
    float distance = 0;      ///< metres along the lane (set from the position at start)
    float speed = 0;         ///< metres per second now

    void start() override;
};

/// A traffic light on a lane: green, amber, red, round again, by game time. Cars stop at its
/// own position (the stop line) while it is not green.
class TrafficLight : public Component {
  public:
    static void bind(Registry& registry);

    enum State { Green = 0, Amber = 1, Red = 2 };

    Ref<TrafficLane> lane;
    float greenTime = 8;  ///< seconds
    float amberTime = 2;
    float redTime = 8;
    float offset = 0;  ///< seconds into the cycle at the start
    float stopAt = 0;  ///< metres along the lane of the stop line (set at start)

    void start() override;
    void fixedUpdate() override;
    State state() const { return state_; }

  private:
    void updateState();

    double clock_ = 0;
    State state_ = Green;
};

/// The traffic of a driving scene, on the container object ("TrafficCarsContainer") that holds
/// every lane, car and light: each fixed step it moves the cars. Switching the container off
/// removes traffic and lights from the scene.
class TrafficSystem : public Component {
  public:
    static void bind(Registry& registry);

    void start() override;
    void fixedUpdate() override;

    /// Re-collects the lanes, cars and lights below the container (after instancing more).
    void collect();
    const std::vector<TrafficCar*>& cars() const { return cars_; }

  private:
    float freeRoad(const TrafficCar& car) const;

    std::vector<TrafficCar*> cars_;
    std::vector<TrafficLight*> lights_;
};

}  // namespace curbside
