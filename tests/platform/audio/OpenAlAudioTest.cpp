// The mixer on OpenAL Soft's loopback device: what a player would hear of the audio sources a
// scene holds, rendered frame by frame and analysed as samples.
#include "platform/audio/openal/OpenAlAudio.h"

#include <cmath>
#include <numbers>

#include "platform/audio/AudioSource.h"
#include "platform/audio/WavFile.h"
#include "support/EngineFixture.h"
#include "support/FullScreenPage.h"
#include "support/SoundAnalysis.h"

namespace curbside::test {
namespace {

class OpenAlAudioTest : public EngineFixture {
  protected:
    OpenAlAudioTest() {
        // A steady 200 Hz tone (one second, loops cleanly: 200 whole cycles) and a 0.1 s
        // burst of 3 kHz, the stand-in for a one-shot.
        tone("sounds/Tone.wav", 200, 1.0);
        tone("sounds/Blip.wav", 3000, 0.1);
        write("sounds/Missing.json", R"({"file": "Nowhere.wav"})");
        write("sounds/Broken.json", R"({"file": "Broken.wav"})");
        write("sounds/Broken.wav", "RIFF1234WAVEjunk");
        buildList({"Room"});
        audio_ = OpenAlAudio::open(OpenAlAudio::Output::Loopback, log_);
        engine().setAudioWorld(audio_.get());
    }
    ~OpenAlAudioTest() override {
        engine_.reset();  // the sources leave the mixer before it goes
        audio_.reset();
    }

    void tone(const std::string& path, double hz, double seconds) {
        std::vector<std::int16_t> s(std::size_t(seconds * 44100));
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = std::int16_t(
                std::lround(12000 * std::sin(2 * std::numbers::pi * hz * double(i) / 44100)));
        std::filesystem::create_directories(dir_ / "sounds");
        ASSERT_TRUE(WavFile::write(dir_ / path, s, 1, 44100));
    }

    /// A scene with a camera (the listener, looking down +z) and `sources` (JSON objects).
    void room(const std::string& sources) {
        scene("Room", R"({"objects": [
            {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
            )" + sources + "]}");
        enter("Room");
        audio_->update(engine(), 1.0 / 60.0);
    }
    AudioSource& source(const std::string& name) {
        return *engine().findAnyByName(name)->getComponent<AudioSource>();
    }
    /// Plays `seconds` in frames of 1/60 s and returns what was heard, left and right.
    std::vector<std::int16_t> hear(double seconds) {
        audio_->startCapture();
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) {
            engine().tick(1.0 / 60.0);
            audio_->update(engine(), 1.0 / 60.0);
        }
        return audio_->takeCapture();
    }
    SoundAnalysis mono(const std::vector<std::int16_t>& mix, int channel = -1) {
        PcmSound pcm;
        pcm.channels = channel < 0 ? 2 : 1;
        for (std::size_t i = 0; i < mix.size(); ++i)
            if (channel < 0 || int(i % 2) == channel) pcm.samples.push_back(mix[i]);
        return SoundAnalysis::of(pcm);
    }

    std::unique_ptr<OpenAlAudio> audio_;
    FullScreenPage page_;
};

constexpr const char* kLoop =
    R"({"name": "Hum", "components": [{"type": "AudioSource", "clip": "sounds/Tone",
        "loop": true, "playOnAwake": true, "volume": 0.5}]})";

TEST_F(OpenAlAudioTest, TheLoopbackMixesTheFramesTimeExactlyAndTheSameEveryRun) {
    room(kLoop);
    auto first = hear(1.0);
    // One second of frames is one second of samples, stereo.
    EXPECT_EQ(first.size(), 2u * 44100);
    EXPECT_NEAR(mono(first).part(0.1, 1).strongest(100, 400), 200, 2);
    EXPECT_GT(mono(first).rms(), 0.05f);

    // A fresh engine and mixer playing the same scene hear the same samples.
    engine_.reset();
    audio_ = OpenAlAudio::open(OpenAlAudio::Output::Loopback, log_);
    engine_ = std::make_unique<Engine>(registry_, *content_, log_);
    engine().setAudioWorld(audio_.get());
    room(kLoop);
    EXPECT_EQ(hear(1.0), first);
}

TEST_F(OpenAlAudioTest, PitchAndVolumeAreHeardAsSetFromTheNextFrame) {
    room(kLoop);
    SoundAnalysis at1 = mono(hear(0.5)).part(0.1, 0.5);
    source("Hum").pitch = 1.5f;
    source("Hum").volume = 0.25f;
    SoundAnalysis at15 = mono(hear(0.5)).part(0.1, 0.5);
    EXPECT_NEAR(at1.strongest(100, 500), 200, 2);
    EXPECT_NEAR(at15.strongest(100, 500), 300, 3);
    EXPECT_NEAR(at15.rms() / at1.rms(), 0.5, 0.03);
}

