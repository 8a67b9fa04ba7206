#pragma once

#include <memory>

#include "platform/content/AudioClip.h"
#include "platform/core/Component.h"

namespace curbside {

/// The tick of a button: on a canvas with an audio source, it makes every button below it play
/// `clip` through that source when clicked (a click that does nothing, on a locked or hidden
/// button, stays silent). The buttons are hooked when it starts.
class ClickSound : public Component {
  public:
    static void bind(Registry& registry);

    std::shared_ptr<AudioClip> clip;
    float volume = 0.6f;  ///< 0 to 1, times the source's volume

    void start() override;
    /// Plays the click once.
    void Click();
};

}  // namespace curbside
