#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace curbside {

/// The menu and garage controller of "MainMenu". Its static values hand the chosen mode,
/// car and level to the driving scenes and live for the whole run of the app.
class MenuController : public Component {
  public:
    // Hand-over values.
    static inline Ref<MenuController> instance;  ///< the last menu controller that woke
    static inline int carNumber = 0;             ///< selected car index
    static inline int openvideoCarNumber = 0;    ///< the trial car of Free and Drift
    static inline std::string modeSec;           ///< mode name; empty until a mode is chosen
    static inline int parkingLevel = 0;
    static inline int careerLevel = 0;

    std::deque<bool> carAcikKapali = std::deque<bool>(10, false);  ///< owned flags, car 0 first
    std::vector<int> noLockCarArr;  ///< car indices unlocked by video, gift or trial

    void awake() override;

    /// Reads "UnlockedCars" and mirrors every listed car into the owned flags.
    void LoadUnlockedCars();
};

}  // namespace curbside