TEST_F(OpenAlAudioTest, TheListenerVolumeIsTheMasterVolume) {
    room(kLoop);
    float full = mono(hear(0.5)).part(0.1, 0.5).rms();
    engine().setListenerVolume(0.5f);
    float half = mono(hear(0.5)).part(0.1, 0.5).rms();
    engine().setListenerVolume(0);
    // The change fades in over the first few milliseconds rather than clicking; then nothing.
    SoundAnalysis muted = mono(hear(0.5));
    EXPECT_NEAR(half / full, 0.5, 0.02);
    EXPECT_EQ(muted.part(0.05, 0.5).peak(), 0.0f);
    EXPECT_TRUE(source("Hum").isPlaying());  // muted, not stopped
}

// The player's volumes (the settings screen's) over the game's own: the master over all the
// listener hears, the music's over the sources marked music, the effects' over the rest.
TEST_F(OpenAlAudioTest, ThePlayersVolumesScaleTheMasterTheMusicAndTheEffects) {
    room(R"({"name": "Music", "components": [{"type": "AudioSource", "clip": "sounds/Tone",
              "loop": true, "playOnAwake": true, "volume": 0.5, "music": true}]},
            {"name": "Effect", "components": [{"type": "AudioSource", "clip": "sounds/Blip",
              "loop": true, "playOnAwake": true, "volume": 0.5}]})");
    auto levels = [&] {
        SoundAnalysis heard = mono(hear(0.5)).part(0.1, 0.5);
        return std::pair{heard.level(200), heard.level(3000)};
    };
    auto [music, effect] = levels();
    ASSERT_GT(music, 0.01);
    ASSERT_GT(effect, 0.01);
    struct Case {
        float master, music, effects;
        double musicPart, effectPart;  ///< of the full volumes' levels
    };
    const Case cases[] = {
        {0.5f, 1, 1, 0.5, 0.5},   {1, 0, 1, 0, 1},  {1, 1, 0.5f, 1, 0.5},
        {0.5f, 0.5f, 0, 0.25, 0}, {2, -1, 1, 0, 1},  // kept within 0 and 1
    };
    for (const Case& c : cases) {
        audio_->setVolumes(c.master, c.music, c.effects);
        hear(0.1);  // the change fades in over a few milliseconds
        auto [m, e] = levels();
        EXPECT_NEAR(m / music, c.musicPart, 0.03) << c.master << " " << c.music;
        EXPECT_NEAR(e / effect, c.effectPart, 0.03) << c.master << " " << c.effects;
    }
}

// Behind a rewarded video or an advert the game's sound stands still with the game: the frames
// pass in silence, and afterwards every voice goes on sample for sample where it stood.
TEST_F(OpenAlAudioTest, BehindAFullScreenHostPageTheSoundPausesAndGoesOnWhereItStood) {
    std::string error;
    room(kLoop);
    source("Hum").playOneShot(engine().content().clip("sounds/Blip", error));
    auto first = hear(0.5);
    auto next = hear(0.5);

    engine_.reset();
    audio_ = OpenAlAudio::open(OpenAlAudio::Output::Loopback, log_);
    engine_ = std::make_unique<Engine>(registry_, *content_, log_);
    engine().setAudioWorld(audio_.get());
    FullScreenPage& page = page_;
    engine().setHostScreen(&page);
    room(kLoop);
    source("Hum").playOneShot(engine().content().clip("sounds/Blip", error));
    auto before = hear(0.05);
    page.up = true;
    auto held = hear(0.5);
    EXPECT_EQ(held.size(), 2u * 22050) << "the real time passes";
    EXPECT_EQ(mono(held).peak(), 0.0f);
    EXPECT_TRUE(source("Hum").isPlaying()) << "paused, not stopped";
    page.up = false;
    auto rest = hear(0.95);
    before.insert(before.end(), rest.begin(), rest.end());
    first.insert(first.end(), next.begin(), next.end());
    EXPECT_EQ(before, first) << "the loop and the one-shot go on where they stood";
}

