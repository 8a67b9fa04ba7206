#pragma once

namespace curbside {

/// What plays the sound, seen from the engine: only a handle the engine carries for its
/// components. Audio sources report to it as they are enabled and disabled
/// (platform/audio/AudioTracking.h), so that the mixer keeps its own list of voices instead of
/// walking every component. Bare engines (most tests) have none.
class AudioWorld {
  public:
    virtual ~AudioWorld() = default;
};

}  // namespace curbside
