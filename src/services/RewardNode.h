#pragma once

#include <memory>

#include "platform/content/AudioClip.h"
#include "platform/core/Component.h"

namespace curbside {

/// The persistent receiver the host calls when a rewarded video was watched to the end. It
/// also watches the keyboard: Delete erases every saved value (both stores).
class RewardNode : public Component {
  public:
    static void bind(Registry& registry);

    /// Played through the node's audio source when a reward arrives.
    std::shared_ptr<AudioClip> rewardSound;

    void start() override;
    void update() override;
    /// Sent by the host (as a message between frames): runs the bridge's pending reward.
    void RewardSuccess();
};

}  // namespace curbside