TEST_F(OpenAlAudioTest, AOneShotIsHeardOncePerCallAndPlaysUntilItsEnd) {
    room(R"({"name": "Horn", "components": [{"type": "AudioSource"}]})");
    std::string error;
    auto blip = engine().content().clip("sounds/Blip", error);
    std::vector<std::int16_t> mix;
    audio_->startCapture();
    for (int frame = 0; frame < 90; ++frame) {
        // Calls at 0.25 s, 0.5 s (twice in the same frame: two voices at once) and 1 s.
        if (frame == 15 || frame == 30 || frame == 60) source("Horn").playOneShot(blip);
        if (frame == 30) source("Horn").playOneShot(blip);
        engine().tick(1.0 / 60.0);
        audio_->update(engine(), 1.0 / 60.0);
        if (frame == 16) {
            EXPECT_TRUE(source("Horn").isPlaying());
        }
        if (frame == 25) {
            EXPECT_FALSE(source("Horn").isPlaying());  // 0.1 s later, over
        }
    }
    SoundAnalysis heard = mono(audio_->takeCapture());
    auto starts = heard.onsets(3000, 0.05);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[0], 0.25, 0.02);
    EXPECT_NEAR(starts[1], 0.50, 0.02);
    EXPECT_NEAR(starts[2], 1.00, 0.02);
    // The double call is two voices: twice as loud.
    EXPECT_NEAR(heard.part(0.51, 0.58).rms() / heard.part(0.26, 0.33).rms(), 2.0, 0.1);
    EXPECT_EQ(source("Horn").oneShotCount(), 4);
}

TEST_F(OpenAlAudioTest, AClipThatDoesNotLoopEndsAndStopSilencesEverything) {
    room(R"({"name": "Hum", "components": [{"type": "AudioSource", "clip": "sounds/Blip"}]},
            {"name": "Loop", "components": [{"type": "AudioSource", "clip": "sounds/Tone",
                "loop": true, "playOnAwake": true}]})");
    source("Hum").play();
    hear(0.05);
    EXPECT_TRUE(source("Hum").isPlaying());
    hear(0.2);
    EXPECT_FALSE(source("Hum").isPlaying());
    EXPECT_TRUE(source("Loop").isPlaying());
    source("Loop").stop();
    EXPECT_EQ(mono(hear(0.3)).part(0.05, 0.3).peak(), 0.0f);
    EXPECT_FALSE(source("Loop").isPlaying());
}

TEST_F(OpenAlAudioTest, ASpatialSourceIsPlacedAroundTheCameraAndFadesWithDistance) {
    // Three metres to the camera's left, then twenty metres ahead, then past its reach.
    room(R"({"name": "Hum", "position": [-3, 0, 0], "components": [{"type": "AudioSource",
        "clip": "sounds/Tone", "loop": true, "playOnAwake": true, "spatial": true,
        "minDistance": 5, "maxDistance": 45}]})");
    auto mix = hear(0.5);
    float left = mono(mix, 0).part(0.1, 0.5).rms(), right = mono(mix, 1).part(0.1, 0.5).rms();
    EXPECT_GT(left, 2 * right);
    float near = mono(mix).part(0.1, 0.5).rms();
    engine().find("Hum")->transform().setPosition({0, 0, 25});
    float far = mono(hear(0.5)).part(0.1, 0.5).rms();
    // Linear from full at 5 m to nothing at 45 m: half at 25 m.
    EXPECT_NEAR(far / near, 0.5, 0.1);
    engine().find("Hum")->transform().setPosition({0, 0, 60});
    EXPECT_EQ(mono(hear(0.5)).part(0.05, 0.5).peak(), 0.0f);
    EXPECT_EQ(audio_->voicesPlaying(), 0);  // out of earshot: not mixed at all
    EXPECT_TRUE(source("Hum").isPlaying());
    engine().find("Hum")->transform().setPosition({0, 0, 10});
    EXPECT_GT(mono(hear(0.5)).part(0.1, 0.5).rms(), 0.5 * near);
}

TEST_F(OpenAlAudioTest, ADisabledSourceFallsSilentAndAnEnabledOneStartsAgain) {
    room(kLoop);
    engine().find("Hum")->setActive(false);
    EXPECT_FALSE(source("Hum").isPlaying());
    EXPECT_EQ(mono(hear(0.3)).part(0.05, 0.3).peak(), 0.0f);
    engine().findAnyByName("Hum")->setActive(true);  // playOnAwake: plays on each enable
    EXPECT_GT(mono(hear(0.3)).part(0.05, 0.3).rms(), 0.05f);
}

TEST_F(OpenAlAudioTest, BadSampleFilesAreNamedAndPlaySilently) {
    std::string error;
    EXPECT_EQ(engine().content().clip("sounds/Missing", error), nullptr);
    EXPECT_EQ(error,
              "content/sounds/Missing.json: field \"file\": expected a .wav or .ogg file beside "
              "it, got \"Nowhere.wav\"");
    room(R"({"name": "Hum", "components": [{"type": "AudioSource", "clip": "sounds/Broken",
        "loop": true, "playOnAwake": true}]})");
    auto errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_NE(errs[0].find("sound \"sounds/Broken\": "), std::string::npos) << errs[0];
    EXPECT_NE(errs[0].find("Broken.wav: no format chunk"), std::string::npos) << errs[0];
    EXPECT_EQ(mono(hear(0.2)).peak(), 0.0f);
}

}  // namespace
}  // namespace curbside::test
