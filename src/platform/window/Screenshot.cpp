/*
 * Checks that the buffer can hold the picture, then passes it to stb_image_write as tightly packed
 * RGBA rows.
 */
#include "platform/window/Screenshot.h"

#include <stb_image_write.h>

namespace curbside {

bool Screenshot::writePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba,
                          int width, int height) {
    // The sign test comes first, so the casts cannot turn a negative size into a huge one, and
    // multiplying as size_t avoids int overflow.
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4)
        return false;
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace curbside
