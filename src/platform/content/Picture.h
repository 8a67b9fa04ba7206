#pragma once

#include <cstdint>
#include <vector>

namespace curbside {

/// A PNG picture decoded when content loads: 8-bit RGBA pixels, rows from the top, the values
/// as the file stores them (sRGB). Shared by every sprite and material that shows it; the
/// renderer puts it on the graphics card as it is.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes
};

}  // namespace curbside
