#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/vehicle/TrafficCar.h"
#include "platform/vehicle/TrafficLight.h"

namespace curbside {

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
