/*
 * Plays the game's AudioSources through OpenAL, either on a sound device that mixes by itself or
 * on a loopback device that mixes only when update() asks for frames. Sources register a voice
 * when enabled; each update() then compares what a source wants with what its voice last did,
 * sends the differences, renders the time owed and reports what has ended. One-shots run on a
 * fixed set of OpenAL sources, while voices borrow theirs from a pool. Decoded clips stay in one
 * buffer table shared by both. Captured sound is taken from the rendered chunks, so it comes from
 * the loopback only.
 */
#include "platform/audio/openal/OpenAlAudio.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipDecoder.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace curbside {

namespace {

/// Frames mixed per loopback call: 23 ms, so a long script frame (up to 10 s) is mixed in
/// pieces through one small buffer.
constexpr std::size_t kChunkFrames = 1024;

// OpenAL wants a pitch above zero, so a source that asks for 0 or less plays very slowly instead.
constexpr float kMinPitch = 0.05f, kMaxPitch = 4.0f;

// The game's space is left-handed (x right, y up, z forward), OpenAL's right-handed with the
// listener looking down -z: z changes sign on the way.
void toAl(Vec3 v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}  // namespace

// Owns the device and its context. The order of release matters: a context must not be current
// when it is destroyed, and a device can close only once its contexts are gone. Either pointer may
// be null after a partly failed open.
struct OpenAlAudio::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ~Device() {
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

// Tries the real device first if asked for one, then falls back to the loopback, so the game's
// timing and callbacks work the same without a sound card. Null comes back only when the loopback
// fails as well.
std::unique_ptr<OpenAlAudio> OpenAlAudio::open(Output output, Log& log) {
    auto d = std::make_unique<Device>();
    if (output == Output::Device) {
        d->device = alcOpenDevice(nullptr);
        if (d->device) {
            d->context = alcCreateContext(d->device, nullptr);
            if (d->context && alcMakeContextCurrent(d->context))
                return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(std::move(d), false, log));
            // Closes a device that opened but gave no usable context, and leaves an empty holder
            // for the loopback.
            d = std::make_unique<Device>();
        }
        log.info("sound: no sound device could be opened; the game plays silent");
    } else if (output == Output::Muted) {
        log.info("sound: muted (--mute); the game plays silent");
    }
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        log.error("sound: OpenAL has no loopback device (ALC_SOFT_loopback); no sound");
        return nullptr;
    }
    d->device = alcLoopbackOpenDeviceSOFT(nullptr);
    // Pairs of name and value, ended by a zero. The format must match mix_, which holds two floats
    // a frame. With the limiter off, loud mixes can leave the -1 to 1 range, and render() clamps
    // them when it captures.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kSampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    if (d->device &&
        alcIsRenderFormatSupportedSOFT(d->device, kSampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
        d->context = alcCreateContext(d->device, attributes);
    if (!d->context || !alcMakeContextCurrent(d->context)) {
        log.error("sound: OpenAL's loopback device does not open; no sound");
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(std::move(d), true, log));
}

OpenAlAudio::OpenAlAudio(std::unique_ptr<Device> device, bool loopback, Log& log)
    : device_(std::move(device)), loopback_(loopback), log_(log) {
    // Game sounds fade to nothing at their source's maxDistance, so voices out of earshot can
    // be paused; no Doppler shift (the engine note already follows the speed).
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    alDopplerFactor(0);
    shots_.resize(kOneShotVoices);
    for (OneShot& s : shots_)
        alGenSources(1, &s.al);
    mix_.resize(kChunkFrames * 2);
    chunk_.resize(kChunkFrames * 2);
    voices_.reserve(64);
}

// Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a source.
// The voices' sources are first handed back to the pool, so the loop over freeSources_ deletes
// those too. The context itself outlives this body, as device_ is destroyed after it.
OpenAlAudio::~OpenAlAudio() {
    makeCurrent();
    for (Voice& v : voices_)
        if (v.al) giveSource(v.al);
    for (OneShot& s : shots_) {
        alSourceStop(s.al);
        alSourcei(s.al, AL_BUFFER, 0);
        alDeleteSources(1, &s.al);
    }
    for (unsigned al : freeSources_)
        alDeleteSources(1, &al);
    for (auto& [clip, b] : buffers_)
        if (b.al) alDeleteBuffers(1, &b.al);
}

// Decodes a clip on first use and returns its OpenAL buffer, or 0 when there is nothing to play.
// Failures are stored as well, so a bad clip is decoded and logged once. The table is keyed by the
// clip's address; b.keep holds the clip alive so that no other clip can take that address.
unsigned OpenAlAudio::bufferFor(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return 0;
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) return it->second.al;
    Buffer b;
    b.keep = clip;
    std::string error;
    auto pcm = ClipDecoder::decode(*clip, error);
    if (!error.empty()) log_.error("sound \"" + clip->path() + "\": " + error);
    if (pcm && !pcm->samples.empty()) {
        alGenBuffers(1, &b.al);
        b.mono = pcm->channels == 1;
        alBufferData(b.al, b.mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm->samples.data(),
                     ALsizei(pcm->samples.size() * sizeof(std::int16_t)), pcm->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            log_.error("sound \"" + clip->path() + "\": OpenAL refused its samples");
            alDeleteBuffers(1, &b.al);
            b.al = 0;
        }
    }
    unsigned al = b.al;
    buffers_.emplace(clip.get(), std::move(b));
    return al;
}

