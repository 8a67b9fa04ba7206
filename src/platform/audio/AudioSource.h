#pragma once

#include <cstdint>
#include <memory>

#include "platform/content/AudioClip.h"
#include "platform/core/Component.h"

namespace curbside {

/// A sound emitter: its clip (played with play(), once or looping) and any number of one-shots
/// over it, at its volume and pitch, heard everywhere alike or, when `spatial`, from where its
/// object stands. It reports to the engine's mixer as it is enabled and disabled
/// (AudioTracking); the mixer reads the fields every frame, so a volume or pitch set by game
/// code is heard from the next frame on. Without a mixer (bare engines) nothing is heard but
/// what was asked is kept, so that tests can see it; the listener's master volume lives on the
/// engine.
class AudioSource : public Component {
  public:
    static void bind(Registry& registry);

    std::shared_ptr<AudioClip> clip;
    float volume = 1;  ///< 0 to 1 (kept within when mixed)
    /// Playback speed, and with it the pitch: 1 as recorded, 2 an octave up. The engine loop
    /// runs about 0.7 at idle to 1.8 at the limiter. Kept within 0.05 to 4 when mixed.
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;  ///< plays each time the source is enabled
    /// Heard from the object's position (louder near the camera, panned left or right); else
    /// the same everywhere (music, interface, the player's own car).
    bool spatial = false;
    /// The scene's music: the player's music volume applies to it, the effects volume to
    /// every other source.
    bool music = false;
    float minDistance = 5;   ///< metres: at this distance and nearer, heard at full volume
    float maxDistance = 60;  ///< metres: fades linearly to silence here

    /// Starts playOnAwake sources and joins the mixer; leaving it stops everything it plays.
    void onEnable() override;
    void onDisable() override;

    /// Plays the clip from its start (again, if it was playing).
    void play() {
        playing_ = true;
        ++playSerial_;
    }
    /// Stops the clip and the one-shots.
    void stop() {
        playing_ = false;
        ++stopSerial_;
    }
    /// The clip or a one-shot is playing. A clip that is not looping stops by itself at its
    /// end when a mixer plays it.
    bool isPlaying() const { return playing_ || oneShotsPlaying_ > 0; }
    /// Plays `c` once over whatever is playing, at `volumeScale` times the source's volume.
    void playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1);
    int oneShotCount() const { return oneShots_; }
    const AudioClip* lastOneShot() const { return lastOneShot_.get(); }

    // The mixer's side.
    /// Grows with every play(): the mixer restarts the clip when it sees a new value.
    std::uint32_t playSerial() const { return playSerial_; }
    /// Grows with every stop(): the mixer ends the one-shots when it sees a new value.
    std::uint32_t stopSerial() const { return stopSerial_; }
    bool clipWanted() const { return playing_; }
    /// The clip (not looping) played to its end.
    void clipEnded() { playing_ = false; }
    void oneShotStarted() { ++oneShotsPlaying_; }
    void oneShotEnded() {
        if (oneShotsPlaying_ > 0) --oneShotsPlaying_;
    }

  private:
    bool playing_ = false;
    std::uint32_t playSerial_ = 0;
    std::uint32_t stopSerial_ = 0;
    int oneShots_ = 0;
    int oneShotsPlaying_ = 0;
    std::shared_ptr<AudioClip> lastOneShot_;
};

}  // namespace curbside
