#pragma once

#include <memory>

#include "platform/content/AudioClip.h"
#include "platform/core/Component.h"

namespace curbside {

/// A sound emitter. Headless builds play nothing but keep what was asked, so that tests can
/// see it; the listener's master volume lives on the engine.
class AudioSource : public Component {
  public:
    static void bind(Registry& registry);

    std::shared_ptr<AudioClip> clip;
    float volume = 1;  ///< 0 to 1
    bool loop = false;
    bool playOnAwake = false;

    void awake() override {
        if (playOnAwake) play();
    }
    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    /// Plays `c` once over whatever is playing.
    void playOneShot(const std::shared_ptr<AudioClip>& c) {
        lastOneShot_ = c;
        ++oneShots_;
    }
    int oneShotCount() const { return oneShots_; }
    const AudioClip* lastOneShot() const { return lastOneShot_.get(); }

  private:
    bool playing_ = false;
    int oneShots_ = 0;
    std::shared_ptr<AudioClip> lastOneShot_;
};

}  // namespace curbside
