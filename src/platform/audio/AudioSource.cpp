/*
 * Passes an audio source's state changes to the engine's mixer, if its audio world is one that
 * listens. Without such a mixer the source still keeps its own record of what was asked.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioTracking.h"
#include "platform/core/AudioWorld.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace curbside {

namespace {
AudioTracking* tracking(const Component& c) {
    return dynamic_cast<AudioTracking*>(c.engine().audioWorld());
}
}  // namespace

// play() comes first so that the source already wants its clip when the mixer hears of it.
void AudioSource::onEnable() {
    if (playOnAwake) play();
    if (auto* t = tracking(*this)) t->sourceEnabled(*this);
}

void AudioSource::onDisable() {
    if (auto* t = tracking(*this)) t->sourceDisabled(*this);
    playing_ = false;
    oneShotsPlaying_ = 0;
}

// The request is recorded before the checks, so a null clip or a disabled source still counts,
// though nothing reaches the mixer.
void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    lastOneShot_ = c;
    ++oneShots_;
    if (!c || !isActiveAndEnabled()) return;
    if (auto* t = tracking(*this)) t->oneShot(*this, c, volumeScale);
}

void AudioSource::bind(Registry& registry) {
    ClassBuilder<AudioSource>(registry, "AudioSource")
        .base<Component>()
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatial", &AudioSource::spatial)
        .field("music", &AudioSource::music)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop);
}

}  // namespace curbside