unsigned OpenAlAudio::takeSource() {
    if (!freeSources_.empty()) {
        unsigned al = freeSources_.back();
        freeSources_.pop_back();
        return al;
    }
    ALuint al = 0;
    // Clears an error left by an earlier call, so the test below sees only what alGenSources did.
    alGetError();
    alGenSources(1, &al);
    if (alGetError() != AL_NO_ERROR) {
        if (!sourcesExhausted_) log_.error("sound: OpenAL has no more sources; some are not heard");
        sourcesExhausted_ = true;
        return 0;
    }
    return al;
}

// Stops the source and detaches its buffer before pooling it, so an idle source does not hold on
// to a clip's samples.
void OpenAlAudio::giveSource(unsigned al) {
    alSourceStop(al);
    alSourcei(al, AL_BUFFER, 0);
    freeSources_.push_back(al);
}

void OpenAlAudio::makeCurrent() {
    // Two mixers may live at once (a test's, a relaunch's): each call works on its own.
    if (alcGetCurrentContext() != device_->context) alcMakeContextCurrent(device_->context);
}

// Adds a voice but starts nothing itself. If the source already wants its clip, the voice's serial
// is set one behind: with the source at 3 it stores 2, so the next syncVoice() sees a difference
// and starts the clip.
void OpenAlAudio::sourceEnabled(AudioSource& source) {
    makeCurrent();
    Voice v;
    v.source = &source;
    // A new voice starts what the source already wants (playOnAwake, or play() before this).
    v.playSerial = source.clipWanted() ? source.playSerial() - 1 : source.playSerial();
    voices_.push_back(v);
    bufferFor(source.clip);  // decoded while the scene loads, not when it first plays
}

// Removes every pointer the mixer holds to the source, which update() would otherwise follow. The
// last voice moves into the gap, so the order of voices_ is not kept.
void OpenAlAudio::sourceDisabled(AudioSource& source) {
    makeCurrent();
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].source != &source) continue;
        if (voices_[i].al) giveSource(voices_[i].al);
        voices_[i] = voices_.back();
        voices_.pop_back();
        break;
    }
    for (OneShot& s : shots_)
        if (s.owner == &source) {
            alSourceStop(s.al);
            s.owner = nullptr;
        }
}

