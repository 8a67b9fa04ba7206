#pragma once

#include "platform/core/Component.h"
#include "platform/vehicle/TrafficLane.h"

namespace curbside {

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

}  // namespace curbside
