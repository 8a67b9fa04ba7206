#pragma once

#include <string>

namespace curbside {

/// A sound resource (a WAV file, or a JSON description with its length).
class AudioClip {
  public:
    AudioClip(std::string path, float length) : path_(std::move(path)), length_(length) {}
    const std::string& path() const { return path_; }
    /// Seconds.
    float length() const { return length_; }

  private:
    std::string path_;
    float length_;
};

}  // namespace curbside
