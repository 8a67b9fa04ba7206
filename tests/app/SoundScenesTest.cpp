// The game's sound as a player hears it: the scripts of tests/sound/ play the real game with
// `listen`, and this reads the WAVs they write. Each script plays from a copy in a fresh
// folder, where its WAVs land.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AutomationRunner.h"
#include "support/SoundAnalysis.h"

namespace curbside::test {
namespace {

namespace fs = std::filesystem;

class SoundScenesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "curbside-sound-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// Plays tests/sound/NAME.script; every expectation in it must hold.
    void play(const std::string& name) {
        fs::copy_file(fs::path(CURBSIDE_TEST_DIR) / "sound" / (name + ".script"),
                      dir_ / (name + ".script"));
        AutomationRunner::Options o;
        o.script = dir_ / (name + ".script");
        o.contentDir = CURBSIDE_CONTENT_DIR;
        o.quietLog = true;
        std::ostringstream out, err;
        AutomationRunner runner(o, out, err);
        ASSERT_EQ(runner.run(), 0) << out.str() << err.str();
    }
    SoundAnalysis heard(const std::string& wav) {
        SoundAnalysis a = SoundAnalysis::load(dir_ / wav);
        EXPECT_EQ(a.rate(), 44100) << wav;
        return a;
    }

    fs::path dir_;
};

TEST_F(SoundScenesTest, TheCountdownBeepsAtThreeTwoOneAndGo) {
    play("countdown");
    SoundAnalysis first = heard("countdown1.wav"), second = heard("countdown2.wav");
    EXPECT_NEAR(first.seconds(), 1.5, 0.001);
    // The labels change at 0.1, 1.0, 1.7 and 2.4 s into the level; listening began one frame
    // after its start.
    std::vector<double> beeps = first.onsets(660, 0.02);
    for (double t : second.onsets(660, 0.02))
        beeps.push_back(1.5 + t);
    ASSERT_EQ(beeps.size(), 3u);
    EXPECT_NEAR(beeps[0], 0.1 - 1 / 60.0, 0.02);
    EXPECT_NEAR(beeps[1], 1.0 - 1 / 60.0, 0.02);
    EXPECT_NEAR(beeps[2], 1.7 - 1 / 60.0, 0.02);
    // (The short beeps reach 1320 Hz too, as their overtone, far more quietly.)
    std::vector<double> go = second.onsets(1320, 0.15);
    ASSERT_EQ(go.size(), 1u);
    EXPECT_NEAR(1.5 + go[0], 2.4 - 1 / 60.0, 0.02);
}

TEST_F(SoundScenesTest, TheEngineNoteRisesAsTheCarPullsAway) {
    play("engine_pitch");
    double idle = heard("idle.wav").strongest(40, 250);
    double revving = heard("revving.wav").strongest(40, 250);
    // The engine loop's note is 80 Hz at pitch 1; the game idles it at 0.75.
    EXPECT_NEAR(idle, 60, 2);
    EXPECT_GT(revving, 80);
}

TEST_F(SoundScenesTest, ThePauseAndTheSwitchesAreHeardAsSet) {
    play("switches");
    float both = heard("both.wav").rms();
    EXPECT_GT(both, 0.01f);
    // The mute fades out within the first frames rather than clicking.
    EXPECT_EQ(heard("paused.wav").part(0.05, 0.5).peak(), 0.0f);
    // Music off, effects on: the engine idles on alone, below the music.
    SoundAnalysis effects = heard("effects_only.wav").part(0.1, 1);
    EXPECT_GT(effects.peak(), 0.002f);
    EXPECT_LT(effects.rms(), both * 0.5f);
    EXPECT_NEAR(effects.strongest(40, 250), 60, 2);
    // Both off: nothing at all.
    EXPECT_EQ(heard("neither.wav").part(0.1, 1).peak(), 0.0f);
    // Music back on alone.
    EXPECT_GT(heard("music_only.wav").part(0.1, 1).rms(), 0.01f);
}

}  // namespace
}  // namespace curbside::test
