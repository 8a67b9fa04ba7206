#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// Turns its object slowly about the upright axis, as a showroom's turntable turns the car on
/// it: `degreesPerSecond` of game time, positive turning from +z towards +x (seen from above,
/// clockwise).
class Turntable : public Component {
  public:
    static void bind(Registry& registry);

    float degreesPerSecond = 12;  ///< a full turn in 30 s

    void start() override;
    void update() override;
    /// Degrees turned since the start, in [0, 360).
    float turned() const { return turned_; }

  private:
    Quat from_;
    float turned_ = 0;
};

}  // namespace curbside
