#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/vehicle/CameraSight.h"
#include "platform/vehicle/TrafficCar.h"
#include "platform/vehicle/TrafficLight.h"

namespace curbside {

class PhysicsWorld;

/// The traffic of a driving scene, on the container object ("TrafficCarsContainer") that holds
/// its cars and lights: each fixed step it moves the cars. Switching the container off removes
/// traffic and lights from the scene.
///
/// The lanes make a network: where a lane crosses another that heads off to its right, a car
/// may turn into it (a right turn never crosses the oncoming lane; into the street the player
/// drives along more often than elsewhere), and at the end of an open
/// lane it must, when one joins there; it turns only when the lane it joins is clear there, and
/// waits at the end of its own otherwise. A car keeps its gap to the car in front on its lane
/// (and beyond a turn it is taking), stops at red and amber lights, and stops behind the
/// player's car (tag "Player") standing or driving in its lane.
///
/// The cars are a fixed pool kept where the player is: at the start they are spread over the
/// lanes round the player's car, and a car that falls far behind or far away, out of the main
/// camera's sight, is moved to a lane point ahead of or beside the player, also out of sight
/// (outside the view of the widest window, in the haze, or behind a house), never close to the
/// player or to another car, nor in a crossing. All choices come from the engine's random
/// generator, so a run replays frame for frame; nothing is allocated after `collect`.
class TrafficSystem : public Component {
  public:
    static void bind(Registry& registry);

    /// The road network: every TrafficLane below this object (with the lanes the cars and
    /// lights name, which are all there is without it).
    Ref<GameObject> lanes;
    float turnChance = 0.35f;  ///< of taking a right turn a car comes to, when clear
    /// The same into the player's street (either way): that is where a car is seen.
    float turnToPlayer = 0.9f;
    float turnSpeed = 6;   ///< metres per second round a turn
    float spawnNear = 35;  ///< metres from the player at least, where a car is put
    float spawnFar = 380;  ///< metres from the player at most
    /// A car farther than this from the player (metres), out of sight, is moved (beyond the
    /// farthest place a car is put, so that one put there stays).
    float recycleDistance = 400;
    /// A car this far behind the camera (metres, along its view), out of sight, is moved.
    float behindDistance = 40;
    /// Beyond this (metres from the camera) a car is lost in the haze: out of sight.
    float sightDistance = 350;
    /// Read-outs of the looks the system takes five times a second from the start: the cars
    /// in the main camera's sight at the last one, and how many of them saw at least one.
    int carsInSight = 0;
    int looksWithCars = 0;

    void start() override;
    void fixedUpdate() override;

    /// Re-collects the lanes, cars and lights (after instancing more).
    void collect();
    const std::vector<TrafficCar*>& cars() const { return cars_; }
    /// Whether a car at `position`, facing `direction`, would be out of the main camera's
    /// sight (as this step's camera sees it; true without a camera).
    bool outOfSight(Vec3 position, Vec3 direction) const;

  private:
    /// A place where a car may leave its lane for another.
    struct Turn {
        int to = -1;            ///< the lane it joins (index into lanes_)
        float at = 0;           ///< metres along the lane it leaves
        float toAt = 0;         ///< metres along the lane it joins
        bool lastExit = false;  ///< at the end of an open lane: the only way on
    };
    struct Lane {
        TrafficLane* lane = nullptr;
        std::vector<Turn> turns;       ///< by `at`
        std::vector<float> crossings;  ///< where other lanes cross it: no car is put there
        std::vector<TrafficLight*> lights;
        float playerAt = 0;    ///< this step: the point of the lane nearest the player
        float playerAway = 0;  ///< and how far the player is from it (metres)
    };
    enum class Plan { None, Maybe, Committed };
    /// What the system keeps for each car beside its component.
    struct Car {
        int lane = -1;
        int turn = -1;  ///< the next turn it comes to on its lane (index into turns), or none
        Plan plan = Plan::None;
        /// The corner it has just turned: where, and the ways in and out, until it is round.
        bool rounding = false;
        float cornerAt = 0;  ///< metres along its lane of the corner
        Vec3 corner, cornerIn, cornerOut;
    };

    void addLane(TrafficLane* lane);
    int laneIndex(const TrafficLane* lane) const;
    void findCrossings();
    void findPlayer();
    void watchPlayer();
    void drive(std::size_t i, float dt);
    float freeRoad(std::size_t i) const;
    /// Whether the lane has room for a car joining it at `at` (another car, `self`, asks).
    bool clearAt(int lane, float at, std::size_t self) const;
    /// Whether a car coming to `turn` means to take it (a draw, but the last exit always).
    bool takes(const Turn& turn);
    void planTurn(std::size_t i);
    void nextTurn(std::size_t i);
    void pose(std::size_t i);
    void recycle();
    /// Moves car `i` to a lane point round the player (out of sight when `unseen`).
    bool place(std::size_t i, bool unseen);
    bool nearCrossing(const Lane& lane, float at) const;
    bool crowded(Vec3 position, std::size_t self) const;
    void look();
    float signedAhead(const TrafficLane& lane, float from, float to) const;

    std::vector<TrafficCar*> cars_;
    std::vector<Car> state_;
    std::vector<TrafficLight*> lights_;
    std::vector<Lane> lanes_;
    std::vector<int> nearLanes_;  ///< this step: the lanes that pass within reach of the player
    Ref<GameObject> player_, camera_;
    PhysicsWorld* world_ = nullptr;
    CameraSight sight_;
    Vec3 playerAt_, lookFrom_, heading_ = Vec3::forward();
    int steps_ = 0;
    std::size_t nextRecycled_ = 0;
};

}  // namespace curbside
