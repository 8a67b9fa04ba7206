#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace curbside {

/// The container of a PNG file, read before its pixels are decoded: the signature and the
/// header chunk's size.
class PngFile {
  public:
    struct Size {
        std::int64_t width = 0, height = 0;  ///< as the header gives them (0 to 2^32 - 1)
    };

    /// Width and height from the header chunk (IHDR); nothing when the bytes are not a PNG
    /// file (no signature, no header first).
    static std::optional<Size> size(std::string_view bytes);
};

}  // namespace curbside
