#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/PcmSound.h"

namespace curbside {

class AudioClip;

/// Turns a clip's sample file into samples: WAV (WavFile) or Ogg Vorbis (OggFile's pages, then
/// stb_vorbis), told apart by their first bytes, not their names.
class ClipDecoder {
  public:
    /// Seconds an Ogg file may decode to: a few bytes of a packet can claim thousands of
    /// samples, and the longest clip of the game is its 20 s menu music.
    static constexpr int kMaxSeconds = 600;

    /// Null, with `error` naming the file and the fault, when the file cannot be read or
    /// decoded. A file cut short (no end to its Ogg stream, a WAV data chunk shorter than its
    /// header says) decodes as far as it goes, with `error` saying so. A clip without a file (a
    /// silent description) decodes to nothing and no error.
    static std::shared_ptr<const PcmSound> decode(const AudioClip& clip, std::string& error);
    /// The same for a file's bytes, named `name` in the messages.
    static std::shared_ptr<const PcmSound> decode(std::span<const std::uint8_t> bytes,
                                                  const std::string& name, std::string& error);
    /// The bytes of a clip's sample file; nothing, with `error` naming it, when it cannot be read.
    static std::optional<std::vector<std::uint8_t>> read(const std::filesystem::path& file,
                                                         std::string& error);
};

}  // namespace curbside
