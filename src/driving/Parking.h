#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// One of the four checkpoint volumes framing a parking slot. While a part of the player's car
/// tagged "Parking" stays inside, the checkpoint's flag in `GameController::hepsineGirdi` is 1;
/// when such a part leaves, it goes back to 0. The flags are not counted per object: one part
/// leaving clears the flag even if another is still inside, until the next physics step.
class Parking : public Component {
  public:
    static void bind(Registry& registry);

    int noktaSayisi = 0;  ///< which checkpoint this is: 0 to 3, the index into the flags

    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  private:
    void setFlag(int value);
    bool reported_ = false;
};

}  // namespace curbside
