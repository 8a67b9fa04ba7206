#pragma once

#include <memory>
#include <string>

#include "platform/audio/PcmSound.h"

namespace curbside {

class AudioClip;

/// Turns a clip's sample file into samples: WAV (WavFile) or Ogg Vorbis (stb_vorbis), told
/// apart by their first bytes, not their names.
class ClipDecoder {
  public:
    /// Seconds a sample file may hold: the longest clip of the game is its 20 s menu music.
    static constexpr int kMaxSeconds = 600;

    /// Null, with `error` naming the file and the fault, when the file cannot be read or
    /// decoded. A clip without a file (a silent description) decodes to nothing and no error.
    static std::shared_ptr<const PcmSound> decode(const AudioClip& clip, std::string& error);
};

}  // namespace curbside
