#pragma once

#include <filesystem>
#include <string>

namespace curbside {

/// A sound resource: a WAV file dropped into the content folder, or a JSON description that
/// names its sample file (a 16-bit WAV or an Ogg Vorbis file beside it) and may give a length.
/// A description without a file is a silent clip of that length. The samples are decoded by
/// whatever plays them (the audio room), not here.
class AudioClip {
  public:
    AudioClip(std::string path, float length, std::filesystem::path file = {})
        : path_(std::move(path)), length_(length), file_(std::move(file)) {}
    const std::string& path() const { return path_; }
    /// Seconds, as the description gives it (0 when it does not).
    float length() const { return length_; }
    /// The sample file on disk; empty for a silent clip.
    const std::filesystem::path& file() const { return file_; }

  private:
    std::string path_;
    float length_;
    std::filesystem::path file_;
};

}  // namespace curbside
