// The shipped clips (content/sounds, made by tools/make_sounds.py): each decodes to what its
// description says, sounds like what it stands for, and is exactly what the generator makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/audio/ClipDecoder.h"
#include "platform/content/AudioClip.h"
#include "support/SoundAnalysis.h"

namespace curbside::test {
namespace {

namespace fs = std::filesystem;

// Set by the build to the content folder itself, so the tests read the shipped files in place, not
// copies.
const fs::path kSounds = fs::path(CURBSIDE_CONTENT_DIR) / "sounds";

// A file that fails to decode records a non-fatal failure with the decoder's message and comes
// back null, so a caller must check the pointer before using it.
std::shared_ptr<const PcmSound> decoded(const fs::path& file) {
    std::string error;
    auto pcm = ClipDecoder::decode(AudioClip("test", 0, file), error);
    EXPECT_TRUE(pcm) << error;
    return pcm;
}

// Only finds .wav clips; the music tests decode their .ogg files themselves. After a failed decode
// it returns an analysis without samples, so the caller carries on instead of dereferencing null.
SoundAnalysis clip(const std::string& name) {
    auto pcm = decoded(kSounds / (name + ".wav"));
    return pcm ? SoundAnalysis::of(*pcm) : SoundAnalysis({}, 0);
}

/// The descriptions' names, sorted.
std::vector<std::string> descriptions(const fs::path& folder) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    // A directory iterator promises no order. Sorting lets the generator test compare the lists of
    // two folders with a plain ==.
    std::sort(out.begin(), out.end());
    return out;
}

// A missing or malformed file makes parse() throw, which ends the calling test as failed.
nlohmann::json description(const fs::path& folder, const std::string& name) {
    std::ifstream in(folder / (name + ".json"));
    return nlohmann::json::parse(in);
}

TEST(SoundsTest, EveryClipDecodesToTheLengthItsDescriptionGives) {
    auto names = descriptions(kSounds);
    // Without this floor, an empty folder would pass, because the loop below would check nothing.
    ASSERT_GE(names.size(), 14u);
    for (const auto& name : names) {
        auto desc = description(kSounds, name);
        std::string file = desc.at("file");
        auto pcm = decoded(kSounds / file);
        ASSERT_TRUE(pcm) << name;
        EXPECT_EQ(pcm->sampleRate, 44100) << name;
        // Effects are mono (so that they can be placed in 3D), the music stereo.
        bool music = file.ends_with(".ogg");
        EXPECT_EQ(pcm->channels, music ? 2 : 1) << name;
        // The length is in seconds and is rounded to a whole frame before the exact comparison:
        // 0.5 s must give 22050 frames.
        EXPECT_EQ(double(pcm->frames()), std::round(desc.at("length").get<double>() * 44100))
            << name;
        SoundAnalysis a = SoundAnalysis::of(*pcm);
        EXPECT_LT(a.peak(), 0.95f) << name << " clips";
        EXPECT_GT(a.rms(), 0.01f) << name << " is (nearly) silent";
    }
}

TEST(SoundsTest, TheLoopsJoinTheirEndToTheirStart) {
    for (const char* name : {"Engine", "Squeal", "Wind"}) {
        SoundAnalysis loop = clip(name);
        const auto& x = loop.samples();
        // Two samples would pass trivially, since their only step is also the distance between the
        // ends, and front() and back() need a non-empty clip.
        ASSERT_GT(x.size(), 2u);
        float largestStep = 0;
        for (std::size_t i = 1; i < x.size(); ++i)
            largestStep = std::max(largestStep, std::fabs(x[i] - x[i - 1]));
        // When the loop wraps, the first sample follows the last, so that jump may be no larger
        // than one the clip already makes inside. With a largest step of 0.04, ends at 0.01 and
        // -0.02 pass, being 0.03 apart.
        EXPECT_LE(std::fabs(x.front() - x.back()), largestStep) << name;
    }
}

TEST(SoundsTest, TheEngineLoopsNoteIsEightyHertzAndTheCountdownBeepsOnTime) {
    EXPECT_NEAR(clip("Engine").strongest(30, 400), 80, 1);
    SoundAnalysis countdown = clip("Countdown");
    std::vector<double> beeps = countdown.onsets(660, 0.05);
    // Stops here on a wrong count, because the lines below index the list.
    ASSERT_EQ(beeps.size(), 3u);
    EXPECT_NEAR(beeps[0], 0.0, 0.011);
    EXPECT_NEAR(beeps[1], 0.9, 0.011);
    EXPECT_NEAR(beeps[2], 1.6, 0.011);
    // The last beep is an octave above the others (1320 against 660 Hz), so it is searched for
    // separately and must occur exactly once.
    std::vector<double> go = countdown.onsets(1320, 0.2);
    ASSERT_EQ(go.size(), 1u);
    EXPECT_NEAR(go[0], 2.3, 0.011);
}

TEST(SoundsTest, TheMusicIsBassChordsAndDrumsAtAnEvenLevel) {
    for (const char* name : {"MenuMusic", "DrivingMusic"}) {
        auto pcm = decoded(kSounds / (std::string(name) + ".ogg"));
        ASSERT_TRUE(pcm);
        SoundAnalysis music = SoundAnalysis::of(*pcm);
        EXPECT_GE(music.seconds(), 10) << name;
        EXPECT_LE(music.seconds(), 20) << name;
        // Every second has something in it: no gaps in the loop.
        for (double t = 0; t + 1 <= music.seconds(); t += 1)
            EXPECT_GT(music.part(t, t + 1).rms(), 0.03f) << name << " at " << t << " s";
        EXPECT_LT(fs::file_size(kSounds / (std::string(name) + ".ogg")), 200u * 1024) << name;
    }
}

TEST(SoundsTest, TheGeneratorMakesTheShippedSamplesAgain) {
    // mkdtemp writes the unique name over the X's, so it needs a writable string that ends in
    // them.
    std::string tmpl = (fs::temp_directory_path() / "curbside-sounds-XXXXXX").string();
    fs::path out = mkdtemp(tmpl.data());
    // The paths are quoted so that spaces in them survive the shell. Only standard output is
    // dropped; the script's errors still show.
    std::string command =
        "python3 \"" +
        (fs::path(CURBSIDE_TEST_DIR).parent_path() / "tools" / "make_sounds.py").string() +
        "\" --out \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto names = descriptions(kSounds);
    // Catches a clip the script no longer makes as well as one it makes that is not shipped.
    EXPECT_EQ(descriptions(out), names);
    for (const auto& name : names) {
        std::string file = description(kSounds, name).at("file");
        EXPECT_EQ(description(out, name), description(kSounds, name)) << name;
        auto shipped = decoded(kSounds / file), made = decoded(out / file);
        ASSERT_TRUE(shipped && made) << name;
        // Samples, not bytes: an Ogg stream's bytes may differ where its samples do not.
        EXPECT_TRUE(shipped->samples == made->samples) << name << " differs from what "
                                                       << "tools/make_sounds.py makes now";
    }
    // Reached only if no ASSERT above returned early; after such a failure the generated files
    // stay in the temporary folder.
    fs::remove_all(out);
}

}  // namespace
}  // namespace curbside::test
