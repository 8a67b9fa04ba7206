// A car's sounds as the mixer plays them: the engine note follows the revs, the gearbox clunks
// once per shift, and a crash is heard once per impact. Each sound is a tone of its own here,
// so that the mix tells them apart.
#include <cmath>
#include <numbers>

#include "platform/audio/WavFile.h"
#include "platform/audio/openal/OpenAlAudio.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineFixture.h"
#include "support/SoundAnalysis.h"

namespace curbside::test {
namespace {

class VehicleSoundTest : public EngineFixture {
  protected:
    VehicleSoundTest() {
        tone("sounds/Engine.wav", 100, 1.0);  // 100 whole cycles: a clean loop
        tone("sounds/Shift.wav", 2000, 0.08);
        tone("sounds/Crash.wav", 3000, 0.15);
        buildList({"Road"});
        // A car 60 m before a wall across the road; the camera rides along beside it.
        scene("Road", R"({"objects": [
          {"name": "Road", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 2000]}]},
          {"name": "Wall", "position": [0, 1, -840], "components": [{"type": "BoxCollider", "size": [40, 3, 1]}]},
          {"name": "Car", "tag": "Player", "position": [0, 0.6, -900],
           "components": [{"type": "Rigidbody", "mass": 1200}, {"type": "BoxCollider", "size": [1.8, 0.8, 4.2]},
                          {"type": "VehicleController", "engineSound": "Car/Engine",
                           "gearShiftSound": "Car/Shift", "crashSound": "Car/Crash"}],
           "children": [
             {"name": "Engine", "components": [{"type": "AudioSource", "clip": "sounds/Engine", "loop": true, "playOnAwake": true}]},
             {"name": "Shift", "components": [{"type": "AudioSource", "clip": "sounds/Shift"}]},
             {"name": "Crash", "components": [{"type": "AudioSource", "clip": "sounds/Crash"}]},
             {"name": "Camera", "tag": "MainCamera", "position": [3, 1, 0], "components": [{"type": "Camera"}]}]}]})");
        engine_.reset();
        world_ = std::make_unique<BulletPhysicsWorld>();
        audio_ = OpenAlAudio::open(OpenAlAudio::Output::Loopback, log_);
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
        engine().setPhysics(world_.get());
        engine().setAudioWorld(audio_.get());
        enter("Road");
        car = engine().find("Car")->getComponent<VehicleController>();
        hear(1.0);  // settle on the suspension
    }
    ~VehicleSoundTest() override {
        engine_.reset();  // before the world and the mixer go
    }
    void tone(const std::string& path, double hz, double seconds) {
        std::vector<std::int16_t> s(std::size_t(seconds * 44100));
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = std::int16_t(
                std::lround(12000 * std::sin(2 * std::numbers::pi * hz * double(i) / 44100)));
        std::filesystem::create_directories(dir_ / "sounds");
        ASSERT_TRUE(WavFile::write(dir_ / path, s, 1, 44100));
    }
    SoundAnalysis hear(double seconds) {
        audio_->startCapture();
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) {
            engine().tick(1.0 / 60.0);
            audio_->update(engine(), 1.0 / 60.0);
        }
        PcmSound pcm;
        pcm.channels = 2;
        pcm.samples = audio_->takeCapture();
        return SoundAnalysis::of(pcm);
    }
    AudioSource& source(const char* name) {
        return *engine().findAnyByName(name)->getComponent<AudioSource>();
    }

    std::unique_ptr<BulletPhysicsWorld> world_;
    std::unique_ptr<OpenAlAudio> audio_;
    VehicleController* car = nullptr;
};

TEST_F(VehicleSoundTest, TheEngineNoteRisesWithTheRevsAndEachShiftAndImpactIsHeardOnce) {
    double idle = hear(0.5).strongest(50, 250);
    EXPECT_NEAR(idle, 100 * car->minEngineSoundPitch, 2);

    car->gasInput = 1;
    SoundAnalysis drive = hear(2.6);
    double revving = drive.part(2.3, 2.6).strongest(50, 250);
    EXPECT_GT(revving, idle * 1.3);
    EXPECT_NEAR(revving, 100 * car->engineSoundPitch, 12);  // the note follows within a frame
    int shifts = car->gear;                                 // every shift so far was up
    EXPECT_GE(shifts, 1);

    // On into the wall, and a little longer to hear the crash out.
    SoundAnalysis rest = hear(6.0);
    ASSERT_GT(car->damage, 10) << "the car never reached the wall";
    std::vector<double> clunks = drive.onsets(2000, 0.02);
    std::vector<double> crashes = rest.onsets(3000, 0.02);
    EXPECT_EQ(int(clunks.size()), shifts);
    EXPECT_EQ(source("Shift").oneShotCount(), shifts + int(rest.onsets(2000, 0.02).size()));
    EXPECT_GE(crashes.size(), 1u);
    EXPECT_EQ(int(crashes.size()), source("Crash").oneShotCount());
}

TEST_F(VehicleSoundTest, EffectsOffSilencesTheCarAndPlaysNoOneShots) {
    car->effectsOff = true;
    car->gasInput = 1;
    SoundAnalysis heard = hear(8.0);
    ASSERT_GT(car->damage, 10) << "the car never reached the wall";
    EXPECT_LT(heard.part(0.1, 8).peak(), 1e-4f);
    EXPECT_EQ(source("Shift").oneShotCount(), 0);
    EXPECT_EQ(source("Crash").oneShotCount(), 0);
}

}  // namespace
}  // namespace curbside::test
