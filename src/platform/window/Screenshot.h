#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace curbside {

/// Writes a frame read back from the window (RGBA rows from the top) as a PNG file.
class Screenshot {
  public:
    /// False when the file cannot be written.
    static bool writePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba,
                         int width, int height);
};

}  // namespace curbside