void OpenAlAudio::oneShot(AudioSource& source, const std::shared_ptr<AudioClip>& clip,
                          float volumeScale) {
    makeCurrent();
    unsigned buffer = bufferFor(clip);
    if (!buffer) return;
    // Takes the idle slot that was started longest ago. If all are busy, the oldest shot is cut:
    // with busy slots started as 5, 3 and 9, the one numbered 3 gives way, and its owner is told
    // through endOneShot().
    OneShot* free = nullptr;
    for (OneShot& s : shots_)
        if (!s.owner && (!free || s.started < free->started)) free = &s;
    if (!free) {
        free = &shots_.front();
        for (OneShot& s : shots_)
            if (s.started < free->started) free = &s;
        endOneShot(*free);
    }
    OneShot& s = *free;
    s.owner = &source;
    s.scale = volumeScale;
    s.started = ++shotsStarted_;
    // Remembers the source's stop count at the start; update() ends the shot as soon as the two
    // differ.
    s.stopSerial = source.stopSerial();
    alSourceStop(s.al);
    alSourcei(s.al, AL_BUFFER, ALint(buffer));
    alSourcei(s.al, AL_LOOPING, AL_FALSE);
    s.sent.looping = 0;
    send(s.al, source, s.scale, s.sent);
    alSourcePlay(s.al);
    source.oneShotStarted();
}

void OpenAlAudio::endOneShot(OneShot& shot) {
    alSourceStop(shot.al);
    if (shot.owner) shot.owner->oneShotEnded();
    shot.owner = nullptr;
}

// Brings an OpenAL source up to date with its AudioSource. sent mirrors the values last passed to
// OpenAL, so an unchanged source costs comparisons only; code that sets one of these properties
// elsewhere must update the mirror too. Volume 0.8, scale 0.5 and a music volume of 0.5 give a
// gain of 0.2.
void OpenAlAudio::send(unsigned al, const AudioSource& s, float scale, Sent& sent) {
    float gain = std::clamp(s.volume, 0.0f, 1.0f) * scale * (s.music ? music_ : effects_);
    // Written as a negation so that NaN, which fails every comparison, becomes 0 along with
    // negative gains.
    if (!(gain >= 0)) gain = 0;
    if (gain != sent.gain) alSourcef(al, AL_GAIN, sent.gain = gain);
    float pitch = std::clamp(s.pitch, kMinPitch, kMaxPitch);
    if (!(pitch == pitch)) pitch = 1;
    if (pitch != sent.pitch) alSourcef(al, AL_PITCH, sent.pitch = pitch);
    // A sound without a place in the world sits at the origin relative to the listener, at
    // distance zero, so it is not weakened by distance.
    int relative = s.spatial ? 0 : 1;
    if (relative != sent.relative) alSourcei(al, AL_SOURCE_RELATIVE, sent.relative = relative);
    float p[3] = {0, 0, 0};
    if (s.spatial) toAl(s.transform().position(), p);
    if (p[0] != sent.x || p[1] != sent.y || p[2] != sent.z) {
        alSourcefv(al, AL_POSITION, p);
        sent.x = p[0];
        sent.y = p[1];
        sent.z = p[2];
    }
    // The linear model divides by far minus near, so the two are kept apart: minDistance and
    // maxDistance both 5 give 5 and 5.01.
    float near = std::max(0.01f, s.minDistance);
    float far = std::max(near + 0.01f, s.maxDistance);
    if (near != sent.minDistance) alSourcef(al, AL_REFERENCE_DISTANCE, sent.minDistance = near);
    if (far != sent.maxDistance) alSourcef(al, AL_MAX_DISTANCE, sent.maxDistance = far);
}

// Compares squared distances, which saves the root. It relies on the listener position stored by
// followListener(), so that must run first in a frame.
bool OpenAlAudio::outOfEarshot(const AudioSource& s) const {
    if (!s.spatial) return false;
    float p[3];
    toAl(s.transform().position(), p);
    float dx = p[0] - listenerX_, dy = p[1] - listenerY_, dz = p[2] - listenerZ_;
    return dx * dx + dy * dy + dz * dz >= s.maxDistance * s.maxDistance;
}

