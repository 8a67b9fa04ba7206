#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

namespace curbside {

/// A 16-bit PCM WAV file written as its samples come: the header first, with its sizes
/// patched when the file is closed, so a recording of any length needs no more memory than
/// the stream's buffer (what `listen` writes while the game's sound is mixed).
///
/// A RIFF file's sizes are 32-bit: past 4 GiB of samples (6 h 45 min of 44.1 kHz stereo) both
/// are written as 0xFFFFFFFF, which readers that read a data chunk to the end of the file
/// (WavFile::parse among them) take as "up to the end".
class WavWriter {
  public:
    WavWriter() = default;
    /// Closes the file as close() does.
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Creates (or empties) `file` and writes its header; false when it cannot be written.
    bool open(const std::filesystem::path& file, int channels, int sampleRate);
    /// Appends interleaved samples. A failed write is remembered (failed()), and later ones
    /// are dropped.
    void write(std::span<const std::int16_t> samples);
    /// Whether any write so far failed (a full disk, a file size limit).
    bool failed() const { return failed_; }
    /// Patches the header's sizes and closes the file; false when any write failed. Nothing
    /// (true) when it is not open.
    bool close();

    /// Bytes of samples written so far.
    std::uint64_t dataBytes() const { return dataBytes_; }

  private:
    std::ofstream out_;
    std::uint64_t dataBytes_ = 0;
    bool failed_ = false;
};

}  // namespace curbside
