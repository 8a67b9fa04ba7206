/*
 * Hands the registry to AudioSource, which binds its own fields and methods.
 */
#include "platform/audio/AudioClasses.h"

#include "platform/audio/AudioSource.h"

namespace curbside {

void registerAudioClasses(Registry& registry) {
    AudioSource::bind(registry);
}

}  // namespace curbside
