// Sample files as the game reads them when a sound first plays: damaged ones are named with
// what is wrong, and decoding one leaves nothing behind.
#include "platform/audio/ClipDecoder.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <fstream>

#include "platform/audio/WavFile.h"
#include "platform/content/AudioClip.h"
#include "support/EngineFixture.h"
#include "support/OggFixture.h"

namespace curbside::test {
namespace {

class ClipDecoderTest : public EngineFixture {
  protected:
    std::shared_ptr<const PcmSound> decode(const std::string& file, const std::string& bytes,
                                           std::string& error) {
        write(file, bytes);
        return ClipDecoder::decode(AudioClip("sounds/Music", 0, dir_ / file), error);
    }
    std::string name(const std::string& file) const { return (dir_ / file).string(); }
};

/// The bytes of a 16-bit mono WAV file of `frames` samples.
std::string wavOf(std::size_t frames) {
    std::vector<std::int16_t> samples(frames, 1000);
    auto file = std::filesystem::temp_directory_path() / "curbside-clip-decoder.wav";
    EXPECT_TRUE(WavFile::write(file, samples, 1, 8000));
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    return bytes;
}

// A sound file that comes damaged is named with what is wrong with it and where: a changed
// byte would play as noise, so it is refused; a file cut short plays as far as it goes, and
// says so.
TEST_F(ClipDecoderTest, DamagedSoundFilesAreNamedWithWhatIsWrong) {
    const std::string whole = OggFixture::headersOnly(OggFixture::setup());
    const std::size_t second = OggFixture::page({OggFixture::identification()}, 0, 0).size();
    const std::size_t cut = whole.size() - OggFixture::setup().size() + 6;  // "\x05vorbi"
    std::string changed = whole;
    changed[whole.size() - 3] ^= 1;
    const std::string wav = wavOf(1000);  // 44 bytes of header, 2000 of samples
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        std::size_t samples;  ///< what plays; -1: nothing
        std::string error;    ///< after the file's name
    };
    const std::size_t none = std::size_t(-1);
    const Case cases[] = {
        {"a whole stream", "Music.ogg", whole, 0, ""},
        {"a stream without its end", "Music.ogg",
         OggFixture::headersOnly(OggFixture::setup(), false), 0,
         ": cut short (no page ends the stream in the file's " + std::to_string(whole.size()) +
             " bytes)"},
        {"a stream cut in its setup header", "Music.ogg", whole.substr(0, cut), none,
         ": not a playable Ogg Vorbis stream: cut short (the page at byte " +
             std::to_string(second) + " runs past the file's " + std::to_string(cut) + " bytes)"},
        {"a changed byte", "Music.ogg", changed, none,
         ": not a playable Ogg Vorbis stream: the page at byte " + std::to_string(second) +
             " fails its checksum"},
        // stb_vorbis sizes a table by the count before it reads the comments, and fails on the
        // table it could not fill.
        {"more comments claimed than the header holds", "Music.ogg",
         OggFixture::headersOnly(OggFixture::setup(), true, OggFixture::comment(1000)), none,
         ": not a playable Ogg Vorbis stream: its comment header is damaged (1000 comments "
         "claimed, 0 in its 16 bytes)"},
        {"a count past any table", "Music.ogg",
         OggFixture::headersOnly(OggFixture::setup(), true, OggFixture::comment(0x20000001)), none,
         ": not a playable Ogg Vorbis stream: its comment header is damaged (536870913 comments "
         "claimed, at most 65536)"},
        {"a whole WAV file", "Click.wav", wav, 1000, ""},
        {"a WAV file cut short", "Click.wav", wav.substr(0, 644), 300,
         ": cut short (its data chunk gives 2000 bytes, the file holds 600)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = std::string("sounds/") + c.file;
        std::string error;
        auto pcm = decode(file, c.bytes, error);
        EXPECT_EQ(error, c.error.empty() ? "" : name(file) + c.error);
        ASSERT_EQ(bool(pcm), c.samples != none);
        if (pcm) {
            EXPECT_EQ(pcm->samples.size(), c.samples);
        }
    }
}

// stb_vorbis gives up on a damaged setup header from the middle of building a codebook, with
// the codebook's scratch tables still taken: the decoder must hand back all it took, whichever
// way it leaves (the sanitizer build checks for leaks here and at exit).
TEST_F(ClipDecoderTest, ADamagedOggFileIsRefusedNamingItAndLeavesNothingBehind) {
    std::string error;
    EXPECT_FALSE(
        decode("sounds/Music.ogg", OggFixture::headersOnly(OggFixture::brokenSetup(6500)), error));
    EXPECT_EQ(error, name("sounds/Music.ogg") +
                         ": not a playable Ogg Vorbis stream: its setup header is damaged");
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the decoder left memory behind";
#endif
}

}  // namespace
}  // namespace curbside::test
