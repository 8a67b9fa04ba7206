#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Text.h"

namespace curbside {

/// The driving-scene controller of "Free" and "Parking".
class GameController : public Component {
  public:
    static inline Ref<GameController> instance;  ///< set at start-up, kept after the scene goes
    /// Parking checkpoints the player's car stands in, one entry per checkpoint.
    static inline std::vector<int> hepsineGirdi = std::vector<int>(4, 0);

    Ref<GameObject> notimeBtn;      ///< the button that offers unlimited time
    bool isNoTime_Career = false;   ///< unlimited time granted in Career
    bool isnotime_parking = false;  ///< unlimited time granted in Parking
    Ref<Text> reklamGosterText;     ///< the top label: remaining time or ad countdown
    bool oyunBiter = false;         ///< a timed run is in progress and can still end

    void start() override;
};

}  // namespace curbside
