#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace curbside {

/// The pages of an Ogg file, walked before its Vorbis stream decodes. stb_vorbis reads what
/// it finds and stops where the bytes stop: a file cut short plays its first part and a changed
/// byte plays as noise, without a word. Here each page must begin where the one before ended,
/// be whole and pass its checksum, and the last one must end the stream. The stream's comment
/// header must hold the comments it claims: stb_vorbis sizes a table by the count before it
/// reads them, and falls over a table it could not fill.
class OggFile {
  public:
    struct Fault {
        std::string text;       ///< "" when every page is sound
        bool cutShort = false;  ///< the pages there are whole, but the stream's end is missing
    };

    static Fault check(std::span<const std::uint8_t> bytes);
};

}  // namespace curbside
