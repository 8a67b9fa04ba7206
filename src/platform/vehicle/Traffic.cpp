/*
 * Drives cars along lanes by a single number, the distance in metres from the lane's first point.
 * Lanes measure their waypoints on awake; cars and lights then turn their own positions into such
 * distances on start, so the lanes must be measured first. Each fixed step the system works out
 * how much free road a car has, picks a speed from which it can still stop, advances its distance
 * and asks the lane for the matching position and heading. Lights run their own clocks and are
 * only read by the system.
 */
#include "platform/vehicle/Traffic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace curbside {

// --- lanes ---------------------------------------------------------------------------------

void TrafficLane::rebuild() {
    points_.clear();
    cumulative_.clear();
    for (GameObject* child : gameObject().children())
        points_.push_back(child->transform().position());
    length_ = 0;
    // Each point stores the length driven before it. A square loop with 10 m sides gives 0, 10,
    // 20, 30 and a length of 40; the same points on an open lane give a length of 30, as nothing
    // joins the last to the first.
    for (std::size_t i = 0; i < points_.size(); ++i) {
        cumulative_.push_back(length_);
        std::size_t next = i + 1;
        if (next == points_.size()) {
            if (!loop) break;
            next = 0;
        }
        length_ += distance(points_[i], points_[next]);
    }
}

