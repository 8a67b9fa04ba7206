#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace curbside {

/// The container of a PNG file, read before its pixels are decoded: the signature, the header
/// chunk's size, and every chunk whole and passing its CRC up to the closing IEND. The pixel
/// decoder reads whatever is there; this is what tells a picture cut short or damaged on the
/// way from one that is sound, and says where.
class PngFile {
  public:
    struct Size {
        std::int64_t width = 0, height = 0;  ///< as the header gives them (0 to 2^32 - 1)
    };

    /// Width and height from the header chunk (IHDR); nothing when the bytes are not a PNG
    /// file (no signature, no header first).
    static std::optional<Size> size(std::string_view bytes);
    /// Why the chunks are not whole ("cut short (its IDAT chunk at byte 41 runs past the
    /// file's 812 bytes)", "its IDAT chunk at byte 41 fails its checksum"), or "" when every
    /// chunk up to IEND is whole and sound.
    static std::string chunkFault(std::string_view bytes);
};

}  // namespace curbside
