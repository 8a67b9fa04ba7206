#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioTracking.h"
#include "platform/core/AudioWorld.h"
#include "platform/core/Object.h"

namespace curbside {

class Engine;
class GameObject;
class Log;

/// The game's sound on OpenAL Soft: one OpenAL source per playing audio source and a pool for
/// one-shots, each frame given the source's volume, pitch and place; the listener stands at
/// the main camera (tag "MainCamera") and its gain is the engine's listener volume (the
/// pause mutes through it). While the engine stands still behind a host screen
/// (`Engine::suspended`) the sound stands still with it: nothing is mixed, the device is
/// paused, and every voice goes on from where it stood when the game does.
///
/// It plays on the default sound device, or renders through OpenAL Soft's loopback device:
/// the mix is then made frame by frame in update() (the frame's real time in samples), which
/// is deterministic and sample-exact, and dropped unless it is being captured. Scripts and
/// tests use the loopback, as does a machine with no sound card and `--mute`.
class OpenAlAudio : public AudioWorld, public AudioTracking {
  public:
    static constexpr int kSampleRate = 44100;  ///< frames a second of the loopback's mix
    /// One-shots heard at once; a new one past this takes the place of the oldest.
    static constexpr std::size_t kOneShotVoices = 24;

    enum class Output {
        Device,    ///< the default sound device; the loopback when there is none
        Loopback,  ///< mixed in update() and dropped unless captured (scripts, tests)
        Muted,     ///< the loopback on purpose (`--mute`), said in the log
    };

    /// Null (with the reason logged) only when OpenAL cannot even open its loopback device.
    static std::unique_ptr<OpenAlAudio> open(Output output, Log& log);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    /// The mix is made here (loopback) rather than by a sound device.
    bool loopback() const { return loopback_; }

    /// After each engine frame that lasted `seconds` of real time: every voice follows its
    /// source, the listener follows the camera; the loopback mixes the frame's samples (the
    /// fraction of a sample left over is carried into the next frame).
    void update(Engine& engine, double seconds);

    /// From now on the loopback's mix is kept (16-bit stereo at kSampleRate, master volume
    /// applied) until takeCapture().
    void startCapture();
    /// The mix kept since startCapture(), interleaved left and right; capturing stops.
    std::vector<std::int16_t> takeCapture();
    /// A sample sink: interleaved left and right 16-bit samples, in order.
    using CaptureSink = std::function<void(std::span<const std::int16_t>)>;
    /// From now on the loopback's mix (as startCapture()) is handed to `sink` as it is made, a
    /// frame's samples in pieces of at most a few thousand, and none of it is kept: a capture
    /// of any length takes no more memory than one of a frame. Until stopCapture().
    void startCapture(CaptureSink sink);
    /// The sink gets nothing more (and is let go).
    void stopCapture();

    /// The player's volumes, 0 to 1, over the game's own from the next update on: `master`
    /// over the listener's gain (the engine's listener volume), `music` over every source
    /// marked AudioSource::music, `effects` over every other source and one-shot.
    void setVolumes(float master, float music, float effects);

    /// Voices playing now (clips and one-shots), for the benches.
    int voicesPlaying() const;

    void sourceEnabled(AudioSource& source) override;
    void sourceDisabled(AudioSource& source) override;
    void oneShot(AudioSource& source, const std::shared_ptr<AudioClip>& clip,
                 float volumeScale) override;

  private:
    struct Device;
    /// What was last handed to an OpenAL source, so that only changes are sent.
    struct Sent {
        float gain = -1, pitch = -1, minDistance = -1, maxDistance = -1;
        float x = 0, y = 0, z = 0;
        int relative = -1, looping = -1;
    };
    struct Voice {
        AudioSource* source = nullptr;
        unsigned al = 0;  ///< 0 until the source first plays
        std::uint32_t playSerial = 0;
        bool playing = false;
        bool culled = false;  ///< paused while out of earshot
        Sent sent;
    };
    struct OneShot {
        AudioSource* owner = nullptr;
        unsigned al = 0;
        float scale = 1;
        std::uint64_t started = 0;  ///< order of starting, to find the oldest
        std::uint32_t stopSerial = 0;
        Sent sent;
    };
    struct Buffer {
        std::shared_ptr<AudioClip> keep;  ///< the clip stays while its buffer does
        unsigned al = 0;                  ///< 0: silent or refused
        bool mono = true;
    };

    OpenAlAudio(std::unique_ptr<Device> device, bool loopback, Log& log);
    void makeCurrent();
    unsigned bufferFor(const std::shared_ptr<AudioClip>& clip);
    unsigned takeSource();
    void giveSource(unsigned al);
    void followListener(Engine& engine);
    void syncVoice(Voice& v);
    void send(unsigned al, const AudioSource& s, float scale, Sent& sent);
    bool outOfEarshot(const AudioSource& s) const;
    void endOneShot(OneShot& shot);
    void render(std::size_t frames);
    /// `frames` of silence to the capture, in chunks.
    void captureSilence(std::size_t frames);
    /// One chunk of the capture: to the sink, or kept.
    void captured(std::span<const std::int16_t> samples);
    /// The mix stops (`held`) or goes on: the device pauses or resumes.
    void hold(bool held);
    /// The loopback's samples owed for `seconds` of real time: how many whole frames.
    std::size_t owedFrames(double seconds);

    std::unique_ptr<Device> device_;
    bool loopback_;
    Log& log_;
    std::vector<Voice> voices_;
    std::vector<OneShot> shots_;  ///< kOneShotVoices, each with its own OpenAL source
    std::uint64_t shotsStarted_ = 0;
    std::vector<unsigned> freeSources_;
    bool sourcesExhausted_ = false;  ///< said once
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    Ref<GameObject> listener_;
    float listenerX_ = 0, listenerY_ = 0, listenerZ_ = 0;
    double pendingFrames_ = 0;  ///< samples owed to the loopback, with the fraction left over
    std::vector<float> mix_;    ///< one chunk of the loopback's float output
    bool held_ = false;         ///< the game stands still behind a host screen: no mixing
    float master_ = 1, music_ = 1, effects_ = 1;  ///< setVolumes
    bool capturing_ = false;
    std::vector<std::int16_t> capture_;  ///< without a sink
    CaptureSink sink_;
    std::vector<std::int16_t> chunk_;  ///< one chunk of mix_ as 16-bit samples
};

}  // namespace curbside
