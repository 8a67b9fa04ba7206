#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace curbside {

/// Decoded sound: 16-bit samples, channels interleaved (left, right, left, ... for stereo).
struct PcmSound {
    int channels = 1;        ///< 1 or 2
    int sampleRate = 44100;  ///< frames a second
    std::vector<std::int16_t> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
    double seconds() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0; }
};

}  // namespace curbside
