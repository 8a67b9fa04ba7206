#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/audio/PcmSound.h"

namespace curbside {

/// RIFF WAVE files: what a designer drops into the content folder, and what the `listen`
/// script command writes.
class WavFile {
  public:
    /// Reads integer PCM of 8, 16, 24 or 32 bits or 32-bit float, mono or stereo (plain or
    /// "extensible" headers), as 16-bit samples. Nothing, with `error` naming the file and the
    /// fault, for anything else. A data chunk shorter than its header says is read as far as
    /// it goes, with `error` saying it is cut short.
    static std::optional<PcmSound> parse(std::span<const std::uint8_t> bytes,
                                         const std::string& name, std::string& error);
    static std::optional<PcmSound> read(const std::filesystem::path& file, std::string& error);
    /// Writes 16-bit PCM; false when the file cannot be written.
    static bool write(const std::filesystem::path& file, std::span<const std::int16_t> samples,
                      int channels, int sampleRate);
};

}  // namespace curbside