// Applies one source's wishes to its voice: a changed serial restarts the clip, a clip no longer
// wanted stops it, and a playing one gets its current settings. The serial is noted before the
// start is tried, so a clip with no buffer or no free source is not tried again every frame.
void OpenAlAudio::syncVoice(Voice& v) {
    AudioSource& s = *v.source;
    if (s.playSerial() != v.playSerial) {
        v.playSerial = s.playSerial();
        if (s.clipWanted()) {
            unsigned buffer = bufferFor(s.clip);
            if (!v.al && buffer) v.al = takeSource();
            if (v.al && buffer) {
                alSourceStop(v.al);
                alSourcei(v.al, AL_BUFFER, ALint(buffer));
                // Sent before the start, so the first frames heard already have the right volume
                // and place.
                send(v.al, s, 1, v.sent);
                alSourcePlay(v.al);
                v.playing = true;
                v.culled = false;
            }
        }
    }
    if (!v.playing) return;
    if (!s.clipWanted()) {
        alSourceStop(v.al);
        v.playing = false;
        return;
    }
    int looping = s.loop ? 1 : 0;
    if (looping != v.sent.looping) alSourcei(v.al, AL_LOOPING, v.sent.looping = looping);
    send(v.al, s, 1, v.sent);
    // A loop out of earshot (a traffic car across the town) waits paused; nobody hears where
    // in its loop it resumes.
    bool culled = s.loop && outOfEarshot(s);
    // Acts on changes only: alSourcePlay resumes a paused source, but on one already playing it
    // would start the clip over. A paused loop whose loop flag is cleared also resumes here and
    // plays to its end.
    if (culled != v.culled) {
        v.culled = culled;
        if (culled)
            alSourcePause(v.al);
        else
            alSourcePlay(v.al);
    }
}

// Limits each volume to 0 to 1, with NaN becoming 0: 1.5 is stored as 1. Nothing reaches OpenAL
// here; the next update() that is not held applies them.
void OpenAlAudio::setVolumes(float master, float music, float effects) {
    auto volume = [](float v) { return v >= 0 ? std::min(v, 1.0f) : 0.0f; };
    master_ = volume(master);
    music_ = volume(music);
    effects_ = volume(effects);
}

// Places OpenAL's listener at the main camera. The camera is remembered and looked up again only
// when it is gone or inactive. With none found, the volume is still set and the listener stays
// where it was.
void OpenAlAudio::followListener(Engine& engine) {
    float gain = std::clamp(engine.listenerVolume(), 0.0f, 1.0f) * master_;
    if (!(gain >= 0)) gain = 0;
    alListenerf(AL_GAIN, gain);
    GameObject* camera = listener_.get();
    if (!camera || !camera->activeInHierarchy()) {
        camera = engine.findWithTag("MainCamera");
        listener_ = Ref<GameObject>(camera);
    }
    if (!camera) return;
    const Transform& t = camera->transform();
    float p[3], f[3], u[3];
    toAl(t.position(), p);
    toAl(t.forward(), f);
    toAl(t.up(), u);
    // OpenAL takes the facing direction first and the up direction after it, in one array.
    float orientation[6] = {f[0], f[1], f[2], u[0], u[1], u[2]};
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
    listenerX_ = p[0];
    listenerY_ = p[1];
    listenerZ_ = p[2];
}

// Runs one frame in a fixed order: the listener first, because culling measures from it, then
// voices and shots, then the rendering, and last the search for finished sounds. On the loopback a
// sound moves forward only while rendering, so looking for ended ones earlier would report them a
// frame late.
void OpenAlAudio::update(Engine& engine, double seconds) {
    makeCurrent();
    hold(engine.suspended());
    if (held_) {
        // The frame's real time passes in silence, and the voices wait where they stood.
        std::size_t frames = owedFrames(seconds);
        if (capturing_) captureSilence(frames);
        return;
    }
    followListener(engine);
    for (Voice& v : voices_)
        syncVoice(v);
    for (OneShot& s : shots_) {
        if (!s.owner) continue;
        if (s.owner->stopSerial() != s.stopSerial) {
            endOneShot(s);
            continue;
        }
        send(s.al, *s.owner, s.scale, s.sent);
    }
    if (std::size_t frames = owedFrames(seconds)) render(frames);
    // What ended while the frame was heard.
    for (Voice& v : voices_) {
        // A culled loop is paused, not ended, so its source must not be told that the clip
        // finished.
        if (!v.playing || v.culled) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.al, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            v.playing = false;
            v.source->clipEnded();
        }
    }
    for (OneShot& s : shots_) {
        if (!s.owner) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(s.al, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) endOneShot(s);
    }
}

