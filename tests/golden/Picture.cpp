/*
 * Fills, loads and saves pictures as tightly packed four-byte pixels, leaving the PNG decoding and
 * encoding to stb.
 */
#include "golden/Picture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace curbside::golden {

Picture::Picture(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    : width(w), height(h), rgba(std::size_t(w) * std::size_t(h) * 4) {
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = 255;
    }
}

Picture Picture::load(const std::filesystem::path& file, std::string& error) {
    Picture p;
    int channels = 0;
    // The final 4 makes stb convert whatever the file holds to RGBA, so the buffer is width *
    // height * 4 bytes; `channels` only receives the file's own count.
    stbi_uc* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = "cannot read " + file.string() + ": " + (why ? why : "unknown reason");
        return Picture{};
    }
    p.rgba.resize(std::size_t(p.width) * std::size_t(p.height) * 4);
    std::memcpy(p.rgba.data(), data, p.rgba.size());
    stbi_image_free(data);
    return p;
}

bool Picture::save(const std::filesystem::path& file) const {
    if (width <= 0 || height <= 0) return false;
    // The last argument is the row stride in bytes: rows follow each other without padding.
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace curbside::golden