// Finds the segment holding d and interpolates inside it. A lane without points answers with its
// own position and leaves direction unwritten.
Vec3 TrafficLane::pointAt(float d, Vec3* direction) const {
    if (points_.empty()) return transform().position();
    if (points_.size() == 1 || length_ <= 0) {
        if (direction) *direction = Vec3::forward();
        return points_[0];
    }
    if (loop) {
        // fmod keeps the sign, so -3 on a 40 m loop stays -3 and needs the added length to become
        // 37.
        d = std::fmod(d, length_);
        if (d < 0) d += length_;
    } else {
        d = std::clamp(d, 0.0f, length_);
    }
    std::size_t segments = loop ? points_.size() : points_.size() - 1;
    std::size_t i = 0;
    // With points at 0, 10, 20 and 30, d = 25 stops at i = 2 and gives t = 0.5. A distance exactly
    // on a waypoint belongs to the segment starting there.
    while (i + 1 < segments && cumulative_[i + 1] <= d)
        ++i;
    Vec3 a = points_[i], b = points_[(i + 1) % points_.size()];
    float len = distance(a, b);
    float t = len > 0 ? (d - cumulative_[i]) / len : 0;
    if (direction) *direction = normalized(b - a);
    return lerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

// Projects p onto each segment, clamped to its ends, and keeps the nearest hit; on a tie the
// earlier segment wins.
float TrafficLane::distanceOf(Vec3 p) const {
    if (points_.size() < 2) return 0;
    std::size_t segments = loop ? points_.size() : points_.size() - 1;
    float best = std::numeric_limits<float>::max(), bestD = 0;
    for (std::size_t i = 0; i < segments; ++i) {
        Vec3 a = points_[i], b = points_[(i + 1) % points_.size()];
        Vec3 ab = b - a;
        float len2 = dot(ab, ab);
        float t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0;
        float dist = distance(p, a + ab * t);
        if (dist < best) {
            best = dist;
            bestD = cumulative_[i] + std::sqrt(len2) * t;
        }
    }
    return bestD;
}

// On a 40 m loop, from 35 to 5 is -30, which wraps to 10 m ahead. Something just behind therefore
// counts as almost a whole lap ahead.
float TrafficLane::ahead(float from, float to) const {
    float d = to - from;
    if (loop && length_ > 0) {
        d = std::fmod(d, length_);
        if (d < 0) d += length_;
    }
    return d;
}

// --- cars and lights -------------------------------------------------------------------------

void TrafficCar::start() {
    // Overwrites any distance and speed set beforehand; the car begins already at its cruising
    // speed.
    if (TrafficLane* l = lane.get()) distance = l->distanceOf(transform().position());
    speed = cruiseSpeed;
}

void TrafficLight::start() {
    if (TrafficLane* l = lane.get()) stopAt = l->distanceOf(transform().position());
    clock_ = offset;
    // Sets the state from the offset at once, so it is right before the first fixed step.
    updateState();
}

void TrafficLight::fixedUpdate() {
    clock_ += Engine::kFixedStep;
    updateState();
}

void TrafficLight::updateState() {
    double cycle = double(greenTime) + amberTime + redTime;
    // With the default times the cycle is 18 s, so a clock of 27 gives t = 9: past the 8 s of
    // green, hence amber. If all three times are 0, the light stays red.
    double t = cycle > 0 ? std::fmod(clock_, cycle) : 0;
    state_ = t < greenTime ? Green : t < double(greenTime) + amberTime ? Amber : Red;
}

// --- the system ------------------------------------------------------------------------------

void TrafficSystem::start() {
    collect();
}

void TrafficSystem::collect() {
    cars_.clear();
    lights_.clear();
    // Walks the whole tree below the container depth first. Children are pushed in reverse so that
    // they are visited in their own order. Switched-off objects are collected too and skipped
    // later, step by step.
    std::vector<GameObject*> stack{&gameObject()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (auto* car = o->getComponent<TrafficCar>()) cars_.push_back(car);
        if (auto* light = o->getComponent<TrafficLight>()) lights_.push_back(light);
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
            stack.push_back(*it);
    }
}

float TrafficSystem::freeRoad(const TrafficCar& car) const {
    // Metres the car may still drive before it has to stand.
    const TrafficLane* lane = car.lane.get();
    // This huge value means that nothing is in the way.
    float free = std::numeric_limits<float>::max();
    for (const TrafficCar* other : cars_) {
        if (other == &car || other->lane.get() != lane || !other->isActiveAndEnabled()) continue;
        float d = lane->ahead(car.distance, other->distance);
        if (d <= 0) continue;
        // Distances are measured from car centre to car centre, so one car length comes off as two
        // halves. A car 20 m ahead leaves 20 - 4.5 - 3 = 12.5 m. The result can be negative when
        // the cars are too close.
        free = std::min(free, d - car.carLength - car.gap);
    }
    for (const TrafficLight* light : lights_) {
        if (light->lane.get() != lane || !light->isActiveAndEnabled() ||
            light->state() == TrafficLight::Green)
            continue;
        // Measured from the front bumper, half a length ahead of the car's own distance.
        float d = lane->ahead(car.distance + car.carLength * 0.5f, light->stopAt);
        // A car already over the line, or too close to stop at amber, goes on.
        float stopping = car.speed * car.speed / (2 * car.braking);
        // At 10 m/s with braking 8, stopping takes 100 / 16 = 6.25 m: a car 5 m from an amber line
        // drives on, one 7 m away stops.
        if (d < 0 || (light->state() == TrafficLight::Amber && d < stopping)) continue;
        free = std::min(free, d);
    }
    return free;
}

void TrafficSystem::fixedUpdate() {
    const float dt = Engine::kFixedStep;
    for (TrafficCar* car : cars_) {
        TrafficLane* lane = car->lane.get();
        // A car on a lane that is switched off stands where it is, like its lane.
        if (!lane || !lane->isActiveAndEnabled() || !car->isActiveAndEnabled()) continue;
        // Cars move one after another, so later ones already see the new distances of earlier
        // ones.
        float free = freeRoad(*car);
        // The fastest speed from which the car can still stop in the free road.
        float allowed = free <= 0 ? 0 : std::sqrt(2 * car->braking * free);
        // With braking 8, 4 m of free road allows 8 m/s, while 12.5 m allows about 14 and the
        // cruising speed decides.
        float wanted = std::min(car->cruiseSpeed, allowed);
        if (car->speed < wanted)
            car->speed = std::min(wanted, car->speed + car->acceleration * dt);
        else
            car->speed = std::max(wanted, car->speed - car->braking * dt);
        // Capping the step by the free road keeps the car from passing its stopping place while
        // its speed is still coming down, and it never moves backwards.
        float step = std::min(car->speed * dt, std::max(0.0f, free));
        car->distance += step;
        // An open lane holds the car at its end. On a loop the distance keeps growing, and pointAt
        // and ahead wrap it.
        if (!lane->loop) car->distance = std::min(car->distance, lane->length());
        Vec3 dir;
        Vec3 pos = lane->pointAt(car->distance, &dir);
        car->transform().setPosition(pos);
        // Without a direction the car keeps its present heading.
        if (dir.length() > 0) car->transform().setRotation(Quat::lookRotation(dir));
    }
}

void TrafficLane::bind(Registry& registry) {
    ClassBuilder<TrafficLane>(registry, "TrafficLane")
        .base<Component>()
        .field("loop", &TrafficLane::loop);
}

void TrafficCar::bind(Registry& registry) {
    ClassBuilder<TrafficCar>(registry, "TrafficCar")
        .base<Component>()
        .field("lane", &TrafficCar::lane)
        .field("cruiseSpeed", &TrafficCar::cruiseSpeed)
        .field("acceleration", &TrafficCar::acceleration)
        .field("braking", &TrafficCar::braking)
        .field("gap", &TrafficCar::gap)
        .field("carLength", &TrafficCar::carLength)
        .field("distance", &TrafficCar::distance)
        .field("speed", &TrafficCar::speed);
}

// stopAt is not registered, since start derives it from the light's position.
void TrafficLight::bind(Registry& registry) {
    ClassBuilder<TrafficLight>(registry, "TrafficLight")
        .base<Component>()
        .field("lane", &TrafficLight::lane)
        .field("greenTime", &TrafficLight::greenTime)
        .field("amberTime", &TrafficLight::amberTime)
        .field("redTime", &TrafficLight::redTime)
        .field("offset", &TrafficLight::offset);
}

void TrafficSystem::bind(Registry& registry) {
    ClassBuilder<TrafficSystem>(registry, "TrafficSystem")
        .base<Component>()
        .method("collect", &TrafficSystem::collect);
}

}  // namespace curbside