// Turns elapsed time into whole frames and carries the fraction over, so rounding does not drift:
// 0.75 pending plus 735.5 due gives 736 and leaves 0.25. Zero, negative and NaN times owe nothing.
// A real device owes nothing either, which keeps render() to the loopback.
std::size_t OpenAlAudio::owedFrames(double seconds) {
    if (!loopback_ || !(seconds > 0)) return 0;
    pendingFrames_ += seconds * kSampleRate;
    auto frames = static_cast<std::size_t>(pendingFrames_);
    pendingFrames_ -= double(frames);
    return frames;
}

// Acts only when the state changes, so it can be called every frame.
void OpenAlAudio::hold(bool held) {
    if (held == held_) return;
    held_ = held;
    // The loopback mixes only when asked, so it stands still by itself; a sound device mixes
    // on its own and is paused (without the extension it is only silenced, by the listener's
    // gain, which the next frame sets again).
    if (loopback_) return;
    if (alcIsExtensionPresent(device_->device, "ALC_SOFT_pause_device")) {
        if (held)
            alcDevicePauseSOFT(device_->device);
        else
            alcDeviceResumeSOFT(device_->device);
    } else if (held) {
        alListenerf(AL_GAIN, 0);
    }
}

// Mixes in pieces that fit mix_: 2500 frames go as 1024, 1024 and 452. It mixes even when nothing
// is captured, because that is what moves the sounds forward and lets them end.
void OpenAlAudio::render(std::size_t frames) {
    while (frames > 0) {
        std::size_t n = std::min(frames, kChunkFrames);
        alcRenderSamplesSOFT(device_->device, mix_.data(), ALCsizei(n));
        if (capturing_) {
            // Two samples a frame. The clamp comes before the conversion because a value such as
            // 1.5 would not fit in 16 bits; it becomes 32767.
            for (std::size_t i = 0; i < n * 2; ++i)
                chunk_[i] = static_cast<std::int16_t>(
                    std::lround(std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f));
            captured(std::span(chunk_.data(), n * 2));
        }
        frames -= n;
    }
}

// Stands in for render() while held, so a recording lasts as long as the time that passed. One
// zeroed chunk is handed out repeatedly, since captured() only reads it.
void OpenAlAudio::captureSilence(std::size_t frames) {
    std::fill(chunk_.begin(), chunk_.end(), std::int16_t(0));
    while (frames > 0) {
        std::size_t n = std::min(frames, kChunkFrames);
        captured(std::span(chunk_.data(), n * 2));
        frames -= n;
    }
}

void OpenAlAudio::captured(std::span<const std::int16_t> samples) {
    if (sink_)
        sink_(samples);
    else
        capture_.insert(capture_.end(), samples.begin(), samples.end());
}

// Records into memory. Dropping the sink matters, because captured() prefers a sink over capture_
// whenever one is set.
void OpenAlAudio::startCapture() {
    sink_ = nullptr;
    capture_.clear();
    capturing_ = true;
}

// Ends the recording and moves the samples out, so a second call without a new start has no
// recording to give.
std::vector<std::int16_t> OpenAlAudio::takeCapture() {
    capturing_ = false;
    return std::move(capture_);
}

// Streams each captured chunk to the sink instead of storing it. The span passed points into
// chunk_, which the next chunk overwrites, so a sink must use or copy the samples before it
// returns.
void OpenAlAudio::startCapture(CaptureSink sink) {
    capture_ = {};
    sink_ = std::move(sink);
    capturing_ = true;
}

void OpenAlAudio::stopCapture() {
    capturing_ = false;
    sink_ = nullptr;
}

// Counts what can be heard now: loops paused for distance are left out, and each one-shot slot
// with an owner counts as one.
int OpenAlAudio::voicesPlaying() const {
    int n = 0;
    for (const Voice& v : voices_)
        n += v.playing && !v.culled;
    for (const OneShot& s : shots_)
        n += s.owner != nullptr;
    return n;
}

}  // namespace curbside
