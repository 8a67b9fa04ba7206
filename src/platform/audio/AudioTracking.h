#pragma once

#include <memory>

namespace curbside {

class AudioClip;
class AudioSource;

/// What a mixer hears from the audio sources of the engine it is attached to: each reports as
/// it is enabled and disabled (so the mixer keeps its own list of voices and never searches
/// the scene), and hands over its one-shots. An AudioWorld that mixes derives from this too.
/// The calls come while the source is alive; after sourceDisabled the mixer forgets it.
class AudioTracking {
  public:
    virtual ~AudioTracking() = default;
    virtual void sourceEnabled(AudioSource& source) = 0;
    virtual void sourceDisabled(AudioSource& source) = 0;
    /// Plays `clip` once from `source`, at `volumeScale` times the source's volume (which it
    /// follows while it plays), from the source's position when it is spatial.
    virtual void oneShot(AudioSource& source, const std::shared_ptr<AudioClip>& clip,
                         float volumeScale) = 0;
};

}  // namespace curbside
