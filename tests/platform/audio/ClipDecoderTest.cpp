// Sample files as the game reads them when a sound first plays: damaged ones are named with
// what is wrong, and decoding one leaves nothing behind.
#include "platform/audio/ClipDecoder.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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

// stb_vorbis gives up on a damaged setup header from the middle of building a codebook, with
// the codebook's scratch tables still taken: the decoder must hand back all it took, whichever
// way it leaves (the sanitizer build checks for leaks here and at exit).
TEST_F(ClipDecoderTest, ADamagedOggFileIsRefusedNamingItAndLeavesNothingBehind) {
    std::string error;
    EXPECT_FALSE(
        decode("sounds/Music.ogg", OggFixture::headersOnly(OggFixture::brokenSetup(6500)), error));
    EXPECT_EQ(error, name("sounds/Music.ogg") +
                         ": not a playable Ogg Vorbis stream (its setup header is damaged)");
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the decoder left memory behind";
#endif
}

}  // namespace
}  // namespace curbside::test
