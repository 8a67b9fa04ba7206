#pragma once
// A picture as the golden tests handle it: 8-bit RGBA rows from the top, read from and written
// to PNG with stb (the game's screenshots are written the same way).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace curbside::golden {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes

    Picture() = default;
    /// A picture of one colour.
    Picture(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b);

    std::uint8_t* at(int x, int y) { return &rgba[(std::size_t(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }

    /// Reads a PNG; on failure returns an empty picture and says why in `error`.
    static Picture load(const std::filesystem::path& file, std::string& error);
    /// Writes a PNG; false when the file cannot be written.
    bool save(const std::filesystem::path& file) const;
};

}  // namespace curbside::golden
