#include "platform/audio/AudioSource.h"

#include "platform/core/Registry.h"

namespace curbside {

void AudioSource::bind(Registry& registry) {
    ClassBuilder<AudioSource>(registry, "AudioSource")
        .base<Component>()
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop);
}

}  // namespace curbside
