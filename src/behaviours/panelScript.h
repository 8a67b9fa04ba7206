#pragma once

#include <string>

#include "platform/core/Component.h"

namespace curbside {

/// The root of an offer panel: "watch a video and get ...". The confirm button calls
/// `confirm` with the name of what is on offer, the cancel button calls `noconfirm`.
///
/// Confirming pauses the game (time scale 0) and asks the host bridge for a rewarded video.
/// Only a video watched to the end grants the offer: the grant is sent by name to the
/// component that owns it (the menu controller, the driving-scene controller, the trial car
/// or the player's vehicle) and the panel closes. Some grants resume the game themselves;
/// the others leave it paused for the screen they return to.
///
/// Offers: "car", "onceCar", "parking", "career" (menu); "luxury" (trial car); "repair",
/// "coinX2", "next", "notime", "careerNext" (driving scene); "addSpeed" (player's vehicle).
/// Names are matched exactly; an unknown one grants nothing and only closes the panel.
class panelScript : public Component {
  public:
    static void bind(Registry& registry);

    /// Pauses the game and asks for a video; when it completes, grants `obj` and closes this
    /// panel. A newer request (from any panel) replaces one still waiting for its video.
    void confirm(const std::string& obj);
    /// Closes the panel. The game stays paused, and a video already asked for still grants
    /// its offer if it completes.
    void noconfirm();
};

}  // namespace curbside
