#pragma once

#include "platform/core/Component.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

/// Tells the player how to get a wedged car out. When the player's car has stood still for
/// `after` seconds of game time with the gas held (and neither brake nor handbrake), it is up
/// against something: a wall, a tree, a car. The host then shows the tip "tip.reverse" of the
/// text table in the interface's language ("按住刹车倒车" / "Hold brake to reverse"), once a
/// stall: it shows again only after the car has moved. It sits on the player's car beside its
/// vehicle controller.
class ReverseHint : public Component {
  public:
    static void bind(Registry& registry);

    float after = 3;  ///< seconds standing with the gas held
    /// km/h: standing still (a car pushing a wall rocks on its springs at about 1 km/h)
    float stillBelow = 3;
    float movedAbove = 8;  ///< km/h: the car got out; the next stall may show the tip again

    void start() override;
    void update() override;

  private:
    void show();

    VehicleController* car_ = nullptr;
    float stalled_ = 0;
    bool shown_ = false;
};

}  // namespace curbside
