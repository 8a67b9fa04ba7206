#include "platform/vehicle/TrafficSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace curbside {

void TrafficSystem::start() {
    collect();
}

void TrafficSystem::collect() {
    cars_.clear();
    lights_.clear();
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
    float free = std::numeric_limits<float>::max();
    for (const TrafficCar* other : cars_) {
        if (other == &car || other->lane.get() != lane || !other->isActiveAndEnabled()) continue;
        float d = lane->ahead(car.distance, other->distance);
        if (d <= 0) continue;
        free = std::min(free, d - car.carLength - car.gap);
    }
    for (const TrafficLight* light : lights_) {
        if (light->lane.get() != lane || !light->isActiveAndEnabled() ||
            light->state() == TrafficLight::Green)
            continue;
        float d = lane->ahead(car.distance + car.carLength * 0.5f, light->stopAt);
        // A car already over the line, or too close to stop at amber, goes on.
        float stopping = car.speed * car.speed / (2 * car.braking);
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
        float free = freeRoad(*car);
        // The fastest speed from which the car can still stop in the free road.
        float allowed = free <= 0 ? 0 : std::sqrt(2 * car->braking * free);
        float wanted = std::min(car->cruiseSpeed, allowed);
        if (car->speed < wanted)
            car->speed = std::min(wanted, car->speed + car->acceleration * dt);
        else
            car->speed = std::max(wanted, car->speed - car->braking * dt);
        float step = std::min(car->speed * dt, std::max(0.0f, free));
        car->distance += step;
        if (!lane->loop) car->distance = std::min(car->distance, lane->length());
        Vec3 dir;
        Vec3 pos = lane->pointAt(car->distance, &dir);
        car->transform().setPosition(pos);
        if (dir.length() > 0) car->transform().setRotation(Quat::lookRotation(dir));
    }
}

void TrafficSystem::bind(Registry& registry) {
    ClassBuilder<TrafficSystem>(registry, "TrafficSystem")
        .base<Component>()
        .method("collect", &TrafficSystem::collect);
}

}  // namespace curbside
