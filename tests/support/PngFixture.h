#pragma once

#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace curbside::test {

/// The bytes of a real PNG file of `width` x `height` pixels, each of the colour r, g, b, a
/// except the top left one, which is black (so that a test sees the rows' order).
inline std::string pngOf(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                         std::uint8_t a = 255) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {r, g, b, a});
    if (!rgba.empty()) rgba[0] = rgba[1] = rgba[2] = 0;
    std::string out;
    stbi_write_png_to_func(
        [](void* into, void* data, int size) {
            static_cast<std::string*>(into)->append(static_cast<const char*>(data),
                                                    std::size_t(size));
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

}  // namespace curbside::test
